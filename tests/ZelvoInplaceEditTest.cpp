// The in-place item editor, driven as a user drives it: a pinned popup, the bar's Edit
// button, typing, Enter and Escape, clicks elsewhere; and the editing protocol with the
// application's events and its own editors.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/Win.h"
#include "tests/ZelvoBarFixture.h"

namespace zelvotest {
namespace {

using namespace zelvo;

// Adds nothing to ZelvoBarTest; the empty class only groups these tests under their own name. The
// combo, the session and the helpers used below come with the shared fixture, so a change there
// reaches each test here.
class ZelvoEditTest : public ZelvoBarTest {};

// An editor that counts how often it is detached.
class CountingEditor : public TZLVInplaceEdit {
 public:
  using TZLVInplaceEdit::TZLVInplaceEdit;
  // Still calls the base, because the editor must really let go of its control; the counter only
  // watches. It is raised before that call, so a Detach entered again from inside the base would
  // be counted too.
  void Detach() override {
    ++detaches;
    TZLVInplaceEdit::Detach();
  }
  int detaches = 0;
};

// ---------------------------------------------------------------------------
// The editor itself

TEST_F(ZelvoEditTest, EditorIsABorderlessMultiLineEditWithItsOwnMargins) {
  TZLVInplaceEdit* editor = combo->FInplaceEdit;
  // These properties are read before Show, so they are what the control's constructor leaves
  // behind: an editor that belongs to no combo and holds no object until an edit starts.
  EXPECT_FALSE(editor->GetParentCtl3D());
  EXPECT_FALSE(editor->GetCtl3D());
  EXPECT_FALSE(editor->GetTabStop());
  EXPECT_EQ(editor->GetBorderStyle(), vcl::bsNone);
  EXPECT_EQ(editor->FOwnerCombo, nullptr);
  EXPECT_EQ(editor->FTextObject, nullptr);
  Show();
  editor->SetBounds(0, 0, 120, 15);
  // The style is read from the window itself, not from the properties, because multi-line and
  // clip-children are window style bits. The handle has to exist for that, hence Show before it.
  const auto style = static_cast<win::DWORD>(win::GetWindowLongPtr(editor->GetHandle(), win::GWL_STYLE));
  EXPECT_EQ(style & win::ES_MULTILINE, static_cast<win::DWORD>(win::ES_MULTILINE));
  EXPECT_EQ(style & win::WS_CLIPCHILDREN, static_cast<win::DWORD>(win::WS_CLIPCHILDREN));
  editor->SetBounds(0, 0, 90, 17);  // a size change sets the rectangle again
  win::RECT r{};
  win::SendMessage(editor->GetHandle(), win::EM_GETRECT, 0, reinterpret_cast<win::LPARAM>(&r));
  // The rectangle is inset by 3 on the left only and reaches one pixel below the client area. With
  // no border the client width equals the width just set, so right is 90, and a client height of
  // 17 gives a bottom of 18.
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, editor->GetClientWidth());
  EXPECT_EQ(r.bottom, editor->GetClientHeight() + 1);
  EXPECT_EQ(r.right, 90);
}

TEST_F(ZelvoEditTest, EditOpensTheEditorOverTheRowWithTheControlsLook) {
  combo->SetColor(vcl::clInfoBk);
  combo->GetFont()->SetColor(vcl::clNavy);
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  // The object is attached after the popup is open, so the edit has to read it from the item when
  // the button is clicked. It then travels in FTextObject beside the text.
  combo->GetItems()->PutObject(1, &objB);
  ASSERT_EQ(combo->GetItemIndex(), 1);
  ClickBar(zlvbEdit);
  ExpectPresented(Editor(), 1, "Banana");
  EXPECT_EQ(Editor(), combo->FInplaceEdit);
  EXPECT_EQ(Editor()->FTextObject, &objB);
  EXPECT_EQ(Editor()->GetColor(), vcl::clInfoBk);
  EXPECT_EQ(Editor()->GetFont()->GetColor(), vcl::clNavy);
  session.SavePng("/tmp/zelvo-inplace-editor.png");
}

// ---------------------------------------------------------------------------
// Ending an edit

TEST_F(ZelvoEditTest, EnterCommitsThroughOnModifiedItem) {
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  combo->GetItems()->PutObject(1, &objB);
  WatchModified(true);
  ClickBar(zlvbEdit);
  Type("Blueberry");
  Key(win::VK_RETURN);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(modifiedText, "Blueberry");
  EXPECT_EQ(modifiedObject, &objB);
  EXPECT_EQ(combo->GetItems()->Get(1), "Blueberry");
  // Typing replaces the text only. The object the item had before the edit must come back from the
  // commit unchanged, and the item is overwritten in place, so the count stays 3.
  EXPECT_EQ(combo->GetItems()->GetObject(1), &objB);
  EXPECT_EQ(combo->GetItems()->GetCount(), 3);
  EXPECT_EQ(combo->GetItemIndex(), 1);
  EXPECT_EQ(combo->GetText(), "Blueberry");
  EXPECT_TRUE(combo->GetDroppedDown());  // Enter went to the editor, not the popup
  ExpectEnded(combo->FInplaceEdit);
}

TEST_F(ZelvoEditTest, OnModifiedItemMayRewriteOrVetoTheCommit) {
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  // Text and TextObject are passed by reference, and what the handler leaves in them is what gets
  // written. The typed "x" therefore appears nowhere, neither in the item nor in the control's
  // text.
  combo->OnModifiedItem = [this](vcl::TObject*, std::string& Text, vcl::TObject*& TextObject,
                                 bool&) {
    Text = "Mango";
    TextObject = &objC;
  };
  ClickBar(zlvbEdit);
  Type("x");
  Key(win::VK_RETURN);
  EXPECT_EQ(combo->GetItems()->Get(1), "Mango");
  EXPECT_EQ(combo->GetItems()->GetObject(1), &objC);
  EXPECT_EQ(combo->GetText(), "Mango");

  // Replaces the rewriting handler by one that counts and refuses. The commit above went through
  // the lambda, which does not count, so modified is 1 after the second Enter. A refused commit
  // ends the edit all the same and leaves "Mango" with objC.
  WatchModified(false);
  ClickBar(zlvbEdit);
  Type("Kiwi");
  Key(win::VK_RETURN);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(combo->GetItems()->Get(1), "Mango");
  EXPECT_EQ(combo->GetItems()->GetObject(1), &objC);
  EXPECT_EQ(combo->GetText(), "Mango");
  ExpectEnded(combo->FInplaceEdit);
}

TEST_F(ZelvoEditTest, AHandlerThatTakesTheFocusStillDecidesTheCommit) {
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  combo->OnModifiedItem = [this](vcl::TObject*, std::string&, vcl::TObject*&, bool&) {
    // Losing the focus normally cancels an edit. Here it happens in the middle of a commit, so the
    // commit must not depend on the edit still running when the handler returns, or "Blueberry"
    // would be lost.
    combo->FButtonPanel->SetFocus();  // as a message box would
    EXPECT_FALSE(combo->FEditing);
  };
  ClickBar(zlvbEdit);
  Type("Blueberry");
  Key(win::VK_RETURN);
  EXPECT_EQ(combo->GetItems()->Get(1), "Blueberry");
  EXPECT_EQ(combo->GetText(), "Blueberry");
  ExpectEnded(combo->FInplaceEdit);
}

TEST_F(ZelvoEditTest, CommitWithoutACurrentRowWritesNothing) {
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  WatchModified(true);
  ClickBar(zlvbEdit);
  Type("Blueberry");
  // Takes the current row away while the editor is open. Enter then has no item to write to: the
  // handler is not asked, "Banana" stays, and the edit still ends.
  combo->FListBox->SetItemIndex(-1);
  Key(win::VK_RETURN);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(combo->GetItems()->Get(1), "Banana");
  ExpectEnded(combo->FInplaceEdit);
}

TEST_F(ZelvoEditTest, EscapeAndAPressOnAnotherRowCancel) {
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "press on another row");
    OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
    WatchModified(true);
    ClickBar(zlvbEdit);
    Type("Blueberry");
    if (escape) {
      Key(win::VK_ESCAPE);
      EXPECT_TRUE(combo->GetDroppedDown());  // Escape went to the editor, not the popup
    } else {
      // The press moves the focus away, which alone ends the edit.
      const win::POINT p = RowPoint(2);
      auto& robot = session.GetRobot();
      robot.MoveTo(p.x, p.y);
      robot.Press();
      robot.Then([&] { EXPECT_FALSE(combo->FEditing); });
      robot.Release();
      session.RunUntilIdle();
    }
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(combo->GetItems()->Get(1), "Banana");
    ExpectEnded(combo->FInplaceEdit);
    // The second pass opens the popup afresh and expects a count of 0 again, so both are reset
    // here.
    combo->CloseUp();
    modified = 0;
  }
}

