// TMaskEdit: the plain path without a mask, masked typing and editing over a table of
// masks, and an editor derived from it (multi-line, no border, its own KeyPress).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/vcl/Mask.h"
#include "platform/win/headless/HeadlessSession.h"
#include "tests/VclControlTestHost.h"

namespace {

using namespace vcl;
using vcltest::THost;

class VclMaskEditTest : public vcltest::THostTest {
 protected:
  template <class T>
  T* Add(int top) {
    auto* e = new T(host.get());
    e->SetBounds(10, top, 150, 21);
    e->SetParent(host.get());
    return e;
  }
  void TypeInto(TWinControl* c, const std::string& s) {
    c->SetFocus();
    robot.Type(s);
    session.RunUntilIdle();
  }
};

TEST_F(VclMaskEditTest, WithoutAMaskItIsAPlainEdit) {
  auto* e = Add<TMaskEdit>(10);
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  ShowHost();
  EXPECT_FALSE(e->IsMasked());
  TypeInto(e, "héllo");
  robot.Key(win::VK_BACK);
  robot.Key(win::VK_HOME);
  robot.Key(win::VK_DELETE);
  session.RunUntilIdle();
  EXPECT_EQ(e->GetText(), "éll");
  EXPECT_EQ(e->GetEditText(), "éll");
  EXPECT_EQ(changes, 7);
  EXPECT_TRUE(e->GetModified());
  e->SetText("x");
  EXPECT_EQ(e->GetText(), "x");
  e->SelectAll();
  EXPECT_EQ(e->GetSelLength(), 1);
}

TEST_F(VclMaskEditTest, TypingFollowsTheMask) {
  struct Case {
    const char* Mask;
    const char* Typed;
    const char* EditText;
    const char* Text;
  };
  const Case cases[] = {
      {"000-0000;1;_", "5551234", "555-1234", "555-1234"},
      {"000-0000;0;_", "5551234", "555-1234", "5551234"},
      {"000-0000;0;_", "55x5-1", "555-1___", "5551   "},  // 'x' and '-' refused
      {"(999) 000;0;*", "12345", "(123) 45*", "12345 "},
      {"(999) 000;0;*", "(12", "(12*) ***", "12    "},  // a typed literal steps over it
      {">LL-00", "ab12", "AB-12", "AB-12"},
      {"<LLL", "XyZ", "xyz", "xyz"},
      {">L<ll", "aBC", "Abc", "Abc"},
      {"LL00", "1ab23", "ab23", "ab23"},
      {"\\A-aa;1;_", "x9", "A-x9", "A-x9"},
      {"#99;1;_", "-5", "-5_", "-5 "},
      {"CC;1;_", " !", " !", " !"},
  };
  ShowHost();
  int top = 0;
  for (const Case& c : cases) {
    auto* e = Add<TMaskEdit>(top += 2);
    e->SetEditMask(c.Mask);
    EXPECT_TRUE(e->IsMasked());
    TypeInto(e, c.Typed);
    EXPECT_EQ(e->GetEditText(), c.EditText) << c.Mask << " <- " << c.Typed;
    EXPECT_EQ(e->GetText(), c.Text) << c.Mask << " <- " << c.Typed;
    delete e;
  }
}

TEST_F(VclMaskEditTest, EditingKeepsLiteralsAndTextIsMergedIntoTheMask) {
  auto* e = Add<TMaskEdit>(10);
  e->SetEditMask("000-0000;0;_");
  ShowHost();
  EXPECT_EQ(e->GetEditText(), "___-____");
  TypeInto(e, "5551234");
  session.SavePng("/tmp/zelvo-maskedit.png");
  robot.Key(win::VK_BACK);  // after the last digit
  robot.Key(win::VK_HOME);
  robot.Key(win::VK_DELETE);  // blanks the first slot; the caret stays
  robot.Type("9");
  session.RunUntilIdle();
  EXPECT_EQ(e->GetEditText(), "955-123_");
  // Backspace over a literal blanks the digit before it.
  e->SetSelStart(4);
  robot.Key(win::VK_BACK);
  session.RunUntilIdle();
  EXPECT_EQ(e->GetEditText(), "95_-123_");
  e->SelectAll();
  robot.Key(win::VK_DELETE);
  session.RunUntilIdle();
  EXPECT_EQ(e->GetEditText(), "___-____");

  // Text is accepted with or without the literals.
  e->SetText("1234567");
  EXPECT_EQ(e->GetEditText(), "123-4567");
  e->SetText("765-4321");
  EXPECT_EQ(e->GetEditText(), "765-4321");
  EXPECT_EQ(e->GetText(), "7654321");
  EXPECT_NO_THROW(e->ValidateEdit());
  e->SetText("12");
  EXPECT_THROW(e->ValidateEdit(), EDBEditError);

  // A new mask reformats the value; no mask gives the plain text back.
  e->SetEditMask("00/00/00;1;_");
  EXPECT_EQ(e->GetEditText(), "12/__/__");
  e->SetEditMask("");
  EXPECT_FALSE(e->IsMasked());
  EXPECT_EQ(e->GetText(), "12/  /  ");
}

// An in-place editor as the drop-down control derives one: multi-line window without a
// border, its own KeyPress on top of the base's.
class TInplaceEditor : public TMaskEdit {
 public:
  using TMaskEdit::TMaskEdit;
  std::u32string Seen;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TMaskEdit::CreateParams(Params);
    Params.Style |= win::ES_MULTILINE;
  }
  void KeyPress(TChar& Key) override {
    Seen += Key;
    if (Key == U'#') Key = 0;  // swallowed before the edit sees it
    TMaskEdit::KeyPress(Key);
  }
};

TEST_F(VclMaskEditTest, DerivedMultiLineEditorWithoutBorderTypesSelectsAndKeepsItsRect) {
  auto* e = Add<TInplaceEditor>(10);
  e->SetBorderStyle(bsNone);
  ShowHost();
  ASSERT_NE(win::GetWindowLongPtr(e->GetHandle(), win::GWL_STYLE) & win::ES_MULTILINE, 0);
  TypeInto(e, "ab#c");
  EXPECT_EQ(e->GetText(), "abc");
  EXPECT_EQ(e->Seen, U"ab#c");

  win::SendMessage(e->GetHandle(), win::EM_SETSEL, 0, -1);
  EXPECT_EQ(e->GetSelStart(), 0);
  EXPECT_EQ(e->GetSelLength(), 3);
  robot.Type("z");
  session.RunUntilIdle();
  EXPECT_EQ(e->GetText(), "z");

  win::RECT r = Rect(2, 1, 120, 18);
  win::SendMessage(e->GetHandle(), win::EM_SETRECT, 0, reinterpret_cast<win::LPARAM>(&r));
  win::RECT back{};
  win::SendMessage(e->GetHandle(), win::EM_GETRECT, 0, reinterpret_cast<win::LPARAM>(&back));
  EXPECT_EQ(back, r);
  session.SavePng("/tmp/zelvo-maskedit-inplace.png");
}

}  // namespace
