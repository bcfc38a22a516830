/*
 * Exercises the string list's comma text, line text, searching, sorting, attached objects and
 * change notifications. Table cases go through Read and Write, which build a fresh list per call
 * so that no state passes between cases; the round-trip test joins the two. The other tests drive
 * one list through a series of edits, so an expectation there depends on the calls before it.
 * VectorStrings supplies storage primitives alone, which shows that the operations inherited from
 * TStrings work without TStringList.
 */
#include "platform/vcl/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vcl {
namespace {

using Lines = std::vector<std::string>;

Lines Read(std::string_view text) {
  TStringList list;
  list.SetCommaText(text);
  return list.ToVector();
}

// Entries go in through Add, not SetCommaText, so they reach the list unparsed and quoting is left
// to GetCommaText alone.
std::string Write(const Lines& lines) {
  TStringList list;
  for (const auto& s : lines) list.Add(s);
  return list.GetCommaText();
}

TEST(VclCommaText, Reading) {
  struct Case {
    std::string text;
    Lines expected;
  };
  // A comma closes the entry before it, so "a," holds one entry, "," one empty entry and ",," two.
  // Some literals are split after a hex escape because \x takes every hex digit that follows;
  // "\x02a" would be a single escape. The length given to std::string keeps the embedded NUL,
  // where a plain literal would end.
  const Case cases[] = {
      {"a,b", {"a", "b"}},
      {" a , b ", {"a", "b"}},
      {"a b", {"a", "b"}},
      {"\"New York\",Rome", {"New York", "Rome"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a"}},
      {"a, ,b", {"a", "", "b"}},
      {"\"\"", {""}},
      {",", {""}},
      {",,", {"", ""}},
      {"", {}},
      {" \t\r\n", {}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"a\"b", {"a", "b"}},  // a quoted entry ends at its closing quote
      {"x\"y", {"x\"y"}},      // a quote inside a run is an ordinary character
      {"\"unterminated, rest", {"unterminated, rest"}},
      {"a,\"b", {"a", "b"}},
      {"\"ends with quote\"\"", {"ends with quote\""}},
      {"\x01\x02"
       "a\x1f"
       "b\x7f"
       "c",
       {"a",
        "b\x7f"
        "c"}},  // 1..32 separate, DEL does not
      {"a\tb\nc\rd", {"a", "b", "c", "d"}},
      {"Äpfel,\"Crème brûlée\",日本", {"Äpfel", "Crème brûlée", "日本"}},
      {std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},  // NUL is part of an entry
      {"\xff\xfe,\"\xc3\"", {"\xff\xfe", "\xc3"}},                // invalid UTF-8 passes through
  };
  for (const Case& c : cases) {
    // PrintToString escapes control characters, so the failing case can be recognised in the
    // trace.
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(Read(c.text), c.expected);
  }
}

TEST(VclCommaText, Writing) {
  struct Case {
    Lines lines;
    std::string expected;
  };
  // Blanks, control characters, commas and quotes force quoting; DEL and non-ASCII bytes do not. A
  // lone empty entry must be written as two quotes, since an empty text already stands for an
  // empty list. Between other entries the commas alone are enough to mark it.
  const Case cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b"}, "a,b"},
      {{"New York", "Rome"}, "\"New York\",Rome"},
      {{"a", "", "b"}, "a,,b"},
      {{"", "a"}, ",a"},
      {{"a\"b"}, "\"a\"\"b\""},
      {{"a,b"}, "\"a,b\""},
      {{"tab\there"}, "\"tab\there\""},
      {{std::string("nul\0", 4)}, std::string("\"nul\0\"", 6)},
      {{"Äpfel", "日本"}, "Äpfel,日本"},
      {{"x\x7fy"}, "x\x7fy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Write(c.lines), c.expected);
  }
}

TEST(VclCommaText, RoundTrips) {
  // No list of several entries ends in an empty one here: the reading table shows that "a," yields
  // just {"a"}, so a trailing comma carries no empty entry.
  const Lines lists[] = {
      {"a"},
      {""},
      {"", "x"},
      {"New York", "Rome", "\"quoted\"", "a,b", " lead", "trail "},
      {"1", "2", "", "4"},
      {std::string("\0", 1), "\r\n", "é ü", "\xff"},
  };
  for (const Lines& l : lists) {
    SCOPED_TRACE(Write(l));
    EXPECT_EQ(Read(Write(l)), l);
  }
}

TEST(VclStringList, IndexOfIgnoresCaseIncludingNonAscii) {
  TStringList list;
  list.SetCommaText("apple,Äpfel,ÉCOLE,straße,apple,ΣΟΦΙΑ");
  EXPECT_EQ(list.IndexOf("APPLE"), 0);  // the first match
  EXPECT_EQ(list.IndexOf("äPFEL"), 1);
  EXPECT_EQ(list.IndexOf("école"), 2);
  // Folding turns ß into ss, so a match may differ in length from the search text; comparing
  // lengths first would miss it.
  EXPECT_EQ(list.IndexOf("STRASSE"), 3);
  EXPECT_EQ(list.IndexOf("σοφια"), 5);
  EXPECT_EQ(list.IndexOf("appl"), -1);
  EXPECT_EQ(list.IndexOf("Apfel"), -1);
  // An empty search text matches an empty entry and nothing else, so it is found only once one has
  // been added behind the six existing entries.
  EXPECT_EQ(list.IndexOf(""), -1);
  list.Add("");
  EXPECT_EQ(list.IndexOf(""), 6);
}

TEST(VclStringList, OutOfRangeIndexesRaiseWithTheIndex) {
  TStringList list;
  list.SetCommaText("a,b,c");
  // If nothing is thrown, the returned text differs from the expected message, so the comparison
  // fails with a readable reason. Exceptions of other types pass through.
  auto message = [](auto f) {
    try {
      f();
    } catch (const EStringListError& e) {
      return e.Message();
    }
    return std::string("no exception");
  };
  EXPECT_EQ(message([&] { list.Get(3); }), "List index out of bounds (3)");
  EXPECT_EQ(message([&] { list.Get(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(message([&] { list.Put(7, "x"); }), "List index out of bounds (7)");
  EXPECT_EQ(message([&] { list.GetObject(3); }), "List index out of bounds (3)");
  EXPECT_EQ(message([&] { list.PutObject(-2, nullptr); }), "List index out of bounds (-2)");
  EXPECT_EQ(message([&] { list.Delete(3); }), "List index out of bounds (3)");
  // With three entries Insert accepts 0 to 3, one more than the other calls, so 4 is its first bad
  // index.
  EXPECT_EQ(message([&] { list.Insert(4, "x"); }), "List index out of bounds (4)");
  // The message names the offending index whichever argument holds it: the second here, the first
  // in the Exchange below.
  EXPECT_EQ(message([&] { list.Move(0, 3); }), "List index out of bounds (3)");
  EXPECT_EQ(message([&] { list.Exchange(5, 0); }), "List index out of bounds (5)");
  list.Insert(3, "d");  // inserting at Count appends
  // This also shows that the rejected calls above left a, b and c untouched.
  EXPECT_EQ(list.GetCommaText(), "a,b,c,d");
}

TEST(VclStringList, ObjectsTravelWithTheirStrings) {
  // The list holds plain pointers to these stack objects, so it must not delete them. Being
  // declared first, they outlive it.
  TObject o1, o2, o3;
  TStringList list;
  list.AddObject("one", &o1);
  list.AddObject("two", &o2);
  list.AddObject("three", &o3);
  list.Move(0, 2);  // two, three, one
  EXPECT_EQ(list.GetCommaText(), "two,three,one");
  EXPECT_EQ(list.GetObject(2), &o1);
  list.Move(2, 0);  // one, two, three
  EXPECT_EQ(list.GetCommaText(), "one,two,three");
  list.Exchange(0, 2);
  EXPECT_EQ(list.GetCommaText(), "three,two,one");
  EXPECT_EQ(list.GetObject(0), &o3);
  EXPECT_EQ(list.GetObject(2), &o1);
  EXPECT_EQ(list.IndexOfObject(&o2), 1);
  list.Put(1, "TWO");  // keeps the object
  EXPECT_EQ(list.GetObject(1), &o2);
  // Removing "three" shifts the others down: "TWO" with o2 is now at 0 and "one" with o1 at 1,
  // which the copy below is checked against.
  list.Delete(0);
  EXPECT_EQ(list.GetObject(0), &o2);

  TStringList copy;
  copy.Add("old");
  // Assign replaces the old content instead of appending, and takes the object pointers along with
  // the strings.
  copy.Assign(&list);
  EXPECT_TRUE(copy.Equals(&list));
  EXPECT_EQ(copy.GetObject(1), &o1);
}

TEST(VclStringList, TextUsesCrLfAndReadsAnyLineEnd) {
  TStringList list;
  // CR LF counts as one line end, and a lone LF or CR counts as well, so "\n\n" leaves an empty
  // line between d and e. Writing puts CR LF after each line, the last included; reading "x\r\n"
  // therefore must not add an empty line.
  list.SetText("a\r\nb\nc\rd\n\ne");
  EXPECT_EQ(list.ToVector(), (Lines{"a", "b", "c", "d", "", "e"}));
  EXPECT_EQ(list.GetText(), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
  list.SetText("x\r\n");
  EXPECT_EQ(list.ToVector(), (Lines{"x"}));
  list.SetText("");
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(VclStringList, ChangeEventsRespectUpdates) {
  TStringList list;
  std::vector<std::string> events;
  list.SetOnChanging([&](TObject* s) { events.push_back("changing"); });
  list.SetOnChange([&](TObject* s) {
    EXPECT_EQ(s, &list);
    events.push_back("change");
  });
  list.Add("a");
  EXPECT_EQ(events, (Lines{"changing", "change"}));
  events.clear();
  // Updates nest: the two edits inside give a single "changing", and "change" waits for the
  // EndUpdate that matches the first BeginUpdate.
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("b");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(events, (Lines{"changing"}));
  list.EndUpdate();
  EXPECT_EQ(events, (Lines{"changing", "change"}));
  events.clear();
  list.SetCommaText("x,y,z");  // one notification for the whole replacement
  EXPECT_EQ(events, (Lines{"changing", "change"}));
}

TEST(VclStringList, SortedListsPlaceAndFind) {
  TStringList list;
  list.SetCommaText("pear,Apple,fig");
  // Switching sorting on reorders the existing entries without regard to case. From then on Add
  // picks the position itself and returns it: "banana" lands between "Apple" and "fig", at 1.
  list.SetSorted(true);
  EXPECT_EQ(list.GetCommaText(), "Apple,fig,pear");
  EXPECT_EQ(list.Add("banana"), 1);
  EXPECT_EQ(list.Add("BANANA"), 1);  // dupIgnore: the existing index
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.IndexOf("PEAR"), 3);
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add("fig"), EStringListError);
  // "x" is no duplicate, so this is refused because a caller may not choose a position in a sorted
  // list.
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  list.SetDuplicates(dupAccept);
  list.Add("fig");
  EXPECT_EQ(list.GetCommaText(), "Apple,banana,fig,fig,pear");
}

TEST(VclStringList, AssignFromSomethingElseFails) {
  TStringList list;
  TPersistent other;
  try {
    list.Assign(&other);
    FAIL();
  } catch (const EConvertError& e) {
    // The message names the source's class first, then the target's.
    EXPECT_EQ(e.Message(), "Cannot assign a TPersistent to a TStringList");
  }
}

// A TStrings that implements only the primitives, as a control's item list does: the
// inherited operations must work through them.
class VectorStrings : public TStrings {
 public:
  // at() throws on a bad index; a negative one becomes a huge unsigned value and is caught the
  // same way.
  std::string Get(int i) const override { return items.at(static_cast<std::size_t>(i)).first; }
  TObject* GetObject(int i) const override { return items.at(static_cast<std::size_t>(i)).second; }
  void PutObject(int i, TObject* o) override { items.at(static_cast<std::size_t>(i)).second = o; }
  int GetCount() const override { return static_cast<int>(items.size()); }
  void Insert(int i, const std::string& s) override {
    // i must lie in 0..size(), as begin() + i is not checked. The new entry starts without an
    // object, so an inherited operation that reinserts a string has to restore its object through
    // PutObject.
    items.insert(items.begin() + i, {s, nullptr});
  }
  void Delete(int i) override { items.erase(items.begin() + i); }
  void Clear() override { items.clear(); }
  void SetUpdateState(bool updating) override { updates.push_back(updating); }

  std::vector<std::pair<std::string, TObject*>> items;
  std::vector<bool> updates;
};

TEST(VclStrings, InheritedOperationsWorkOnPrimitives) {
  TObject o;
  VectorStrings s;
  s.SetCommaText("a,b,c");
  // One true and one false: the clearing and the three insertions form a single update.
  EXPECT_EQ(s.updates, (std::vector<bool>{true, false}));
  s.PutObject(0, &o);
  s.Move(0, 2);
  EXPECT_EQ(s.GetCommaText(), "b,c,a");
  EXPECT_EQ(s.GetObject(2), &o);
  s.Exchange(0, 2);
  EXPECT_EQ(s.GetCommaText(), "a,c,b");
  EXPECT_EQ(s.GetObject(0), &o);
  // Put is not overridden, and items changes its strings only through Insert, Delete and Clear, so
  // the inherited version has to build the replacement from those.
  s.Put(1, "C");
  EXPECT_EQ(s.GetCommaText(), "a,C,b");
  EXPECT_EQ(s.IndexOf("c"), 1);
  TStringList list;
  list.Assign(&s);
  EXPECT_EQ(list.GetObject(0), &o);
  EXPECT_TRUE(list.Equals(&s));
  s.AddStrings(&list);
  EXPECT_EQ(s.GetCommaText(), "a,C,b,a,C,b");
}

}  // namespace
}  // namespace vcl
