/*
 * Reads component trees from their text description, writes them back and reaches single
 * properties by path. TTestWidget publishes properties of many kinds and can log its setters,
 * while TTestForm adds the fields and methods to which names in a description are bound. The
 * classes have to be registered before a description is read, since it names them as text. The
 * tests then compare members, the log or the written text with fixed expectations, and the failure
 * tests also check that nothing half-built is left behind.
 */
#include "platform/vcl/Streaming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Colors.h"
#include "platform/vcl/Strings.h"
#include "platform/vcl/TypInfo.h"

namespace vcl {
namespace {

enum TTestStyle { tsPlain, tsBold, tsFancy };
enum TTestOption { toA, toB, toC };
using TTestOptions = TSet<TTestOption>;
enum TTestFontStyle { fsBold, fsItalic };
using TValueEvent = std::function<void(TObject* Sender, int& Value)>;

// A sub-object with its own published properties, like a font.
class TTestFont : public TPersistent {
  VCL_CLASS(TTestFont)
 public:
  std::string Name = "Sans";
  int Height = -11;
  std::uint8_t Style = 0;  // a set held as a bit mask
};

// The static is built on the first call and lives until the program ends, so the returned pointer
// stays valid. The set names stand in bit order: fsBold is bit 0 and fsItalic bit 1, so a Style of
// 2 is written as [fsItalic].
const TClassInfo* TTestFont::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TTestFont, TPersistent>("TTestFont")
          .String("Name", &TTestFont::Name, &TTestFont::Name)
          .Integer("Height", &TTestFont::Height, &TTestFont::Height)
          .Set("Style", &TTestFont::Style, &TTestFont::Style, {"fsBold", "fsItalic"})
          .Build();
  return &info;
}

// Only 1 has a name here. For other values the result is false and s is left untouched.
bool CharsetToIdent(std::int64_t v, std::string& s) {
  if (v != 1) return false;
  s = "DEFAULT_CHARSET";
  return true;
}
// The reverse of CharsetToIdent, ignoring case. A bare number is accepted in a description as
// well, as Charset = 0 in kForm shows.
bool IdentToCharset(std::string_view s, std::int64_t& v) {
  if (!SameText(s, "DEFAULT_CHARSET")) return false;
  v = 1;
  return true;
}

// One published property of each kind, an event of each of two types, and a parent.
class TTestWidget : public TComponent {
  VCL_CLASS(TTestWidget)
 public:
  explicit TTestWidget(TComponent* owner) : TComponent(owner) {}

  int GetNumber() const { return FNumber; }
  // Goes through Record so that a test can see when the setter ran and whether the widget was
  // loading at that moment.
  void SetNumber(int v) {
    FNumber = v;
    Record("Number");
  }
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& v) {
    FCaption = v;
    Record("Caption");
  }
  // Hands out the widget's own list. There is no setter, so a description fills the existing
  // object through paths such as Items.Strings.
  TStringList* GetItems() { return &FItems; }
  TTestFont* GetFont() { return &FFont; }

  TComponent* GetParentComponent() const override { return FParent; }
  bool HasParent() const override { return true; }
  // Only the pointer is kept. The parent is separate from the owner, which is the one that frees
  // the component.
  void SetParentComponent(TComponent* p) override { FParent = p; }
  // The state is sampled before the inherited call, because that call ends loading and a later
  // look would give false.
  void Loaded() override {
    loadedWhileLoading = IsLoading();
    TComponent::Loaded();
    if (log) log->push_back("Loaded " + GetName());
  }

  // Does nothing to the log when none is attached. The flag is true only if both loading signs
  // were set, and each change of Number overwrites it.
  void Record(const std::string& what) {
    if (log) log->push_back(what);
    if (what == "Number") loadingDuringSet = IsLoading() && GetComponentState().Contains(csReading);
  }

  // The starting values of FNumber, FFlag and FColor must agree with the StoredDefault values in
  // StaticClassInfo. A property equal to its stored default is left out when writing, so a
  // mismatch would lose a value on the way back.
  int FNumber = 0;
  bool FFlag = true;
  std::string FCaption;
  TTestStyle FStyle = tsPlain;
  TTestOptions FOptions{toA};
  TColor FColor = clWindow;
  int FCharset = 1;
  TTestFont FFont;
  TStringList FItems;
  TNotifyEvent FOnClick;
  TValueEvent FOnValue;
  TComponent* FParent = nullptr;
  // Not owned. Null by default, so nested widgets created by the reader log nothing.
  std::vector<std::string>* log = nullptr;
  bool loadingDuringSet = false;
  bool loadedWhileLoading = false;
};

