/*
 * Reads and writes components as text. The Lexer keeps one token of lookahead, and the Reader
 * descends through nested objects, creating each component, naming and placing it, then setting
 * its properties as they come. Component references wait until the whole text is read, since they
 * may name later objects; only then is the reading state cleared and Loaded called. If anything
 * throws, Abandon removes what was created. The Writer walks the same structure the other way, in
 * a form the Reader accepts, and both share the limit MaxFormNesting.
 */
#include "platform/vcl/Streaming.h"

#include <utf8proc.h>

#include <memory>
#include <vector>

#include "platform/vcl/Resources.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/Scope.h"

namespace vcl {

namespace {

// ---------------------------------------------------------------------------
// Tokens

struct Token {
  // A symbol is a single character; tEnd is also what a fresh token holds.
  enum Kind { tEnd, tIdent, tInt, tString, tSymbol };
  Kind kind = tEnd;
  std::string text;  // identifier, decoded string, or the symbol
  // Set only for tInt. The line below is the one the token starts on, used in error messages.
  std::int64_t value = 0;
  int line = 1;
};

[[noreturn]] void SyntaxError(int line, const std::string& what) {
  throw EParserError(Format("line %d: expected %s", line, what));
}

std::string Describe(const Token& t) {
  switch (t.kind) {
    case Token::tEnd:
      return "the end of the text";
    case Token::tIdent:
      return "'" + t.text + "'";
    case Token::tInt:
      return IntToStr(t.value);
    case Token::tString:
      return "a string";
    case Token::tSymbol:
      return "'" + t.text + "'";
  }
  return "?";
}

class Lexer {
 public:
  // Reads the first token at once, so Peek has one from the start; bad text can therefore throw
  // from the constructor.
  explicit Lexer(std::string_view text) : FText(text) { Next(); }

  const Token& Peek() const { return FToken; }
  // Moves on to the next token, so an error in that one surfaces here. A reference obtained from
  // Peek shows the new token afterwards; keep the returned copy for the old one.
  Token Take() {
    Token t = std::move(FToken);
    Next();
    return t;
  }

 private:
  static bool IsIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
  bool More() const { return FPos < FText.size(); }
  char Cur() const { return FText[FPos]; }

  void SkipBlanks() {
    while (More()) {
      char c = Cur();
      // Lines are counted only here. That is enough, because a string may not run over the end of
      // a line.
      if (c == '\n') ++FLine;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        ++FPos;
      else
        break;
    }
  }

  // A run of characters of the alphabet; stops at a sane length so that a huge
  // number cannot make conversion misbehave (TryStrToInt64 rejects it).
  std::string_view Run(bool (*in)(char)) {
    std::size_t start = FPos;
    while (More() && in(Cur())) ++FPos;
    return FText.substr(start, FPos - start);
  }

  void Next() {
    SkipBlanks();
    FToken = Token{};
    FToken.line = FLine;
    if (!More()) return;
    char c = Cur();
    if (IsIdentStart(c)) {
      FToken.kind = Token::tIdent;
      // Dots are not part of an identifier; the Reader joins the parts of a property path itself.
      FToken.text = std::string(Run([](char x) { return IsIdentStart(x) || IsDigit(x); }));
      return;
    }
    if (IsDigit(c) || c == '$') {
      std::string_view digits;
      std::string number;
      if (c == '$') {
        ++FPos;
        digits = Run(IsHex);
        number = "$" + std::string(digits);
      } else {
        digits = Run(IsDigit);
        number = std::string(digits);
      }
      // Refuses a lone $ and numbers that run into letters or a point: 12ab and 1.5 are errors
      // here, not two tokens each.
      if (digits.empty() || (More() && (IsIdentStart(Cur()) || Cur() == '.')))
        SyntaxError(FLine, "an integer");
      FToken.kind = Token::tInt;
      if (!TryStrToInt64(number, FToken.value)) SyntaxError(FLine, "an integer in 64 bits");
      return;
    }
    if (c == '\'' || c == '#') {
      FToken.kind = Token::tString;
      ReadString(FToken.text);
      return;
    }
    static constexpr std::string_view kSymbols = "=:[](),+-.<>{}";
    if (kSymbols.find(c) != std::string_view::npos) {
      FToken.kind = Token::tSymbol;
      FToken.text = std::string(1, c);
      ++FPos;
      return;
    }
    SyntaxError(FLine, Format("a name, a value or a symbol, found the byte %d",
                              static_cast<unsigned char>(c)));
  }

