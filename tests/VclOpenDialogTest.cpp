/*
 * Drives the open dialog from start to finish with scripted mouse and keyboard input and compares
 * the list rows, the folder label and the chosen file name with a small folder tree made on disk.
 * Execute blocks in a modal loop, so a test queues robot steps first and then calls Execute, which
 * plays them. Steps that depend on what the dialog shows go into Then callbacks, which look up the
 * active form's controls afresh at that moment. A callback may queue further steps, and that
 * nesting lets a test follow one folder change after another. Filter parsing, mask matching and
 * reading from a form description are tested without showing a dialog.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/vcl/Button.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Streaming.h"
#include "platform/win/headless/HeadlessSession.h"

using namespace vcl;
using namespace win;
namespace fs = std::filesystem;

namespace {

// A throw-away folder tree:
//   a.txt  b.log  .hidden  sub/c.txt  sub/deeper/  Zeta/
class TempTree {
 public:
  TempTree() {
    static int serial = 0;
    // The process id keeps parallel test runs apart, and the counter keeps trees within one
    // process apart: the first tree ends in "-1", the next in "-2". The case loops rely on this,
    // as they build a new tree on each pass.
    Root = fs::temp_directory_path() /
           ("zelvo-open-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::create_directories(Root / "sub" / "deeper");
    fs::create_directories(Root / "Zeta");
    // The folders must exist by now, because an ofstream creates a file but not its parent folder.
    // Each temporary stream is closed at the end of its statement, so the files are complete
    // before a dialog lists them.
    for (const char* f : {"a.txt", "b.log", ".hidden", "sub/c.txt"}) std::ofstream(Root / f) << "x";
  }
  ~TempTree() {
    // The error_code overload reports a failed removal without throwing, which matters in a
    // destructor.
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
  std::string Path(const char* rel) const { return (Root / rel).string(); }
  fs::path Root;
};

// The parts of the open dialog now showing.
struct DialogParts {
  // These pointers are borrowed from the form and are good only while the dialog is open. They
  // stay null when there is no active form or it has no such control, so tests that use List
  // assert it first or rely on an earlier check.
  TCustomForm* Form = nullptr;
  TListBox* List = nullptr;
  TEdit* Name = nullptr;
  std::vector<TButton*> Buttons;
  std::vector<TLabel*> Labels;

  TButton* Button(const std::string& caption) const {
    // The caption is compared exactly, accelerator mark included: the Up button is found as "&Up",
    // not "Up". Gives null when no caption matches.
    for (TButton* b : Buttons)
      if (b->GetCaption() == caption) return b;
    return nullptr;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    // Needs a non-null List. Rows come back in display order, so index 0 is the top row.
    for (int i = 0; i < List->GetItems()->GetCount(); ++i) rows.push_back(List->GetItems()->Get(i));
    return rows;
  }
  // The label showing the current folder: the one right of "Look in:".
  std::string LookIn() const {
    // Told apart by position alone, so moving the labels in the dialog's layout can break this. An
    // empty result means no label was in that area.
    for (TLabel* l : Labels)
      if (l->GetTop() < 20 && l->GetLeft() > 40) return l->GetCaption();
    return "";
  }
};

DialogParts FindDialog() {
  DialogParts d;
  d.Form = Screen->GetActiveForm();
  if (!d.Form) return d;
  for (int i = 0; i < d.Form->GetComponentCount(); ++i) {
    TComponent* c = d.Form->GetComponent(i);
    // The casts pick controls by type, not by name. If the form had two list boxes or two edits,
    // the last one in component order would win.
    if (auto* l = dynamic_cast<TListBox*>(c)) d.List = l;
    if (auto* e = dynamic_cast<TEdit*>(c)) d.Name = e;
    if (auto* b = dynamic_cast<TButton*>(c)) d.Buttons.push_back(b);
    if (auto* l = dynamic_cast<TLabel*>(c)) d.Labels.push_back(l);
  }
  return d;
}

// The rectangle is in the control's own client coordinates, and the result is in screen
// coordinates, as the robot needs. A row from y = 16 to 32 is hit at y = 24.
TPoint Centre(TControl* c, const TRect& r) {
  return c->ClientToScreen(Point((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// From inside the dialog's loop: queues a double click on the row showing Text.
void DoubleClickRow(Robot& robot, const std::string& text) {
  DialogParts d = FindDialog();
  // A failed ASSERT returns from this helper only, not from the calling step, so the caller
  // carries on and queues its next steps without the double click.
  ASSERT_NE(d.List, nullptr);
  const int row = d.List->GetItems()->IndexOf(text);
  ASSERT_GE(row, 0) << text;
  const TPoint p = Centre(d.List, d.List->ItemRect(row));
  robot.DoubleClick(p.x, p.y);
}

void ClickButton(Robot& robot, const std::string& caption) {
  DialogParts d = FindDialog();
  TButton* b = d.Button(caption);
  ASSERT_NE(b, nullptr) << caption;
  // The position is worked out now, so the button must already be where it will be when the click
  // is played.
  const TPoint p = Centre(b, b->GetClientRect());
  robot.Click(p.x, p.y);
}

// A session, a throw-away tree, and an open dialog that starts in the tree.
struct DialogInTree {
  // The body runs after all members are built, so both tree and dialog are usable here. Members
  // are destroyed in reverse order: the dialog goes first, then the tree, and the session outlives
  // both.
  DialogInTree() { dialog.SetInitialDir(tree.Root.string()); }
  HeadlessSession session;
  TempTree tree;
  TOpenDialog dialog{nullptr};
  Robot& robot = session.GetRobot();
};

}  // namespace

TEST(VclOpenDialog, ListsFoldersFirstThenFilesAndDoubleClickChoosesAFile) {
  DialogInTree t;
  t.robot.Then([&] {
    DialogParts d = FindDialog();
    ASSERT_NE(d.List, nullptr);
    EXPECT_EQ(d.Form->GetCaption(), "Open");
    EXPECT_EQ(d.LookIn(), t.tree.Root.string());
    // Sorted ignoring case, folders first, dot files left out.
    EXPECT_EQ(d.Rows(), (std::vector<std::string>{"..", "[sub]", "[Zeta]", "a.txt", "b.log"}));
    DoubleClickRow(t.robot, "b.log");
  });
  EXPECT_TRUE(t.dialog.Execute());
  EXPECT_EQ(t.dialog.GetFileName(), t.tree.Path("b.log"));
  EXPECT_EQ(Screen->GetFormCount(), 0);  // the dialog's form is gone
}

TEST(VclOpenDialog, CancelEscapeAndClosingLeaveFileNameAlone) {
  struct Case {
    const char* name;
    std::function<void(Robot&)> dismiss;
  };
  const Case cases[] = {
      {"Cancel button", [](Robot& r) { ClickButton(r, "Cancel"); }},
      {"Escape", [](Robot& r) { r.Key(VK_ESCAPE); }},
      {"Escape in the list",
       [](Robot& r) {
         DialogParts d = FindDialog();
         // Rows count from 0: "..", "[sub]", "[Zeta]", "a.txt", so 3 is the first file. Other
         // tests use the same index.
         const TPoint p = Centre(d.List, d.List->ItemRect(3));
         r.Click(p.x, p.y);  // selects a.txt, which fills in the name
         r.Key(VK_ESCAPE);
       }},
      {"closing the window", [](Robot& r) { r.Then([] { FindDialog().Form->Close(); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogInTree t;
    // A marker value: a cancelled dialog must not write back the name that was picked or typed in
    // it.
    t.dialog.SetFileName("before");
    // The dismissal is wrapped in a step because some cases look up controls, which exist only
    // once Execute has opened the form.
    t.robot.Then([&] { c.dismiss(t.robot); });
    EXPECT_FALSE(t.dialog.Execute());
    EXPECT_EQ(t.dialog.GetFileName(), "before");
  }
}

TEST(VclOpenDialog, EntersSubFoldersAndGoesBackUp) {
  DialogInTree t;
  // Into sub by double click, back by "..", into sub again, down into deeper, up with
  // the Up button, then choose c.txt there.
  t.robot.Then([&] {
    // Each Then is queued behind the double click before it, so its body sees the new folder's
    // rows. Looking up the next row any earlier would search the old list.
    DoubleClickRow(t.robot, "[sub]");
    t.robot.Then([&] {
      DialogParts d = FindDialog();
      EXPECT_EQ(d.LookIn(), t.tree.Path("sub"));
      EXPECT_EQ(d.Rows(), (std::vector<std::string>{"..", "[deeper]", "c.txt"}));
      DoubleClickRow(t.robot, "..");
      t.robot.Then([&] {
        EXPECT_EQ(FindDialog().LookIn(), t.tree.Root.string());
        DoubleClickRow(t.robot, "[sub]");
        t.robot.Then([&] {
          DoubleClickRow(t.robot, "[deeper]");
          t.robot.Then([&] {
            DialogParts d = FindDialog();
            EXPECT_EQ(d.LookIn(), t.tree.Path("sub/deeper"));
            EXPECT_EQ(d.Rows(), std::vector<std::string>{".."});
            ClickButton(t.robot, "&Up");
            t.robot.Then([&] { DoubleClickRow(t.robot, "c.txt"); });
          });
        });
      });
    });
  });
  EXPECT_TRUE(t.dialog.Execute());
  EXPECT_EQ(t.dialog.GetFileName(), t.tree.Path("sub/c.txt"));
}

TEST(VclOpenDialog, TypedNamesOpenFoldersAndAreAcceptedWithEnter) {
  struct Case {
    const char* name;
    std::vector<std::string> typed;  // each followed by Enter
    const char* expected;            // relative to the tree
  };
  const Case cases[] = {
      {"a file", {"a.txt"}, "a.txt"},
      {"a folder, then a file in it", {"sub", "c.txt"}, "sub/c.txt"},
      {"a relative path", {"sub/c.txt"}, "sub/c.txt"},
      {"a name that does not exist yet", {"new.txt"}, "new.txt"},
      {"dot dot", {"sub", "../b.log"}, "b.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogInTree t;
    for (const std::string& name : c.typed) {
      // No click comes first, so the text relies on the name field having the focus when the
      // dialog opens and again after a typed folder has been entered.
      t.robot.Type(name);
      t.robot.Key(VK_RETURN);
    }
    EXPECT_TRUE(t.dialog.Execute());
    // Compared as plain strings, so the dialog must resolve the path: "../b.log" typed in sub has
    // to come back as the tree's b.log, without "sub/.." in it.
    EXPECT_EQ(t.dialog.GetFileName(), t.tree.Path(c.expected));
  }
}

TEST(VclOpenDialog, EnterInTheListEntersTheSelectedFolder) {
  DialogInTree t;
  t.robot.Then([&] {
    // a.txt first, so a name is filled in; Enter in the list still follows the folder.
    DialogParts d = FindDialog();
    const TPoint file = Centre(d.List, d.List->ItemRect(3));
    t.robot.Click(file.x, file.y);
    // Both points can be taken up front, since selecting a file does not change the rows.
    const TPoint folder = Centre(d.List, d.List->ItemRect(1));  // [sub]
    t.robot.Wait(1000);                                         // not a double click
    t.robot.Click(folder.x, folder.y);
    t.robot.Key(VK_RETURN);
    t.robot.Then([&] {
      EXPECT_EQ(FindDialog().LookIn(), t.tree.Path("sub"));
      // Nothing is selected in a new folder: down to "..", [deeper], then c.txt, which
      // fills in the name.
      for (int i = 0; i < 3; ++i) t.robot.Key(VK_DOWN);
      // Queued between the arrow keys and Enter, so the name is checked before Enter accepts it
      // and closes the form.
      t.robot.Then([&] { EXPECT_EQ(FindDialog().Name->GetText(), "c.txt"); });
      t.robot.Key(VK_RETURN);
    });
  });
  EXPECT_TRUE(t.dialog.Execute());
  EXPECT_EQ(t.dialog.GetFileName(), t.tree.Path("sub/c.txt"));
}

TEST(VclOpenDialog, FilterTitleAndFileNameSetTheStart) {
  DialogInTree t;
  t.dialog.SetFilter("Text files (*.txt)|*.txt|All files|*.*");
  t.dialog.SetTitle("Pick a text");
  t.robot.Then([&] {
    DialogParts d = FindDialog();
    EXPECT_EQ(d.Form->GetCaption(), "Pick a text");
    // The first description and pattern pair applies, which drops b.log. Folders are listed
    // whatever the filter.
    EXPECT_EQ(d.Rows(), (std::vector<std::string>{"..", "[sub]", "[Zeta]", "a.txt"}));
    d.Form->SetModalResult(mrCancel);
  });
  EXPECT_FALSE(t.dialog.Execute());

  // A file name with a folder starts there, with its name filled in: Enter takes it.
  t.dialog.SetFileName(t.tree.Path("sub/c.txt"));
  // The folder in the file name wins over the initial directory, which is still the tree's root.
  t.robot.Then([&] {
    DialogParts d = FindDialog();
    EXPECT_EQ(d.LookIn(), t.tree.Path("sub"));
    EXPECT_EQ(d.Name->GetText(), "c.txt");
  });
  t.robot.Key(VK_RETURN);
  EXPECT_TRUE(t.dialog.Execute());
  EXPECT_EQ(t.dialog.GetFileName(), t.tree.Path("sub/c.txt"));

  // A typed mask replaces the filter for the folder.
  t.dialog.SetFileName("");
  t.robot.Type("*.log");
  t.robot.Key(VK_RETURN);
  t.robot.Then([&] {
    EXPECT_EQ(FindDialog().Rows(), (std::vector<std::string>{"..", "[sub]", "[Zeta]", "b.log"}));
    FindDialog().Form->SetModalResult(mrCancel);
  });
  EXPECT_FALSE(t.dialog.Execute());
}

TEST(VclOpenDialog, AFolderThatCannotBeReadShowsEmpty) {
  DialogInTree t;
  t.robot.Then([&] {
    // Gone between listing and entering: entering shows just the way back.
    fs::remove_all(t.tree.Root / "Zeta");
    DoubleClickRow(t.robot, "[Zeta]");
    t.robot.Then([&] {
      EXPECT_EQ(FindDialog().Rows(), std::vector<std::string>{".."});
      t.robot.Key(VK_ESCAPE);
    });
  });
  EXPECT_FALSE(t.dialog.Execute());
}

TEST(VclOpenDialog, FilterPatternsAndMasks) {
  using V = std::vector<std::string>;
  EXPECT_EQ(TOpenDialog::FilterPatterns("", 1), V{"*"});
  // The index counts from 1 and picks a description and pattern pair, whose patterns are split at
  // semicolons. "*.*" becomes "*", so names without a dot match too. Index 7 with two pairs falls
  // back to the first pair.
  EXPECT_EQ(TOpenDialog::FilterPatterns("Text|*.txt;*.log|All|*.*", 1), (V{"*.txt", "*.log"}));
  EXPECT_EQ(TOpenDialog::FilterPatterns("Text|*.txt|All|*.*", 2), V{"*"});
  EXPECT_EQ(TOpenDialog::FilterPatterns("Text|*.txt|All|*.*", 7), V{"*.txt"});
  EXPECT_EQ(TOpenDialog::FilterPatterns("only a description", 1), V{"*"});

  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  // The mask must cover the whole name, ignoring case beyond ASCII too. A "?" stands for one
  // character, not one byte: "日本" takes two. For "*abd" on "abcabd" the star must back up: "ab"
  // fits at once, "c" fails against "d", and the star then grows to take "abc".
  const Case cases[] = {
      {"a.txt", "*.txt", true},     {"A.TXT", "*.txt", true}, {"a.txt.bak", "*.txt", false},
      {"readme", "*", true},        {"", "*", true},          {"ab", "a?", true},
      {"a", "a?", false},           {"abcabd", "*abd", true}, {"Äpfel.txt", "ä*.TXT", true},
      {"日本.txt", "??.txt", true}, {"x.tx", "*.txt", false}, {"a*b", "a*b", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TOpenDialog::MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST(VclOpenDialog, IsReadFromAFormDescription) {
  HeadlessSession session;
  std::unique_ptr<TComponent> read(
      CreateComponentText("object OpenDialog1: TOpenDialog\n"
                          "  Filter = 'Text|*.txt'\n"
                          "  FilterIndex = 2\n"
                          "  Options = [ofHideReadOnly, ofFileMustExist]\n"
                          "  Title = 'Choose'\n"
                          "end\n",
                          nullptr));
  auto* dialog = dynamic_cast<TOpenDialog*>(read.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetFilter(), "Text|*.txt");
  // Kept as read, although the filter has just one pair; the range matters only when patterns are
  // picked.
  EXPECT_EQ(dialog->GetFilterIndex(), 2);
  EXPECT_EQ(dialog->GetOptions(), (TOpenOptions{ofHideReadOnly, ofFileMustExist}));
  EXPECT_EQ(dialog->GetTitle(), "Choose");
  const std::string written = WriteComponentText(dialog);
  EXPECT_NE(written.find("Options = [ofHideReadOnly, ofFileMustExist]"), std::string::npos)
      << written;
}

TEST(VclOpenDialog, LooksLikeADialog) {
  DialogInTree t;
  t.robot.Then([&] {
    DialogParts d = FindDialog();
    const TPoint p = Centre(d.List, d.List->ItemRect(3));
    t.robot.Click(p.x, p.y);
    t.robot.Then([&] {
      // Looked up again because the outer d is a local of a step that has already returned when
      // this one runs.
      DialogParts d = FindDialog();
      EXPECT_EQ(d.Name->GetText(), "a.txt");
      // Button face around the controls; the selected row in the highlight colour.
      const TPoint face = d.Form->ClientToScreen(Point(4, 30));
      EXPECT_EQ(t.session.Pixel(face.x, face.y), ColorToRGB(clBtnFace));
      const TRect row = d.List->ItemRect(3);
      // Four pixels in from the right end, clear of the short file name, so the probe meets the
      // row's background and not a letter.
      const TPoint sel = d.List->ClientToScreen(Point(row.right - 4, (row.top + row.bottom) / 2));
      EXPECT_EQ(t.session.Pixel(sel.x, sel.y), ColorToRGB(clHighlight));
      t.session.SavePng("/tmp/zelvo-open-t.dialog.png");
      t.robot.Key(VK_ESCAPE);
    });
  });
  EXPECT_FALSE(t.dialog.Execute());
}