// The order of these calls is the order in which properties are written. The name lists follow the
// enum values, so tsFancy, with value 2, has to be the third name.
const TClassInfo* TTestWidget::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TTestWidget, TComponent>("TTestWidget")
          .Integer("Number", &TTestWidget::GetNumber, &TTestWidget::SetNumber, StoredDefault(0))
          .Boolean("Flag", &TTestWidget::FFlag, &TTestWidget::FFlag, StoredDefault(true))
          .String("Caption", &TTestWidget::GetCaption, &TTestWidget::SetCaption)
          .Enum("Style", &TTestWidget::FStyle, &TTestWidget::FStyle,
                {"tsPlain", "tsBold", "tsFancy"})
          .Set("Options", &TTestWidget::FOptions, &TTestWidget::FOptions, {"toA", "toB", "toC"})
          .Color("Color", &TTestWidget::FColor, &TTestWidget::FColor, StoredDefault(clWindow))
          .IntegerIdents("Charset", &TTestWidget::FCharset, &TTestWidget::FCharset, CharsetToIdent,
                         IdentToCharset)
          .Object("Font", &TTestWidget::GetFont)
          .Object("Items", &TTestWidget::GetItems)
          .Event("OnClick", &TTestWidget::FOnClick)
          .Event("OnValue", &TTestWidget::FOnValue)
          .Build();
  return &info;
}

// A form: fields for its components and methods for their events.
class TTestForm : public TTestWidget {
  VCL_CLASS(TTestForm)
 public:
  // Registered fields are filled when a component of that name is read, at whatever depth it is
  // nested. Registered methods keep their event type, so Doubler fits OnValue but is refused for
  // OnClick. FormClick captures this and must not be called after the form is gone.
  explicit TTestForm(TComponent* owner) : TTestWidget(owner) {
    RegisterField("Widget1", &Widget1);
    RegisterField("Inner", &Inner);
    RegisterMethod("FormClick", TNotifyEvent([this](TObject* s) { clicks.push_back(s); }));
    RegisterMethod("Doubler", TValueEvent([](TObject*, int& v) { v *= 2; }));
  }
  TTestWidget* Widget1 = nullptr;
  TTestWidget* Inner = nullptr;
  std::vector<TObject*> clicks;
};

// Adds no properties of its own; those of TTestWidget are inherited, which is why kForm can set
// Number and Font.Name on the form itself.
VCL_CLASS_INFO(TTestForm, TTestWidget)

class TAbstractThing : public TComponent {
  VCL_CLASS(TAbstractThing)
 public:
  using TComponent::TComponent;
};

// Registered like the others but marked abstract, so that a description naming it gives an error
// although the class is known.
const TClassInfo* TAbstractThing::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TAbstractThing, TComponent>("TAbstractThing").Abstract().Build();
  return &info;
}

class VclStreaming : public testing::Test {
 protected:
  // Runs before each test, which also brings back the TTestWidget entry if another test has put a
  // different class under that name.
  void SetUp() override {
    RegisterClass<TTestWidget>();
    RegisterClass<TTestForm>();
    RegisterClass<TTestWidget>();  // twice is harmless
    RegisterClass<TAbstractThing>();
  }
};

// Shared by the reading and round-trip tests, so a change here shifts the expectations of both. In
// strings a doubled quote stands for one quote, # gives a character code and + joins parts across
// lines: '#'#39'x' becomes the three characters #'x.
const char* const kForm = R"(object Form1: TTestForm
  Number = 7
  Caption = 'It''s ' + 
    'a form'#13#10'line two'
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  Font.Style = []
  OnClick = FormClick
  object Widget1: TTestWidget
    Number = -42
    Flag = False
    Style = tsFancy
    Options = [toB, toC]
    Color = $00FFFFDD
    Charset = DEFAULT_CHARSET
    Font.Style = [fsBold, fsItalic]
    Tag = $10
    Items.Strings = (
      '1'
      'two words'
      '#'#39'x')
    OnValue = Doubler
    OnClick = FormClick
    object Inner: TTestWidget
      Color = clBtnFace
      Caption = #$263A
    end
  end
  object Other: TTestWidget
    Charset = 0
  end
end
)";