  // Adjacent 'quoted' parts and #code characters.
  void ReadString(std::string& out) {
    // Parts must touch to belong to one string: 'a'#13#10'b' is a, carriage return, line feed, b.
    // The first character that is neither a quote nor # ends the token.
    while (More()) {
      if (Cur() == '\'') {
        ++FPos;
        for (;;) {
          if (!More() || Cur() == '\n' || Cur() == '\r')
            SyntaxError(FLine, "a closing quote ' before the end of the line");
          char x = FText[FPos++];
          if (x == '\'') {
            // Two quotes in a row stand for one and do not end the part: 'It''s' reads as It's.
            if (More() && Cur() == '\'') {
              out += '\'';
              ++FPos;
              continue;
            }
            break;
          }
          out += x;
        }
      } else if (Cur() == '#') {
        ++FPos;
        std::string number;
        if (More() && Cur() == '$') {
          ++FPos;
          number = "$" + std::string(Run(IsHex));
        } else {
          number = std::string(Run(IsDigit));
        }
        std::int64_t code;
        // The range is tested before the cast to 32 bits, which could otherwise turn a huge code
        // into a valid one. Surrogate codes are refused too, as they have no UTF-8 form.
        if (!TryStrToInt64(number, code) || code < 0 || code > 0x10FFFF ||
            !utf8proc_codepoint_valid(static_cast<utf8proc_int32_t>(code)))
          SyntaxError(FLine, "a character code after #");
        // UTF-8 needs at most four bytes for a character; #233, for example, adds the two bytes C3
        // A9.
        utf8proc_uint8_t buf[4];
        auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
      } else {
        break;
      }
    }
  }

  std::string_view FText;
  std::size_t FPos = 0;
  int FLine = 1;
  Token FToken;
};

// ---------------------------------------------------------------------------
// Reader

class Reader {
 public:
  Reader(std::string_view text) : FLex(text) {}

  // Reads into an existing root (existing = true) or creates it.
  TComponent* Read(TComponent* root, TComponent* owner) {
    // Abandon needs to know later whether the root belongs to the caller or was made here.
    FExistingRoot = root != nullptr;
    // What a failed reading made is taken apart again.
    win::ScopeFail abandon([this] { Abandon(); });
    ReadObject(root, owner, nullptr, 0);
    const Token& t = FLex.Peek();
    if (t.kind != Token::tEnd)
      SyntaxError(t.line, "the end of the text after the last 'end', found " + Describe(t));
    // Comes before the flags are cleared, so reference setters still see a component that is being
    // read.
    ResolveReferences();
    // Two separate loops, so that no component is still marked as reading when the first Loaded
    // runs. Loaded goes root first, then in file order, and the inherited version is what clears
    // csLoading.
    for (TComponent* c : FLoaded) c->SetComponentStateItem(csReading, false);
    for (TComponent* c : FLoaded) c->Loaded();
    return FRoot;
  }

 private:
  bool IsObjectKeyword(const Token& t) const {
    // The three keywords are treated alike.
    return t.kind == Token::tIdent && (SameText(t.text, "object") ||
                                       SameText(t.text, "inherited") || SameText(t.text, "inline"));
  }

  Token Expect(Token::Kind kind, const std::string& what) {
    const Token& t = FLex.Peek();
    // Nothing is taken before the check, so the message names the line and text of the token that
    // is wrong.
    if (t.kind != kind) SyntaxError(t.line, what + ", found " + Describe(t));
    return FLex.Take();
  }

  bool IsSymbol(const char* s) const {
    const Token& t = FLex.Peek();
    return t.kind == Token::tSymbol && t.text == s;
  }

  void ExpectSymbol(const char* s) {
    if (!IsSymbol(s))
      SyntaxError(FLex.Peek().line, Format("'%s', found ", s) + Describe(FLex.Peek()));
    FLex.Take();
  }

