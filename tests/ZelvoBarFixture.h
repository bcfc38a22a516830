// A pinned popup with all buttons opened through the drop button, and helpers that click
// the bar, the rows and the keys as a user does, for the editor's and the commands' tests.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/win/Win.h"
#include "tests/ZelvoFixture.h"

namespace zelvotest {

// A pinned popup with all buttons, opened with the drop button, and the bar at hand.
class ZelvoBarTest : public ZelvoTest {
 protected:
  void OpenPinned(std::initializer_list<const char*> items, const char* text = "") {
    OpenPinned(std::vector<std::string>(items.begin(), items.end()), text);
  }
  void OpenPinned(const std::vector<std::string>& items, const char* text = "") {
    combo->GetItems()->Clear();
    for (const std::string& s : items) combo->GetItems()->Add(s);
    combo->SetPinDown(true);
    combo->SetText(text);
    Show();
    const win::POINT p = ButtonCentre();
    session.GetRobot().MoveTo(p.x, p.y);
    session.GetRobot().Press();
    session.GetRobot().Release();
    session.RunUntilIdle();
    ASSERT_TRUE(combo->GetDroppedDown());
  }
  win::POINT BarPoint(zelvo::TZLVButton b) { return CentreOf(combo->FItemButtons[b]); }
  void ClickBar(zelvo::TZLVButton b) {
    const win::POINT p = BarPoint(b);
    session.GetRobot().Click(p.x, p.y);
    session.RunUntilIdle();
  }
  void ClickRow(int row) {
    const win::POINT p = RowPoint(row);
    session.GetRobot().Click(p.x, p.y);
    session.RunUntilIdle();
  }
  void Key(win::UINT vk) {
    session.GetRobot().Key(vk);
    session.RunUntilIdle();
  }
  void Type(const char* s) {
    session.GetRobot().Type(s);
    session.RunUntilIdle();
  }
  zelvo::TZLVInplaceEdit* Editor() { return combo->FActiveEditor; }
  bool Editing(zelvo::TZLVInplaceEdit* editor) {
    return combo->FEditing && editor->GetVisible() && editor->FOwnerCombo == combo;
  }
  // The editor shows the text all selected, holds the focus and covers the row.
  void ExpectPresented(zelvo::TZLVInplaceEdit* editor, int row, const std::string& text) {
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Editing(editor));
    EXPECT_EQ(editor->GetParent(), combo->FListBox);
    EXPECT_EQ(editor->GetBoundsRect(), combo->FListBox->ItemRect(row));
    EXPECT_EQ(editor->GetText(), text);
    EXPECT_EQ(editor->GetSelStart(), 0);
    EXPECT_EQ(editor->GetSelLength(), static_cast<int>(text.size()));
    EXPECT_EQ(win::GetFocus(), editor->GetHandle());
  }
  void ExpectEnded(zelvo::TZLVInplaceEdit* editor) {
    EXPECT_FALSE(combo->FEditing);
    EXPECT_FALSE(editor->GetVisible());
    EXPECT_EQ(editor->FOwnerCombo, nullptr);
    EXPECT_FALSE(static_cast<bool>(editor->FOnFinish));
  }
  // Records OnModifiedItem and optionally vetoes it.
  void WatchModified(bool allow) {
    combo->OnModifiedItem = [this, allow](vcl::TObject* Sender, std::string& Text,
                                          vcl::TObject*& TextObject, bool& Enabled) {
      EXPECT_EQ(Sender, combo);
      EXPECT_TRUE(Enabled);
      ++modified;
      modifiedText = Text;
      modifiedObject = TextObject;
      Enabled = allow;
    };
  }

  int modified = 0;
  std::string modifiedText;
  vcl::TObject* modifiedObject = nullptr;
  vcl::TObject objA, objB, objC;
};

}  // namespace zelvotest