TEST_F(VclStreaming, ReadsEveryKindIntoAnExistingForm) {
  TTestForm form(nullptr);
  std::vector<std::string> log;
  form.log = &log;
  ReadComponentText(kForm, &form);

  EXPECT_EQ(form.GetName(), "Form1");
  EXPECT_EQ(form.GetNumber(), 7);
  EXPECT_EQ(form.GetCaption(), "It's a form\r\nline two");
  EXPECT_EQ(form.FFont.Name, "MS Sans Serif");
  ASSERT_EQ(form.ComponentCount(), 3);  // nested objects belong to the root
  ASSERT_NE(form.Widget1, nullptr);
  ASSERT_NE(form.Inner, nullptr);
  TTestWidget* w = form.Widget1;
  EXPECT_EQ(w->GetNumber(), -42);
  EXPECT_FALSE(w->FFlag);
  EXPECT_EQ(w->FStyle, tsFancy);
  EXPECT_EQ(w->FOptions, (TTestOptions{toB, toC}));
  EXPECT_EQ(w->FColor, 0x00FFFFDD);
  EXPECT_EQ(w->FCharset, 1);
  // fsBold is bit 0 and fsItalic bit 1, so both together give 1 + 2 = 3.
  EXPECT_EQ(w->FFont.Style, 3);
  EXPECT_EQ(w->GetTag(), 16);
  EXPECT_EQ(w->FItems.ToVector(), (std::vector<std::string>{"1", "two words", "#'x"}));
  EXPECT_EQ(form.Inner->FColor, clBtnFace);
  // Character code $263A is held as its three UTF-8 bytes.
  EXPECT_EQ(form.Inner->GetCaption(), "\xE2\x98\xBA");
  EXPECT_EQ(static_cast<TTestWidget*>(form.FindComponent("Other"))->FCharset, 0);

  // Parents follow the nesting; ownership stays with the root.
  EXPECT_EQ(w->GetParentComponent(), &form);
  EXPECT_EQ(form.Inner->GetParentComponent(), w);
  EXPECT_EQ(form.Inner->GetOwner(), &form);

  // Events are bound to the form's methods and remember their names.
  ASSERT_TRUE(w->FOnClick);
  w->FOnClick(w);
  form.FOnClick(&form);
  EXPECT_EQ(form.clicks, (std::vector<TObject*>{w, &form}));
  int v = 21;
  w->FOnValue(w, v);
  EXPECT_EQ(v, 42);
  // The handler itself cannot be turned back into text, so the name has to be kept for writing.
  EXPECT_EQ(w->GetEventHandlerName("OnValue"), "Doubler");

  // Loading state: set while properties were applied, cleared by Loaded, root first.
  EXPECT_TRUE(form.loadingDuringSet);
  EXPECT_TRUE(w->loadingDuringSet);
  EXPECT_TRUE(w->loadedWhileLoading);
  EXPECT_FALSE(w->IsLoading());
  EXPECT_FALSE(w->GetComponentState().Contains(csReading));
  // Only the root has a log, so the settings of the nested widgets do not appear, and Loaded
  // follows all of the root's own properties.
  EXPECT_EQ(log, (std::vector<std::string>{"Number", "Caption", "Loaded Form1"}));
}

TEST_F(VclStreaming, PropertiesApplyInFileOrder) {
  TTestForm form(nullptr);
  std::vector<std::string> log;
  form.log = &log;
  // The repeated Caption is no error: its setter runs twice, in the places where the lines stand.
  ReadComponentText("object F: TTestForm\n Caption = 'x'\n Number = 1\n Caption = 'y'\nend", &form);
  EXPECT_EQ(log, (std::vector<std::string>{"Caption", "Number", "Caption", "Loaded F"}));
  EXPECT_EQ(form.GetCaption(), "y");  // the later line wins
}