  // Runs f, turning a component-layer error into a read error naming the line.
  template <class F>
  void AtLine(int line, const std::string& expected, F f) {
    // A read error already names its line and passes unchanged; other library exceptions are
    // wrapped so that the line is not lost.
    try {
      f();
    } catch (const EReadError&) {
      throw;
    } catch (const Exception& e) {
      throw EReadError(Format("line %d: expected %s (%s)", line, expected, e.Message()));
    }
  }

  void ReadObject(TComponent* existing, TComponent* owner, TComponent* parent, int depth) {
    // Bounds the recursion on deeply nested text. The root is depth 0, so MaxFormNesting levels
    // fit below it.
    if (depth > MaxFormNesting)
      SyntaxError(FLex.Peek().line, Format("at most %d nested objects", MaxFormNesting));
    const Token& head = FLex.Peek();
    if (!IsObjectKeyword(head)) SyntaxError(head.line, "'object', found " + Describe(head));
    // head refers to the lexer's current token and changes with this call, so the line comes from
    // the token returned.
    int line = FLex.Take().line;
    std::string name, className;
    if (IsSymbol(":")) {  // an unnamed object: "object : TClass"
      FLex.Take();
      className = Expect(Token::tIdent, "a class name after ':'").text;
    } else {
      // The first word is a class name until a colon shows that it was the component's name:
      // "object Edit1: TEdit" against "object TEdit".
      Token first = Expect(Token::tIdent, "a component name or class name");
      className = first.text;
      if (IsSymbol(":")) {
        FLex.Take();
        name = first.text;
        className = Expect(Token::tIdent, "a class name after ':'").text;
      }
    }

    TComponent* comp = existing;
    if (!comp) {
      const TClassInfo* info = GetClass(className);
      if (!info)
        throw EReadError(
            Format("line %d: expected a registered class, found %s (Class %s not found)", line,
                   className, className));
      if (!info->Factory)
        throw EReadError(
            Format("line %d: expected a class that can be created, found %s", line, className));
      // Nested objects are owned by the root, however deep they sit; the nesting itself only
      // decides the parent, set further down. The caller's owner applies to the root alone.
      AtLine(line, "a component of class " + className,
             [&] { comp = info->Factory(depth == 0 ? owner : FRoot); });
      // Recorded right after creation, so that Abandon can free the component if a later step
      // throws.
      if (depth == 0)
        FRoot = comp;
      else
        FCreated.push_back(comp);
    } else {
      FRoot = comp;
    }
    FLoaded.push_back(comp);
    // Both flags are set before the name and the properties, so that setters can tell loading from
    // ordinary changes.
    comp->SetComponentStateItem(csLoading, true);
    comp->SetComponentStateItem(csReading, true);
    // An existing root takes the name in the text only if it has none: a root named Form1 stays
    // Form1 when the text says Form2. For nested objects, SetName also fills the root's field slot
    // of that name.
    AtLine(line, "a valid and unique component name", [&] {
      if (!(depth == 0 && existing && (name.empty() || !comp->GetName().empty())))
        comp->SetName(name);
    });
    // Placed before its properties are read, so their setters already find the parent.
    if (parent)
      AtLine(line, "an object that can be placed in " + parent->ClassName(),
             [&] { comp->SetParentComponent(parent); });

    // Properties and nested objects may come in any order until the matching 'end'; a missing
    // 'end' meets the end of the text and is reported.
    for (;;) {
      const Token& t = FLex.Peek();
      if (t.kind == Token::tIdent && SameText(t.text, "end")) {
        FLex.Take();
        return;
      }
      if (IsObjectKeyword(t)) {
        ReadObject(nullptr, owner, comp, depth + 1);
        continue;
      }
      if (t.kind != Token::tIdent)
        SyntaxError(t.line, "a property, 'object' or 'end', found " + Describe(t));
      ReadProperty(comp);
    }
  }