TEST_F(ZelvoEditTest, WithoutCloseOnDeactivateEscapeAndFocusLossLeaveTheEditRunning) {
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  WatchModified(true);
  ClickBar(zlvbEdit);
  TZLVInplaceEdit* editor = Editor();
  // The editor passes this setting on to the control it is attached to, as the next check shows,
  // so it is made only after the edit has started.
  editor->SetCloseOnDeactivate(false);
  EXPECT_FALSE(combo->FCloseOnDeactivate);
  Type("Blue");
  Key(win::VK_ESCAPE);
  EXPECT_TRUE(Editing(editor));
  EXPECT_TRUE(combo->GetDroppedDown());

  const win::POINT p = RowPoint(2);
  auto& robot = session.GetRobot();
  robot.MoveTo(p.x, p.y);
  robot.Press();
  robot.Then([&] {
    // The first check proves that the press really took the focus away. Without it the second
    // would also pass if nothing had happened.
    EXPECT_NE(win::GetFocus(), editor->GetHandle());
    EXPECT_TRUE(Editing(editor));
  });
  robot.Release();  // a release in the list ends any edit
  session.RunUntilIdle();
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(combo->GetItems()->Get(1), "Banana");
  ExpectEnded(editor);
  // Detached, the editor has no control whose flag it could set.
  editor->SetCloseOnDeactivate(true);
  EXPECT_FALSE(combo->FCloseOnDeactivate);
}