TEST_F(VclStreaming, WritesStoredPropertiesInRegistryOrder) {
  TTestForm form(nullptr);
  form.SetName("Form1");
  auto* w = new TTestWidget(&form);
  w->SetName("W");
  // The writer nests by parent, while the constructor argument above only sets the owner.
  w->SetParentComponent(&form);
  w->SetCaption("a'b\tc");
  w->FFlag = false;
  w->FStyle = tsBold;
  w->FOptions = {};
  w->FColor = 0x123456;
  w->FItems.SetCommaText("x,y");
  w->FFont.Style = 2;
  // Form1 has no Number, Flag or Color line because those equal their stored defaults, while Style
  // and Charset have no default and are written even when unchanged. For W the colour 0x123456 has
  // no name and comes out as decimal 1193046, and the tab becomes #9 between quoted parts.
  const std::string expected =
      "object Form1: TTestForm\n"
      "  Style = tsPlain\n"
      "  Options = [toA]\n"
      "  Charset = DEFAULT_CHARSET\n"
      "  Font.Name = 'Sans'\n"
      "  Font.Height = -11\n"
      "  Font.Style = []\n"
      "  object W: TTestWidget\n"
      "    Flag = False\n"
      "    Caption = 'a''b'#9'c'\n"
      "    Style = tsBold\n"
      "    Options = []\n"
      "    Color = 1193046\n"
      "    Charset = DEFAULT_CHARSET\n"
      "    Font.Name = 'Sans'\n"
      "    Font.Height = -11\n"
      "    Font.Style = [fsItalic]\n"
      "    Items.Strings = (\n"
      "      'x'\n"
      "      'y')\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(WriteComponentText(&form), expected);
}

TEST_F(VclStreaming, ReadWriteReadRoundTrips) {
  TTestForm first(nullptr);
  ReadComponentText(kForm, &first);
  std::string text = WriteComponentText(&first);
  TTestForm second(nullptr);
  ReadComponentText(text, &second);
  // The two written texts are compared, not the text with kForm, whose property order and number
  // formats differ from what the writer produces.
  EXPECT_EQ(WriteComponentText(&second), text);
  // Spot checks that the values, not only the text, survived.
  ASSERT_NE(second.Inner, nullptr);
  // Inner is owned by the form, so this holds only if it was written inside Widget1, its parent.
  EXPECT_EQ(second.Inner->GetParentComponent(), second.Widget1);
  EXPECT_EQ(second.Widget1->FItems.ToVector(), first.Widget1->FItems.ToVector());
  EXPECT_EQ(second.GetCaption(), first.GetCaption());
  EXPECT_EQ(second.Widget1->GetEventHandlerName("OnValue"), "Doubler");
  EXPECT_NE(text.find("OnValue = Doubler"), std::string::npos);
}

TEST_F(VclStreaming, CreatesTheRootFromItsClass) {
  TComponent owner(nullptr);
  TComponent* root = CreateComponentText(
      "object Made: TTestWidget\n  Number = 3\n  object Child: TTestWidget\n  end\nend\n", &owner);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->ClassName(), "TTestWidget");
  EXPECT_EQ(root->GetOwner(), &owner);
  EXPECT_EQ(static_cast<TTestWidget*>(root)->GetNumber(), 3);
  // The child belongs to the new root and not to the owner passed in, so freeing the root takes
  // the child along.
  EXPECT_EQ(root->FindComponent("Child")->GetOwner(), root);
}