  TValue ReadString() {
    std::string s = Expect(Token::tString, "a string").text;
    // Line breaks around the plus sign are skipped as blanks, so a long string can be split over
    // several lines.
    while (IsSymbol("+")) {
      FLex.Take();
      s += Expect(Token::tString, "a string after '+'").text;
    }
    return TValue::FromString(std::move(s));
  }

  TValue ReadValue() {
    const Token& t = FLex.Peek();
    switch (t.kind) {
      case Token::tString:
        return ReadString();
      case Token::tInt:
        return TValue::FromInt(FLex.Take().value);
      case Token::tIdent:
        return TValue::FromIdent(FLex.Take().text);
      case Token::tSymbol:
        if (t.text == "-") {
          FLex.Take();
          Token n = Expect(Token::tInt, "a number after '-'");
          // Negating the lowest 64-bit value would overflow, so a number that already came out
          // negative is refused.
          if (n.value < 0) SyntaxError(n.line, "a number that can be negated");
          return TValue::FromInt(-n.value);
        }
        if (t.text == "[") {
          FLex.Take();
          std::vector<std::string> members;
          // Empty brackets give an empty set. After a comma another member is required, so [a, ]
          // is an error.
          if (!IsSymbol("]")) {
            for (;;) {
              members.push_back(Expect(Token::tIdent, "a set member").text);
              if (IsSymbol("]")) break;
              ExpectSymbol(",");
            }
          }
          FLex.Take();
          return TValue::FromSet(std::move(members));
        }
        if (t.text == "(") {
          FLex.Take();
          // Items are separated by blanks alone, as WriteValue writes them. Text that ends inside
          // the list fails in ReadString, so the loop cannot run on.
          std::vector<std::string> items;
          while (!IsSymbol(")")) items.push_back(ReadString().Str);
          FLex.Take();
          return TValue::FromList(std::move(items));
        }
        break;
      case Token::tEnd:
        break;
    }
    SyntaxError(t.line, "a value, found " + Describe(t));
  }

  void ReadProperty(TComponent* comp) {
    int line = FLex.Peek().line;
    std::string path = FLex.Take().text;
    // The dots are tokens of their own; the parts are joined again into one path such as
    // Font.Size.
    while (IsSymbol(".")) {
      FLex.Take();
      path += "." + Expect(Token::tIdent, "a property name after '.'").text;
    }
    ExpectSymbol("=");
    TValue value = ReadValue();

    const TPropInfo* prop;
    // The holder is the object that has the last property of the path, for Font.Size the font and
    // not comp. Values are set on the holder, while event names are kept on comp under the whole
    // path.
    TObject* holder = ResolvePropPath(comp, path, &prop);
    if (!holder)
      throw EReadError(
          Format("line %d: expected a property of %s, found %s", line, comp->ClassName(), path));
    if (prop->Kind == tkMethod) {
      BindEvent(comp, holder, *prop, path, value, line);
      return;
    }
    if (prop->Kind == tkComponent) {
      if (value.Kind != TValue::vaIdent)
        throw EReadError(Format("line %d: expected a component name for %s", line, path));
      // Resolved once the whole form is read: a reference may name a later object.
      FReferences.push_back({holder, prop, path, value.Str, line});
      return;
    }
    // A sub-object is not assigned as a whole; its properties are set one by one through dotted
    // paths. A property without a setter cannot be read in either.
    if (prop->Kind == tkClass || !prop->Set)
      throw EReadError(
          Format("line %d: expected a property that can be written, found %s", line, path));
    AtLine(line, "a value that " + path + " accepts", [&] {
      TValue native;
      // Text that does not convert is reported with the conversion's own message, which AtLine
      // lets through. An error from the setter below is wrapped by AtLine instead.
      try {
        native = TextToNative(*prop, value);
      } catch (const EPropertyError& e) {
        throw EReadError(Format("line %d: %s for %s", line, e.Message(), path));
      }
      prop->Set(holder, native);
    });
  }

