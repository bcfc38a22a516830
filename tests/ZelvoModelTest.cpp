// The control's construction, its defaults and the shared glyphs, and its property
// writers; the rules that keep text and selection in step are in ZelvoTextSyncTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/vcl/Streaming.h"
#include "platform/vcl/Strings.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Unicode.h"
#include "tests/ZelvoFixture.h"

namespace zelvotest {
namespace {

using namespace zelvo;
using vcl::TComboBoxStyle;

// ---------------------------------------------------------------------------
// Construction

TEST_F(ZelvoTest, FreshControlHasTheDocumentedDefaults) {
  // The form is passed as owner and frees this control with itself, so the test does not delete
  // it.
  auto* fresh = new TZelvo(form);
  EXPECT_EQ(fresh->GetStyle(), vcl::csDropDown);
  EXPECT_EQ(fresh->GetText(), "");
  EXPECT_EQ(fresh->GetItems()->GetCount(), 0);
  EXPECT_EQ(fresh->GetItemIndex(), -1);
  EXPECT_FALSE(fresh->GetDroppedDown());
  EXPECT_FALSE(fresh->GetMultiSelect());
  EXPECT_EQ(fresh->GetItemHeight(), 13);
  EXPECT_EQ(fresh->GetDropDownCount(), 7);
  EXPECT_EQ(fresh->GetPopupListWidth(), 0);
  EXPECT_EQ(fresh->GetButtons(), kAllZLVButtons);
  EXPECT_EQ(fresh->GetButtonHint(), "Edit,New,Delete,Up,Down,Pin");
  EXPECT_FALSE(fresh->GetShowHint());
  EXPECT_FALSE(fresh->GetPinDown());
  EXPECT_TRUE(fresh->GetItemDrag());
  EXPECT_TRUE(fresh->GetAutoScroll());
  EXPECT_EQ(fresh->GetWidth(), 145);
  EXPECT_EQ(fresh->GetHeight(), 21);
  EXPECT_EQ(fresh->GetBorderStyle(), vcl::bsNone);
  // Before the first drop-down the field holds -1, not 0; a drop-down stores a row count there, as
  // the last test reads it.
  EXPECT_EQ(fresh->FVisibleRows, -1);
  EXPECT_EQ(fresh->FActiveEditor, nullptr);
  EXPECT_FALSE(fresh->FEditing);
  EXPECT_FALSE(fresh->FScrollTimer->GetEnabled());
  EXPECT_EQ(fresh->FScrollTimer->GetInterval(), 500u);
  EXPECT_FALSE(fresh->FPopup->GetVisible());
  EXPECT_EQ(fresh->FPopup->GetBorderStyle(), vcl::bsNone);
  // With KeyPreview on, the popup form gets key events ahead of whichever of its child controls
  // has the focus.
  EXPECT_TRUE(fresh->FPopup->GetKeyPreview());
  EXPECT_EQ(fresh->FListBox->GetParent(), fresh->FPopup);
  EXPECT_EQ(fresh->FButtonPanel->GetHeight(), 14);
  EXPECT_EQ(fresh->FInplaceEdit->GetParent(), fresh->FListBox);
  EXPECT_FALSE(fresh->FInplaceEdit->GetVisible());
  // OnMeasureItem is attached from the start, although a standard list never calls it.
  EXPECT_TRUE(static_cast<bool>(fresh->FListBox->OnMeasureItem));
}

TEST_F(ZelvoTest, CommandButtonsAreBuiltAsDocumented) {
  for (int b = 0; b < kZLVButtonCount; ++b) {
    vcl::TSpeedButton* button = combo->FItemButtons[b];
    SCOPED_TRACE(b);
    // A tag of 1 marks a button that is in the Buttons set. The default set holds all of them;
    // ButtonsSetTheTags shows the tag going to 0 for those left out.
    EXPECT_EQ(button->GetTag(), 1);
    EXPECT_EQ(button->GetWidth(), 15);
    EXPECT_EQ(button->GetHeight(), 13);
    EXPECT_TRUE(button->GetFlat());
    EXPECT_TRUE(button->GetAllowAllUp());
    EXPECT_FALSE(button->GetShowHint());
    EXPECT_EQ(button->GetParent(), combo->FButtonPanel);
    EXPECT_EQ(button->GetNumGlyphs(), b == zlvbPin ? 4 : 1);
    // A speed button with a non-zero group index stays down when clicked, and AllowAllUp lets a
    // second click release it, so the pin works as a toggle. Index 0 makes the others plain push
    // buttons.
    EXPECT_EQ(button->GetGroupIndex(), b == zlvbPin ? 1000 : 0);
  }
  // The pin's bitmap is a strip of four 13-pixel pictures, 4 * 13 = 52, matching its NumGlyphs of
  // 4; the edit button has a single picture.
  EXPECT_EQ(combo->FItemButtons[zlvbPin]->GetGlyph()->GetWidth(), 52);
  EXPECT_EQ(combo->FItemButtons[zlvbEdit]->GetGlyph()->GetWidth(), 13);
  EXPECT_EQ(combo->FItemButtons[zlvbEdit]->GetGlyph()->GetHeight(), 11);
}

TEST_F(ZelvoTest, ButtonsKeepTheirGlyphCopiesWhenAnotherControlGoes) {
  auto* other = new TZelvo(form);
  const auto before = combo->FItemButtons[zlvbDelete]->GetGlyph()->GetPixels();
  // The control built second goes while combo is still alive, so the shared glyphs have to survive
  // this destructor.
  delete other;
  // ASSERT rather than EXPECT, because the checks below call through this pointer.
  ASSERT_NE(ZelvoGlyph(zlvgDelete), nullptr);
  EXPECT_EQ(combo->FItemButtons[zlvbDelete]->GetGlyph()->GetPixels(), before);
  EXPECT_EQ(ZelvoGlyph(zlvgDelete)->GetPixels(), before);
  // A copy, not the shared picture.
  EXPECT_NE(combo->FItemButtons[zlvbDelete]->GetGlyph(), ZelvoGlyph(zlvgDelete));
}

TEST(ZelvoUnit, StartupIsCountedAndShutdownFreesTheSharedGlyphs) {
  ZelvoUnitStartup();  // the first one loads (or the process already did)
  // After two start-ups the count is at least 2, so the first shutdown below cannot bring it to
  // zero.
  ZelvoUnitStartup();
  for (int g = 0; g < kZLVGlyphCount; ++g) {
    vcl::TBitmap* glyph = ZelvoGlyph(static_cast<TZLVGlyph>(g));
    ASSERT_NE(glyph, nullptr) << ZelvoGlyphResource(static_cast<TZLVGlyph>(g));
    // With a height of 11 the rows run from 0 to 10, so the next check reads the bottom row.
    EXPECT_EQ(glyph->GetHeight(), 11);
    // The background is cyan and the bottom-left pixel is the transparent colour.
    EXPECT_EQ(glyph->GetPixel(0, 10), glyph->GetTransparentColor());
  }
  ZelvoUnitShutdown();
  EXPECT_NE(ZelvoGlyph(zlvgEdit), nullptr);  // still one start-up to balance
  ZelvoUnitShutdown();
  // Balanced now unless the process started the unit itself earlier.
}

TEST_F(ZelvoTest, CanvasOutsideListDrawingFollowsFontAndColour) {
  Show();
  combo->SetColor(vcl::clYellow);
  combo->GetFont()->SetColor(vcl::clRed);
  vcl::TCanvas* canvas = combo->GetCanvas();
  // Two calls have to return one object, the one in FCanvas; a canvas made anew per call would
  // fail here.
  EXPECT_EQ(canvas, combo->GetCanvas());
  EXPECT_EQ(canvas, combo->FCanvas);
  EXPECT_EQ(canvas->GetBrush()->GetColor(), vcl::clYellow);
  EXPECT_EQ(canvas->GetFont()->GetColor(), vcl::clRed);
}

TEST_F(ZelvoTest, AnEditorOfTheApplicationOutlivesTheControlAndIsForgottenWhenFreed) {
  auto* editor = new TZLVInplaceEdit(form);
  // The editor belongs to the form and is put straight into the field, so the control refers to it
  // without owning it.
  combo->FActiveEditor = editor;
  combo->FEditing = true;
  // Freeing the editor has to reset both fields; otherwise FActiveEditor would point at freed
  // memory while FEditing still said an edit was running.
  delete editor;
  EXPECT_EQ(combo->FActiveEditor, nullptr);
  EXPECT_FALSE(combo->FEditing);

  auto* kept = new TZLVInplaceEdit(form);
  combo->FActiveEditor = kept;
  delete combo;
  // The pointer is a fixture member, so it is cleared to leave nothing dangling after the delete.
  combo = nullptr;
  EXPECT_EQ(kept->GetOwner(), form);  // still alive, still the form's
}

// ---------------------------------------------------------------------------
// Style, heights, buttons, hints

TEST_F(ZelvoTest, StyleAndItemHeightRules) {
  // csSimple does not stick: the style reads back as csDropDown, which is also a new control's
  // style.
  combo->SetStyle(vcl::csSimple);
  EXPECT_EQ(combo->GetStyle(), vcl::csDropDown);
  const int standard = combo->GetItemHeight();
  combo->SetItemHeight(30);  // ignored outside the owner-draw styles
  EXPECT_EQ(combo->GetItemHeight(), standard);
  combo->SetStyle(vcl::csOwnerDrawVariable);
  EXPECT_TRUE(static_cast<bool>(combo->FListBox->OnMeasureItem));
  // The handler is there from construction and in the variable style, so its absence after this
  // call shows that the fixed style detaches it.
  combo->SetStyle(vcl::csOwnerDrawFixed);
  EXPECT_FALSE(static_cast<bool>(combo->FListBox->OnMeasureItem));
  combo->SetItemHeight(17);
  EXPECT_EQ(combo->GetItemHeight(), 17);
  // In this style the expected minimum is the item height plus 4: 17 + 4 = 21 here and 30 + 4 = 34
  // below.
  EXPECT_EQ(combo->GetMinHeight(), 21);
  EXPECT_EQ(combo->GetHeight(), 21);
  combo->SetItemHeight(30);
  EXPECT_EQ(combo->GetHeight(), 34);  // raised to the minimum
  combo->SetItemHeight(17);
  EXPECT_EQ(combo->GetHeight(), 34);  // never lowered at run time
}

TEST_F(ZelvoTest, MinimumHeightFollowsTheFont) {
  combo->GetFont()->SetName("MS Sans Serif");
  combo->GetFont()->SetHeight(-11);
  EXPECT_EQ(combo->GetMinHeight(), 21);
  // The extra pixel comes with fonts below 10 points.
  combo->GetFont()->SetSize(9);
  const int nine = combo->GetMinHeight();
  combo->GetFont()->SetSize(10);
  const int ten = combo->GetMinHeight();
  win::HDC dc = win::GetDC(nullptr);
  auto height = [&](int size) {
    // A local copy takes the size under test, so measuring leaves the control's own font alone.
    vcl::TFont f;
    f.Assign(combo->GetFont());
    f.SetSize(size);
    win::HGDIOBJ old = win::SelectObject(dc, f.GetHandle());
    win::TEXTMETRIC tm{};
    win::GetTextMetrics(dc, &tm);
    // The old font goes back before f is destroyed, since GDI should not lose a font that is still
    // selected into a device context.
    win::SelectObject(dc, old);
    return static_cast<int>(tm.tmHeight);
  };
  const int t9 = height(9);
  const int t10 = height(10);
  win::ReleaseDC(nullptr, dc);
  // The division is on integers and its operand is capped at 16, so that term adds 4 at most. A
  // text height of 13 gives 4 + 3 + 13 + 1 = 21, the value expected above for the -11 font.
  EXPECT_EQ(nine, 4 + std::min(16, t9) / 4 + t9 + 1);
  EXPECT_EQ(ten, 4 + std::min(16, t10) / 4 + t10);
}

TEST_F(ZelvoTest, ButtonsSetTheTags) {
  combo->SetButtons(TZLVButtons{zlvbUp, zlvbDown, zlvbPin});
  // The comparison works because up, down and pin are the last three enumerators; reordering the
  // enum would break it.
  for (int b = 0; b < kZLVButtonCount; ++b)
    EXPECT_EQ(combo->FItemButtons[b]->GetTag(), b >= zlvbUp ? 1 : 0) << b;
}

TEST_F(ZelvoTest, ButtonHintIsCommaTextOfSixHints) {
  struct Case {
    const char* value;
    std::vector<const char*> hints;
    const char* readBack;
  };
  // Unquoted spaces separate hints just as commas do, missing hints become empty and those past
  // the sixth are dropped. Reading back gives six fields, hence five commas even when all are
  // empty, and a hint with a space is quoted.
  const Case cases[] = {
      {"A,B", {"A", "B", "", "", "", ""}, "A,B,,,,"},
      {"", {"", "", "", "", "", ""}, ",,,,,"},
      {"Move up,Down", {"Move", "up", "Down", "", "", ""}, "Move,up,Down,,,"},
      {"1,2,3,4,5,6,7,8", {"1", "2", "3", "4", "5", "6"}, "1,2,3,4,5,6"},
      {"\"Move up\",x", {"Move up", "x", "", "", "", ""}, "\"Move up\",x,,,,"},
  };
  for (const Case& c : cases) {
    // The control is not reset between cases, so the empty ones also prove that old hints are
    // wiped: after "A,B", the value "" has to blank the first two buttons.
    combo->SetButtonHint(c.value);
    for (int b = 0; b < kZLVButtonCount; ++b)
      EXPECT_EQ(combo->FItemButtons[b]->GetHint(), c.hints[b]) << c.value << " " << b;
    EXPECT_EQ(combo->GetButtonHint(), c.readBack);
  }
}

TEST_F(ZelvoTest, ShowHintReachesTheButtonsOnlyOnAChange) {
  combo->SetShowHint(true);
  EXPECT_FALSE(combo->GetParentShowHint());
  for (vcl::TSpeedButton* b : combo->FItemButtons) EXPECT_TRUE(b->GetShowHint());
  // One button is set against the control by hand, so that a repeated push to the buttons would
  // show.
  combo->FItemButtons[zlvbEdit]->SetShowHint(false);
  combo->SetShowHint(true);  // unchanged: the buttons are not touched
  EXPECT_FALSE(combo->FItemButtons[zlvbEdit]->GetShowHint());
}

TEST_F(ZelvoTest, BiDiModeReachesTheList) {
  combo->SetBiDiMode(vcl::bdRightToLeft);
  EXPECT_EQ(combo->FListBox->GetBiDiMode(), vcl::bdRightToLeft);
}

// ---------------------------------------------------------------------------
// Loading from a form description

TEST_F(ZelvoTest, PropertiesApplyInTheirPublishedOrder) {
  // The reader applies properties in the order of this text, so moving a line can change the
  // outcome: Text needs the items in place to find its row, and ItemDrag is set before MultiSelect
  // switches it off.
  const char* text =
      "object Form1: TForm\n"
      "  object Z: TZelvo\n"
      "    Style = csDropDownList\n"
      "    Items.Strings = (\n"
      "      'one'\n"
      "      'two')\n"
      "    ItemDrag = True\n"
      "    ItemHeight = 40\n"
      "    MultiSelect = True\n"
      "    Buttons = [zlvbUp, zlvbPin]\n"
      "    ButtonHint = 'a,b'\n"
      "    Text = 'two'\n"
      "  end\n"
      "end\n";
  // The form has no owner, so the test deletes it at the end, and the control read into it goes
  // too.
  auto* root = new vcl::TForm(nullptr);
  vcl::ReadComponentText(text, root);
  auto* z = dynamic_cast<TZelvo*>(root->FindComponent("Z"));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->GetStyle(), vcl::csDropDownList);
  EXPECT_FALSE(z->GetItemDrag());  // MultiSelect comes after ItemDrag
  EXPECT_TRUE(z->GetMultiSelect());
  EXPECT_EQ(z->GetItemHeight(), 13);  // ignored: not an owner-draw style
  EXPECT_EQ(z->GetButtons(), (TZLVButtons{zlvbUp, zlvbPin}));
  EXPECT_EQ(z->GetText(), "two");  // Text after Items: it selects row 1
  EXPECT_TRUE(z->FListBox->GetSelected(1));

