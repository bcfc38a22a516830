// TLabel: AutoSize with and without word wrapping, blank runs, the opaque background and
// the disabled look.
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"

using namespace vcl;

namespace {

// Compares label sizes with text extents taken straight from GDI, then looks at the painted
// pixels. The helpers select the label's own font into a screen DC, so the expected sizes follow
// that font instead of fixed numbers. The labels are owned by the form, and the destructor body
// deletes the form before the members go, so the session outlives the windows. The sizing tests
// never show the form; the test of the look shows it and lets the session run idle before it reads
// the screen.
class VclLabelTest : public ::testing::Test {
 protected:
  VclLabelTest() {
    form = new TForm(nullptr);
    form->SetBounds(100, 100, 320, 200);
    label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(10, 10, 10, 10);
  }
  ~VclLabelTest() override { delete form; }

  int LineHeight() {
    win::HDC dc = win::GetDC(nullptr);
    win::HGDIOBJ old = win::SelectObject(dc, label->GetFont()->GetHandle());
    win::TEXTMETRIC tm{};
    win::GetTextMetrics(dc, &tm);
    win::SelectObject(dc, old);
    win::ReleaseDC(nullptr, dc);
    return tm.tmHeight;
  }
  int TextWidth(const std::string& s) {
    win::HDC dc = win::GetDC(nullptr);
    win::HGDIOBJ old = win::SelectObject(dc, label->GetFont()->GetHandle());
    win::SIZE size{};
    win::GetTextExtentPoint32(dc, s, &size);
    win::SelectObject(dc, old);
    win::ReleaseDC(nullptr, dc);
    return size.cx;
  }

  win::HeadlessSession session;
  TForm* form;
  TLabel* label;
};

TEST_F(VclLabelTest, AutoSizeFitsOneLineAndKeepsTheRightEdgeWhenRightAligned) {
  label->SetCaption("Hello &World");
  // The ampersand marks the accelerator key and takes no width.
  EXPECT_EQ(label->GetWidth(), TextWidth("Hello World"));
  EXPECT_EQ(label->GetHeight(), LineHeight());
  label->SetAlignment(taRightJustify);
  const int right = label->GetLeft() + label->GetWidth();
  label->SetCaption("Hi");
  // The left edge moves instead, so the shorter caption ends where the longer one did.
  EXPECT_EQ(label->GetLeft() + label->GetWidth(), right);
  label->SetCaption("");  // an empty caption is still one line high
  EXPECT_EQ(label->GetHeight(), LineHeight());
  label->SetAutoSize(false);
  label->SetCaption("A much longer caption than before");
  EXPECT_EQ(label->GetHeight(), LineHeight());
  EXPECT_LT(label->GetWidth(), TextWidth("A much longer caption"));
}

TEST_F(VclLabelTest, WordWrapBreaksAtBlanksAndABlankRunCanPushAWordDown) {
  // AutoSize stays off until wrapping is on; otherwise it would fit the width to the caption and
  // undo the width set here. Once it is back on, only the height follows the text.
  label->SetAutoSize(false);
  label->SetWidth(TextWidth("alpha beta") + 4);
  label->SetWordWrap(true);
  label->SetAutoSize(true);
  const int line = LineHeight();
  struct Case {
    const char* caption;
    int lines;
  };
  const Case cases[] = {
      {"alpha beta", 1},
      {"alpha beta gamma", 2},
      {"alpha                          beta", 2},  // the run of blanks is kept, beta moves
      {"alpha\nbeta", 2},
      {"alphabetagammadeltaepsilon", 1},  // a word wider than the line stands alone
  };
  const int width = label->GetWidth();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    label->SetCaption(k.caption);
    EXPECT_EQ(label->GetHeight(), k.lines * line);
    EXPECT_EQ(label->GetWidth(), width);  // wrapping keeps the width
  }
}

TEST_F(VclLabelTest, OpaqueTransparentAndDisabledLook) {
  form->SetColor(clBtnFace);
  label->SetCaption("Wrapped words in a label");
  label->SetParentColor(false);
  label->SetColor(clYellow);
  auto* wrapped = new TLabel(form);
  wrapped->SetParent(form);
  wrapped->SetBounds(10, 40, 80, 10);
  wrapped->SetWordWrap(true);
  wrapped->SetCaption("Wrapped       words in a label");
  auto* disabled = new TLabel(form);
  disabled->SetParent(form);
  disabled->SetBounds(10, 120, 10, 10);
  // Without a background of its own, the text is painted over the form's colour.
  disabled->SetTransparent(true);
  disabled->SetCaption("Disabled");
  disabled->SetEnabled(false);
  form->Show();
  session.RunUntilIdle();
  session.SavePng("/tmp/lists/label.png");

  const TPoint opaque = label->ClientToScreen(TPoint{label->GetWidth() - 1, 0});
  EXPECT_EQ(session.Pixel(opaque.x, opaque.y), ColorToRGB(clYellow));
  // Disabled text is the shadow grey with a highlight copy; never the plain text colour.
  bool shadow = false, black = false;
  // The scan covers the whole label because the places of the letters are not known: one shadow
  // pixel is enough to pass, and one black pixel fails.
  for (int y = 0; y < disabled->GetHeight(); ++y)
    for (int x = 0; x < disabled->GetWidth(); ++x) {
      const TPoint p = disabled->ClientToScreen(TPoint{x, y});
      const win::COLORREF c = session.Pixel(p.x, p.y);
      shadow = shadow || c == ColorToRGB(clBtnShadow);
      black = black || c == ColorToRGB(clBlack);
    }
  EXPECT_TRUE(shadow);
  EXPECT_FALSE(black);
}

}  // namespace