  void BindEvent(TComponent* comp, TObject* holder, const TPropInfo& prop, const std::string& path,
                 const TValue& value, int line) {
    if (value.Kind != TValue::vaIdent)
      throw EReadError(Format("line %d: expected a method name for %s", line, path));
    // Handlers are looked up in the root, also for events of nested components, so the root must
    // have its methods registered before the text is read.
    const std::any* method = FRoot->FindMethod(value.Str);
    if (!method)
      throw EReadError(Format("line %d: expected a method of %s, found unknown handler %s", line,
                              FRoot->ClassName(), value.Str));
    // False means that the method's type does not fit the event.
    if (!prop.BindMethod(holder, *method))
      throw EReadError(
          Format("line %d: expected a method of the type of %s, found %s", line, path, value.Str));
    // The bound method carries no name, so it is kept here for the Writer to put out again.
    comp->SetEventHandlerName(path, value.Str);
  }

  // Sets the component references read, now that every object of the form exists.
  void ResolveReferences() {
    for (const Reference& r : FReferences) {
      TComponent* target = nullptr;
      // The name nil, in any case, clears the property and needs no lookup.
      if (!SameText(r.name, "nil")) {
        target = FindComponentReference(FRoot, r.name);
        if (!target)
          throw EReadError(
              Format("line %d: expected the name of a component of %s for %s, "
                     "found unknown component %s",
                     r.line, FRoot->ClassName(), r.path, r.name));
      }
      bool typed = true;
      // The result leaves the lambda through typed, so that a refused class gets its own message
      // below while exceptions from the setter are wrapped.
      AtLine(r.line, "a component that " + r.path + " accepts",
             [&] { typed = r.prop->SetComponent(r.holder, target); });
      if (!typed)
        throw EReadError(
            Format("line %d: expected a component of the class %s holds, found %s (%s)", r.line,
                   r.path, r.name, target->ClassName()));
    }
    FReferences.clear();
  }

  // Frees what this read created; an existing root stays, with its flags cleared.
  void Abandon() {
    if (FExistingRoot) {
      // Last created first, so nested objects go before the ones they were placed in.
      for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) delete *it;
      if (FRoot) {
        // Loaded is not called on a failed read, so the flags are cleared by hand; the caller's
        // component would otherwise seem to be loading from then on.
        FRoot->SetComponentStateItem(csLoading, false);
        FRoot->SetComponentStateItem(csReading, false);
      }
    } else {
      delete FRoot;  // it owns everything created under it
    }
    FRoot = nullptr;
    FCreated.clear();
    FLoaded.clear();
    FReferences.clear();
  }

  // What is needed to set a reference after the text has been read; path and line serve the error
  // messages only.
  struct Reference {
    TObject* holder;
    const TPropInfo* prop;
    std::string path;
    std::string name;
    int line;
  };

  Lexer FLex;
  bool FExistingRoot = false;
  TComponent* FRoot = nullptr;
  std::vector<TComponent*> FCreated;  // nested objects, in creation order
  std::vector<TComponent*> FLoaded;   // the root and the nested objects
  std::vector<Reference> FReferences;  // component references, in file order
};

// ---------------------------------------------------------------------------
// Writer

void WriteQuoted(std::string& out, const std::string& s) {
  // An empty string still needs its quotes, since the loop below would write nothing after the
  // equals sign.
  if (s.empty()) {
    out += "''";
    return;
  }
  bool open = false;
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    // Control characters go outside the quotes as codes: a, line feed, b becomes 'a'#10'b'. This
    // also keeps line breaks out of quoted parts, where the Lexer refuses them. Bytes from 128 up
    // are copied as they are, which leaves UTF-8 text intact.
    if (u < 32) {
      if (open) out += '\'';
      open = false;
      out += '#';
      out += IntToStr(u);
      continue;
    }
    if (!open) out += '\'';
    open = true;
    // Doubled here, as the Lexer reads two quotes as one.
    if (c == '\'') out += '\'';
    out += c;
  }
  if (open) out += '\'';
}