TEST_F(VclStreaming, MalformedDescriptionsNameTheLine) {
  std::string deep = "object F: TTestForm\n";
  for (int i = 0; i < 70; ++i) deep += "object : TTestWidget\n";
  struct Case {
    std::string text;
    int line;
    std::string detail;
  };
  const Case cases[] = {
      {"object F: TTestForm\n  Caption = 'open\nend\n", 2, "closing quote"},
      {"object F: TTestForm\n  object X: TNoSuchClass\n  end\nend\n", 2, "TNoSuchClass"},
      {"object F: TTestForm\n  object X: TAbstractThing\n  end\nend\n", 2, "TAbstractThing"},
      {"object F: TTestForm\n  Number = 1\n  Bogus = 2\nend\n", 3, "Bogus"},
      {"object F: TTestForm\n  Font.Bogus = 2\nend\n", 2, "Font.Bogus"},
      {"object F: TTestForm\n\n  Number = 'x'\nend\n", 3, "integer"},
      {"object F: TTestForm\n  Number = 99999999999\nend\n", 2, "32 bits"},
      {"object F: TTestForm\n  Flag = 1\nend\n", 2, "True or False"},
      {"object F: TTestForm\n  Style = tsUgly\nend\n", 2, "tsPlain"},
      {"object F: TTestForm\n  Options = [toA, toZ]\nend\n", 2, "set"},
      {"object F: TTestForm\n  Options = [toA toB]\nend\n", 2, "','"},
      {"object F: TTestForm\n  Color = 'red'\nend\n", 2, "colour"},
      {"object F: TTestForm\n  Items = 3\nend\n", 2, "Items"},
      {"object F: TTestForm\n  Items.Strings = ( 'a' 3 )\nend\n", 2, "string"},
      {"object F: TTestForm\n  OnClick = NoSuchMethod\nend\n", 2, "NoSuchMethod"},
      {"object F: TTestForm\n  OnClick = Doubler\nend\n", 2, "type of OnClick"},
      {"object F: TTestForm\n  OnClick = 'FormClick'\nend\n", 2, "method name"},
      {"object F: TTestForm\n  Number = 1\n", 3, "'end'"},
      {"object F: TTestForm\n  object A: TTestWidget\n  end\n  object a: TTestWidget\n  end\nend\n",
       4, "already exists"},
      {"object F: TTestForm\nend\nend\n", 3, "end of the text"},
      {"object F: TTestForm\n  Caption = #1114112\nend\n", 2, "character code"},
      {"object F: TTestForm\n  Number = 12abc\nend\n", 2, "integer"},
      {"object F: TTestForm\n  Number = -\nend\n", 3, "number"},
      {"object F: TTestForm\n  Caption = 'a' +\nend\n", 3, "string after '+'"},
      {"object F: TTestForm\n  Number ? 1\nend\n", 2, "byte 63"},
      {"object F: TTestForm\n  Number 1\nend\n", 2, "'='"},
      {"", 1, "'object'"},
      {"object\n", 2, "name"},
      {deep, 66, "at most 64"},
  };
  for (const Case& c : cases) {
    // Shortened, since the deeply nested text would flood the output of a failing case.
    SCOPED_TRACE(c.text.substr(0, 80));
    TTestForm form(nullptr);
    try {
      ReadComponentText(c.text, &form);
      // Unlike FAIL this does not leave the function, so the checks below and the remaining cases
      // still run.
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      const std::string& m = e.Message();
      // Searching backwards from position 0 can match only at the very start, so this tests for a
      // prefix.
      EXPECT_EQ(m.rfind("line " + std::to_string(c.line) + ": expected", 0), 0u) << m;
      EXPECT_NE(m.find(c.detail), std::string::npos) << m;
    }
    // Everything created so far is gone, fields included.
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.Widget1, nullptr);
    EXPECT_FALSE(form.IsLoading());
  }
}

TEST_F(VclStreaming, FailedCreationFreesTheRoot) {
  TComponent owner(nullptr);
  EXPECT_THROW(CreateComponentText(
                   "object X: TTestWidget\n  object Y: TTestWidget\n  end\n  Bad = 1\nend", &owner),
               EReadError);
  // Y was already created when Bad failed. The count of zero shows that X, the only component
  // handed to the owner, was freed again.
  EXPECT_EQ(owner.ComponentCount(), 0);
  EXPECT_THROW(CreateComponentText("object X: TUnknown\nend", &owner), EReadError);
}

TEST_F(VclStreaming, PropertyAccessByPath) {
  TTestWidget w(nullptr);
  SetPropValue(&w, "Font.Name", TValue::FromString("Mono"));
  // Property names are matched without regard to case.
  SetPropValue(&w, "options", TValue::FromSet({"toC"}));
  SetPropValue(&w, "Color", TValue::FromIdent("clRed"));
  EXPECT_EQ(w.FFont.Name, "Mono");
  EXPECT_EQ(w.FOptions, TTestOptions{toC});
  EXPECT_EQ(GetPropValue(&w, "Color").Int, clRed);
  EXPECT_THROW(GetPropValue(&w, "Font.Nope"), EPropertyError);
  // An enum property takes one of its names and not the bare ordinal, even one in range.
  EXPECT_THROW(SetPropValue(&w, "Style", TValue::FromInt(1)), EPropertyError);
  // Inherited properties come first, in declared order.
  const auto& props = TTestForm::StaticClassInfo()->Props;
  // Stops the test here if the list is too short, before the entries are indexed.
  ASSERT_GE(props.size(), 3u);
  EXPECT_EQ(props[0].Name, "Name");
  EXPECT_EQ(props[1].Name, "Tag");
  EXPECT_EQ(props[2].Name, "Number");
  // Class names ignore case too, and the lookup gives the same pointer as the class itself.
  EXPECT_EQ(FindClass("ttestwidget"), TTestWidget::StaticClassInfo());
  try {
    FindClass("TMissing");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TMissing not found");
  }
}

}  // namespace
}  // namespace vcl