TEST_F(ZelvoEditTest, EditButtonTogglesTheEditWithoutWriting) {
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  WatchModified(true);
  ClickBar(zlvbEdit);
  Type("Blue");
  ClickBar(zlvbEdit);
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(combo->GetItems()->Get(1), "Banana");
  ExpectEnded(combo->FInplaceEdit);
  // The third click starts a new edit from the item, so the editor shows "Banana" and not the
  // abandoned "Blue".
  ClickBar(zlvbEdit);
  ExpectPresented(Editor(), 1, "Banana");
}

TEST_F(ZelvoEditTest, ClosingThePopupWhileEditingWritesNothing) {
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  WatchModified(true);
  ClickBar(zlvbEdit);
  Type("Blue");
  combo->CloseUp();
  session.RunUntilIdle();
  EXPECT_FALSE(combo->GetDroppedDown());
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(combo->GetItems()->Get(1), "Banana");
  EXPECT_EQ(combo->GetText(), "Banana");
  ExpectEnded(combo->FInplaceEdit);
}

TEST_F(ZelvoEditTest, EndEditSurvivesTheCancelItsOwnHideCauses) {
  // Owned by the form, which destroys it, so the test does not delete it.
  auto* editor = new CountingEditor(form);
  combo->OnEditItem = [&](vcl::TObject*, std::string&, vcl::TObject*&,
                          TZLVInplaceEdit*& InplaceEditor, bool&) { InplaceEditor = editor; };
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  ClickBar(zlvbEdit);
  ASSERT_EQ(win::GetFocus(), editor->GetHandle());
  combo->EndEdit();  // the hide takes the focus, the editor cancels, EndEdit re-enters
  ExpectEnded(editor);
  // Exactly one Detach, although EndEdit is entered twice. The further EndEdit below finds no edit
  // running and must not detach again.
  EXPECT_EQ(editor->detaches, 1);
  EXPECT_NE(win::GetFocus(), editor->GetHandle());
  combo->EndEdit();
  EXPECT_EQ(editor->detaches, 1);
  session.RunUntilIdle();
  EXPECT_TRUE(combo->GetDroppedDown());
}