void WriteValue(std::string& out, const TValue& v, const std::string& indent) {
  switch (v.Kind) {
    case TValue::vaInt:
      out += IntToStr(v.Int);
      break;
    case TValue::vaBool:
      out += v.Bool ? "True" : "False";
      break;
    case TValue::vaIdent:
      out += v.Str;
      break;
    case TValue::vaString:
      WriteQuoted(out, v.Str);
      break;
    case TValue::vaSet: {
      out += '[';
      for (std::size_t i = 0; i < v.List.size(); ++i) {
        if (i) out += ", ";
        out += v.List[i];
      }
      out += ']';
      break;
    }
    case TValue::vaList:
      out += '(';
      for (const std::string& s : v.List) {
        // Each item stands on its own line, two columns deeper than the property, with no
        // separator but the line break.
        out += '\n';
        out += indent;
        out += "  ";
        WriteQuoted(out, s);
      }
      out += ')';
      break;
    case TValue::vaNull:
      out += "''";
      break;
  }
}

class Writer {
 public:
  std::string Write(TComponent* root) {
    FRoot = root;
    WriteObject(root, "", 0);
    return std::move(FOut);
  }

 private:
  void WriteObject(TComponent* comp, const std::string& indent, int depth) {
    // The Reader's limit, so text is not written that would be too deep to read back. It also ends
    // the recursion if parents form a cycle.
    if (depth > MaxFormNesting) throw EFilerError("Components nest too deeply to be written");
    FOut += indent + "object ";
    // Without a name only the class is written, which ReadObject accepts.
    if (!comp->GetName().empty()) FOut += comp->GetName() + ": ";
    FOut += comp->ClassName() + "\n";
    comp->SetComponentStateItem(csWriting, true);
    WriteProperties(comp, comp, "", indent + "  ", 0);
    comp->SetComponentStateItem(csWriting, false);
    // Children are chosen by parent among what the root owns, so the text nests by placement, not
    // by ownership.
    comp->GetChildren([&](TComponent* child) { WriteObject(child, indent + "  ", depth + 1); },
                      FRoot);
    FOut += indent + "end\n";
  }

  void WriteProperties(TComponent* comp, TObject* obj, const std::string& prefix,
                       const std::string& indent, int depth) {
    if (!obj || depth > 8) return;  // sub-objects of sub-objects, but no cycles
    for (const TPropInfo& p : obj->ClassInfo()->Props) {
      if (!p.IsStored(obj)) continue;
      std::string path = prefix + p.Name;
      switch (p.Kind) {
        case tkClass:
          // A sub-object gets no block of its own: the prefix grows to "Font." and its stored
          // properties follow as lines such as Font.Size = 12 at the same indent.
          WriteProperties(comp, p.GetObject(obj), path + ".", indent, depth + 1);
          break;
        case tkMethod: {
          // Looked up on comp under the whole path, the key BindEvent used. An event bound without
          // a recorded name is left out.
          std::string handler = comp->GetEventHandlerName(path);
          if (!handler.empty()) FOut += indent + path + " = " + handler + "\n";
          break;
        }
        case tkComponent: {
          // Only what the reader can find again: the root or a named component it owns.
          TComponent* target = p.GetComponent(obj);
          if (target && !target->GetName().empty() &&
              (target == FRoot || target->GetOwner() == FRoot))
            FOut += indent + path + " = " + target->GetName() + "\n";
          break;
        }
        default:
          // A property without a getter has no value to write and is skipped.
          if (!p.Get) break;
          FOut += indent + path + " = ";
          WriteValue(FOut, NativeToText(p, p.Get(obj)), indent);
          FOut += "\n";
          break;
      }
    }
  }

  TComponent* FRoot = nullptr;
  std::string FOut;
};

}  // namespace

void ReadComponentText(std::string_view text, TComponent* Root) {
  // Tested here because Read takes a null root as the request to create one.
  if (!Root) throw EReadError("line 1: expected a component to read into");
  Reader(text).Read(Root, nullptr);
}

TComponent* CreateComponentText(std::string_view text, TComponent* Owner) {
  // With a null Owner the caller has to free the result. A failed read throws and leaves no
  // component behind.
  return Reader(text).Read(nullptr, Owner);
}

void ReadComponentRes(std::string_view ResName, TComponent* Root) {
  ReadComponentText(LoadResource(ResName), Root);
}

std::string WriteComponentText(TComponent* Root) {
  if (!Root) return {};
  return Writer().Write(Root);
}

}  // namespace vcl