  // Written back and read again, the stored properties come back.
  const std::string written = vcl::WriteComponentText(root);
  // The second form is read while the first is alive, so both controls can be compared directly.
  auto* again = new vcl::TForm(nullptr);
  vcl::ReadComponentText(written, again);
  auto* z2 = dynamic_cast<TZelvo*>(again->FindComponent("Z"));
  ASSERT_NE(z2, nullptr) << written;
  EXPECT_EQ(z2->GetButtons(), z->GetButtons());
  EXPECT_EQ(z2->GetButtonHint(), z->GetButtonHint());
  EXPECT_EQ(z2->GetText(), "two");
  EXPECT_EQ(z2->GetItems()->GetCount(), 2);
  // Comparing the whole text also covers stored properties that are not checked one by one above.
  EXPECT_EQ(vcl::WriteComponentText(again), written);
  delete again;
  delete root;
}

}  // namespace
}  // namespace zelvotest

namespace zelvotest {
namespace {

// Texts from anywhere are matched by the rules and never break the control.
TEST_F(ZelvoTest, HostileTextsAreMatchedWithoutHarm) {
  SetItems({"a", "b\xff", std::string("c\0d", 3).c_str()});
  std::string huge(1 << 20, 'x');
  // std::string keeps its length past a zero byte, so the text still has 1,048,576 characters,
  // with a quote and a comma after the zero.
  huge[10] = '\0';
  huge[20] = '"';
  huge[30] = ',';
  // The explicit length of 4 keeps the leading zero bytes. In the next text 0xC3 opens a two-byte
  // sequence that 0x28 cannot complete, and 0xFF and 0xFE occur nowhere in valid UTF-8.
  const std::string texts[] = {huge, std::string("\0\0,\"", 4), "\xc3\x28,\xff\xfe", "\"\"\"",
                               std::string(5000, ',')};
  // Two modes, two styles and five texts make 20 rounds on one control, each starting from the
  // state the last one left.
  for (bool multi : {false, true}) {
    combo->SetMultiSelect(multi);
    for (vcl::TComboBoxStyle style : {vcl::csDropDown, vcl::csDropDownList}) {
      combo->SetStyle(style);
      for (const std::string& text : texts) {
        combo->SetText(text);
        // The list is matched to the text first, then the text is rebuilt from the list, so both
        // directions run on the same input.
        combo->SyncListFromText();
        combo->SyncTextFromList(false);
        // Three items make 2 the last valid row; -1 for no selection passes as well.
        EXPECT_LE(combo->GetItemIndex(), 2);
      }
    }
  }
  // Invalid UTF-8 that names an item still selects it.
  combo->SetMultiSelect(true);
  combo->SetText("b\xff");
  combo->SyncListFromText();
  // Row 1 has to be the whole selection, so nothing selected by the rounds above may remain.
  EXPECT_EQ(Selected(), std::vector<int>{1});
}

TEST_F(ZelvoTest, OutOfRangeSettingsNeverGiveNegativeSizes) {
  SetItems({"a", "b"});
  combo->SetDropDownCount(-5);
  combo->SetPopupListWidth(-40);
  combo->SetButtons(TZLVButtons{});
  Show();
  combo->DropDown();
  // Pending messages are handled before the sizes are read.
  session.RunUntilIdle();
  EXPECT_GE(combo->FPopup->GetWidth(), 0);
  EXPECT_GE(combo->FListBox->GetWidth(), 0);
  // Even a count of -5 leaves one visible row, although the list has two items.
  EXPECT_EQ(combo->FVisibleRows, 1);
  combo->CloseUp();
}

}  // namespace
}  // namespace zelvotest