// ---------------------------------------------------------------------------
// OnEditItem

TEST_F(ZelvoEditTest, OnEditItemVetoShowsNoEditor) {
  int asked = 0;
  combo->OnEditItem = [&](vcl::TObject* Sender, std::string& Text, vcl::TObject*& TextObject,
                          TZLVInplaceEdit*& InplaceEditor, bool& Enabled) {
    // The handler sees the item's own text and object, the built-in editor and Enabled as true, so
    // one that changes nothing accepts a normal edit. Clearing Enabled stops the edit before any
    // editor is shown.
    ++asked;
    EXPECT_EQ(Sender, combo);
    EXPECT_EQ(Text, "Banana");
    EXPECT_EQ(TextObject, &objB);
    EXPECT_EQ(InplaceEditor, combo->FInplaceEdit);
    EXPECT_TRUE(Enabled);
    Enabled = false;
  };
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  combo->GetItems()->PutObject(1, &objB);
  ClickBar(zlvbEdit);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(combo->FEditing);
  EXPECT_FALSE(combo->FInplaceEdit->GetVisible());
  combo->EndEdit();
  EXPECT_FALSE(combo->FEditing);
  EXPECT_FALSE(combo->FInplaceEdit->GetVisible());
  EXPECT_TRUE(combo->GetDroppedDown());
}

TEST_F(ZelvoEditTest, OnEditItemChangesTheStartingTextAndObject) {
  combo->OnEditItem = [this](vcl::TObject*, std::string& Text, vcl::TObject*& TextObject,
                             TZLVInplaceEdit*&, bool&) {
    Text = "Banana split";
    TextObject = &objC;
  };
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  combo->GetItems()->PutObject(1, &objB);
  WatchModified(true);
  ClickBar(zlvbEdit);
  ExpectPresented(Editor(), 1, "Banana split");
  // Enter without typing: the commit takes the text and object the edit started with, as changed
  // by the handler, and not those still stored in the item.
  Key(win::VK_RETURN);
  EXPECT_EQ(modifiedText, "Banana split");
  EXPECT_EQ(modifiedObject, &objC);
  EXPECT_EQ(combo->GetItems()->GetObject(1), &objC);
}

TEST_F(ZelvoEditTest, ReplacementEditorKeepsItsLookAndIsForgottenWhenDestroyed) {
  auto* mine = new TZLVInplaceEdit(form);
  mine->SetColor(vcl::clAqua);
  mine->GetFont()->SetColor(vcl::clMaroon);
  combo->SetColor(vcl::clInfoBk);
  combo->GetFont()->SetColor(vcl::clNavy);
  combo->OnEditItem = [&](vcl::TObject*, std::string&, vcl::TObject*&,
                          TZLVInplaceEdit*& InplaceEditor, bool&) { InplaceEditor = mine; };
  OpenPinned({"Apple", "Banana", "Cherry"}, "Cherry");
  ClickBar(zlvbEdit);
  EXPECT_EQ(Editor(), mine);
  ExpectPresented(mine, 2, "Cherry");
  EXPECT_FALSE(combo->FInplaceEdit->GetVisible());
  // A replacement editor keeps its own colours. The control's colours go to the built-in editor
  // only, even though that one stays hidden during this edit.
  EXPECT_EQ(mine->GetColor(), vcl::clAqua);
  EXPECT_EQ(mine->GetFont()->GetColor(), vcl::clMaroon);
  EXPECT_EQ(combo->FInplaceEdit->GetColor(), vcl::clInfoBk);
  EXPECT_EQ(combo->FInplaceEdit->GetFont()->GetColor(), vcl::clNavy);

  // Deleted in the middle of an edit. The control must drop its pointer and its editing state, or
  // the EndEdit that follows would use a destroyed object.
  delete mine;
  EXPECT_EQ(combo->FActiveEditor, nullptr);
  EXPECT_FALSE(combo->FEditing);
  combo->EndEdit();
  // The handler would hand out the deleted editor again, so it is removed before the next click.
  combo->OnEditItem = nullptr;
  ClickBar(zlvbEdit);
  EXPECT_EQ(Editor(), combo->FInplaceEdit);
  ExpectPresented(Editor(), 2, "Cherry");
}

TEST_F(ZelvoEditTest, TwoControlsShareOneReplacementEditor) {
  auto* shared = new TZLVInplaceEdit(form);
  auto* second = new TZelvo(form);
  second->SetParent(form);
  second->SetBounds(200, 10, 145, 21);
  second->SetPinDown(true);
  second->GetItems()->Add("One");
  second->GetItems()->Add("Two");
  second->SetText("Two");
  auto handOut = [&](vcl::TObject*, std::string&, vcl::TObject*&,
                     TZLVInplaceEdit*& InplaceEditor, bool&) { InplaceEditor = shared; };
  combo->OnEditItem = handOut;
  second->OnEditItem = handOut;

  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  ClickBar(zlvbEdit);
  Type("Blueberry");
  Key(win::VK_RETURN);
  EXPECT_EQ(combo->GetItems()->Get(1), "Blueberry");
  combo->CloseUp();

  second->DropDown();
  session.RunUntilIdle();
  // The second control's bar is clicked through the robot directly, at a point inside the button
  // converted to screen coordinates.
  vcl::TSpeedButton* edit = second->FItemButtons[zlvbEdit];
  const vcl::TPoint p = edit->ClientToScreen(vcl::TPoint{7, 6});
  session.GetRobot().Click(p.x, p.y);
  session.RunUntilIdle();
  ASSERT_TRUE(second->FEditing);
  // The editor last sat in the first control's list. Starting an edit here has to move it to this
  // list and make this control its owner, or Enter would write "Three" to the wrong items.
  EXPECT_EQ(shared->GetParent(), second->FListBox);
  EXPECT_EQ(shared->FOwnerCombo, second);
  EXPECT_EQ(shared->GetText(), "Two");
  Type("Three");
  Key(win::VK_RETURN);
  EXPECT_EQ(second->GetItems()->Get(1), "Three");
  EXPECT_EQ(combo->GetItems()->Get(1), "Blueberry");
  EXPECT_FALSE(second->FEditing);
  second->CloseUp();

  delete shared;  // both controls forget it
  EXPECT_EQ(combo->FActiveEditor, nullptr);
  EXPECT_EQ(second->FActiveEditor, nullptr);
}

// ---------------------------------------------------------------------------
// Empty items and names

TEST_F(ZelvoEditTest, AnEmptyItemStartsAnEmptyEditorAlsoTheFirstTime) {
  // A component already named as the editor might once have been renamed blocks nothing.
  auto* namesake = new vcl::TComponent(combo);
  namesake->SetName("ABCD");
  OpenPinned({"Apple", "", "Cherry"});
  // The empty item is made current by a click on its row, since OpenPinned is given no text to
  // start from.
  ClickRow(1);
  ASSERT_EQ(combo->GetItemIndex(), 1);
  WatchModified(true);
  ClickBar(zlvbEdit);
  ExpectPresented(Editor(), 1, "");
  Type("Banana");
  Key(win::VK_RETURN);
  EXPECT_EQ(combo->GetItems()->Get(1), "Banana");
  EXPECT_EQ(modified, 1);
}

}  // namespace
}  // namespace zelvotest
