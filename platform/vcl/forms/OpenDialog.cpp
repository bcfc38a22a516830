/*
 * Lets the user choose a path in a modal form built from ordinary controls. Execute picks a
 * starting folder, turns the filter into patterns and a type name, fills the form through
 * ChangeDir and runs it. Inside the form, list clicks, the Up button and the typed name lead
 * either to another ChangeDir or to Accept, which stores the choice and ends the loop. Only then
 * does Execute copy the choice into FFileName; a cancelled dialog leaves the old name in place.
 * The list rows and FEntries share their indexes, so both have to be rebuilt together.
 */
#include "platform/vcl/Dialogs.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"

namespace vcl {

namespace fs = std::filesystem;
using namespace win;

// ---------------------------------------------------------------------------
TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

VCL_CLASS_INFO(TCommonDialog, TComponent)

const TClassInfo* TOpenDialog::StaticClassInfo() {
  // Built on the first call and shared by later ones.
  static const TClassInfo info =
      TClassBuilder<TOpenDialog, TCommonDialog>("TOpenDialog")
          .String("DefaultExt", &TOpenDialog::GetDefaultExt, &TOpenDialog::SetDefaultExt)
          .String("FileName", &TOpenDialog::GetFileName, &TOpenDialog::SetFileName)
          .String("Filter", &TOpenDialog::GetFilter, &TOpenDialog::SetFilter)
          .Integer("FilterIndex", &TOpenDialog::GetFilterIndex, &TOpenDialog::SetFilterIndex,
                   StoredDefault(1))
          .String("InitialDir", &TOpenDialog::GetInitialDir, &TOpenDialog::SetInitialDir)
          .Set("Options", &TOpenDialog::GetOptions, &TOpenDialog::SetOptions,
               {"ofReadOnly",
                "ofOverwritePrompt",
                "ofHideReadOnly",
                "ofNoChangeDir",
                "ofShowHelp",
                "ofNoValidate",
                "ofAllowMultiSelect",
                "ofExtensionDifferent",
                "ofPathMustExist",
                "ofFileMustExist",
                "ofCreatePrompt",
                "ofShareAware",
                "ofNoReadOnlyReturn",
                "ofNoTestFileCreate",
                "ofNoNetworkButton",
                "ofNoLongNames",
                "ofOldStyleDialog",
                "ofNoDereferenceLinks",
                "ofEnableIncludeNotify",
                "ofEnableSizing"},
               StoredDefault(TOpenOptions{ofHideReadOnly, ofEnableSizing}))
          .String("Title", &TOpenDialog::GetTitle, &TOpenDialog::SetTitle)
          .Event("OnClose", &TOpenDialog::OnClose)
          .Event("OnShow", &TOpenDialog::OnShow)
          .Build();
  return &info;
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

// ---------------------------------------------------------------------------
// Filters and masks

namespace {

// Empty parts are kept, so "a||b" gives "a", "" and "b", and an empty string gives one empty part.
// The result therefore has at least one element, and positions in a filter stay paired.
std::vector<std::string> Split(const std::string& S, char Sep) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = S.find(Sep, start);
    parts.push_back(S.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// Code points of UTF-8 text, so that '?' stands for one character, not one byte. A
// malformed byte stands for itself.
std::u32string CodePoints(const std::string& S) {
  std::u32string out;
  for (std::size_t i = 0; i < S.size();) {
    const auto b = static_cast<unsigned char>(S[i]);
    // The lead byte tells how many bytes follow, and the mask below strips its length bits. For C3
    // A9, extra is 1, C3 & 1F is 3, and (3 << 6) | 29 gives E9, which is "é".
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // Keeps S[i + k] inside the string when the last character is incomplete.
    if (i + extra >= S.size()) extra = 0;  // cut short at the end
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(S[i + k]) & 0x3F);
    out.push_back(c);
    i += 1 + extra;
  }
  return out;
}

// For name "a.b.c" and mask "*.c" the star first takes nothing, then "a". The dot matches but "b"
// is not "c", so the star grows again until it holds "a.b" and the final ".c" fits.
bool Match(const std::u32string& Name, const std::u32string& Mask) {
  // Iterative wildcard match with one backtracking point for the last '*'.
  std::size_t n = 0, m = 0, starM = std::u32string::npos, starN = 0;
  while (n < Name.size()) {
    if (m < Mask.size() && (Mask[m] == U'?' || Mask[m] == Name[n])) {
      ++n;
      ++m;
    } else if (m < Mask.size() && Mask[m] == U'*') {
      starM = m++;
      starN = n;
    } else if (starM != std::u32string::npos) {
      // The star takes one more character and matching resumes right after it. starN only moves
      // forward, so the loop ends.
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < Mask.size() && Mask[m] == U'*') ++m;
  return m == Mask.size();
}

}  // namespace

// For "Text|*.txt;*.md|All|*.*", index 2 reads parts[3] and gives "*". Index 7 is out of range and
// falls back to the first group, "*.txt" and "*.md". A last description without patterns is
// dropped by the integer division.
std::vector<std::string> TOpenDialog::FilterPatterns(const std::string& Filter, int Index) {
  const std::vector<std::string> parts = Split(Filter, '|');
  // Pairs of description and patterns; a group out of range means the first one.
  const int groups = static_cast<int>(parts.size()) / 2;
  // An empty filter splits into one part, which makes no pair, so all files are shown.
  if (groups == 0) return {"*"};
  if (Index < 1 || Index > groups) Index = 1;
  std::vector<std::string> patterns;
  for (const std::string& p : Split(parts[2 * (Index - 1) + 1], ';')) {
    std::string t = Trim(p);
    // "*.*" means every file, also those without a dot.
    if (t == "*.*") t = "*";
    if (!t.empty()) patterns.push_back(t);
  }
  // The list must not stay empty, because then no file at all would match.
  if (patterns.empty()) patterns.push_back("*");
  return patterns;
}

// Both sides get the same folding before they are split into code points, so they are compared in
// the same form.
bool TOpenDialog::MatchesMask(const std::string& Name, const std::string& Mask) {
  return Match(CodePoints(win::FoldForMatching(Name)), CodePoints(win::FoldForMatching(Mask)));
}

// ---------------------------------------------------------------------------
// The dialog's form

namespace {

// Pixel layout of the form. The list ends at 38 + 174 = 212, ten above the name row. The Cancel
// button starts at 251 and ends at 274, ten above the bottom edge. Moving one row means checking
// the others.
constexpr int kMargin = 8;
constexpr int kClientWidth = 440;
constexpr int kClientHeight = 284;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kFieldLeft = 88;
constexpr int kListTop = 38;
constexpr int kListHeight = 174;
constexpr int kNameRow = 222;
constexpr int kTypeRow = 252;

// One row of the list. The ".." row has both Folder and Parent set.
struct TDirEntry {
  std::string Name;
  bool Folder = false;
  bool Parent = false;  // the ".." row
};

// Names starting with a dot are left out of the listing; the ".." row is added separately by
// ChangeDir.
bool Hidden(const std::string& Name) { return !Name.empty() && Name[0] == '.'; }

// AnsiCompareText ignores case, so "Readme" and "README" compare equal there. The plain comparison
// then settles their order, which would otherwise be left open by std::sort.
bool LessByName(const TDirEntry& A, const TDirEntry& B) {
  const int c = AnsiCompareText(A.Name, B.Name);
  return c != 0 ? c < 0 : A.Name < B.Name;
}

// The folder's sub-folders and the files matching Patterns, each group sorted. Errors
// (a folder we may not read, an entry that vanished) leave out what could not be read.
std::vector<TDirEntry> ReadFolder(const fs::path& Dir, const std::vector<std::string>& Patterns) {
  std::vector<TDirEntry> folders, files;
  std::error_code ec;
  fs::directory_iterator it(Dir, fs::directory_options::skip_permission_denied, ec);
  // The error_code forms are used so that a failing folder does not throw. An error ends the loop
  // and keeps the entries gathered so far.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (Hidden(name)) continue;
    // Kept apart from ec, so trouble with one entry does not stop the whole listing.
    std::error_code typeEc;
    // Folders skip the patterns, or a filter such as "*.txt" would hide the way into them. A link
    // to a folder counts as a folder.
    if (it->is_directory(typeEc)) {
      folders.push_back({name, true, false});
    } else if (std::any_of(Patterns.begin(), Patterns.end(), [&](const std::string& p) {
                 return TOpenDialog::MatchesMask(name, p);
               })) {
      files.push_back({name, false, false});
    }
  }
  std::sort(folders.begin(), folders.end(), LessByName);
  std::sort(files.begin(), files.end(), LessByName);
  folders.insert(folders.end(), files.begin(), files.end());
  return folders;
}

// An absolute, normal path without a trailing separator (the root keeps its own).
fs::path Normal(const fs::path& P) {
  // "/home/a/../b/" becomes "/home/b/" and then "/home/b", while "/" stays as it is. A relative
  // path is taken from the current directory; if that fails, P itself is used.
  std::error_code ec;
  fs::path abs = fs::absolute(P, ec);
  if (ec) abs = P;
  abs = abs.lexically_normal();
  if (!abs.has_filename() && abs != abs.root_path()) abs = abs.parent_path();
  return abs;
}

// These are the same two characters that Match treats specially.
bool HasWildcards(const std::string& S) { return S.find_first_of("*?") != std::string::npos; }

// The current folder in one line; a long path loses its middle rather than its end.
class TPathLabel : public TLabel {
 public:
  using TLabel::TLabel;

 protected:
  void DoDrawText(TRect& Rect, UINT Flags) override {
    // The flags are added for drawing only; a measuring pass keeps the ones the label was called
    // with.
    if (!(Flags & DT_CALCRECT)) Flags |= DT_PATH_ELLIPSIS | DT_SINGLELINE;
    TLabel::DoDrawText(Rect, Flags);
  }
};

// The folder's entries. A reader hears the list named by its label ("Look in:") and
// described by the folder it shows.
class TFolderList : public TListBox {
 public:
  using TListBox::TListBox;
  // Set by ChangeDir on each move. The accessible object reads it when asked, so the description
  // follows the folder being shown.
  std::string Folder;

 protected:
  class TFolderListAccessible : public TListBoxAccessible {
   public:
    using TListBoxAccessible::TListBoxAccessible;
    // The cast holds because CreateAccessible below makes this class for a TFolderList only.
    std::string GetDescription() override { return static_cast<TFolderList*>(FListBox)->Folder; }
  };
  TAccessible* CreateAccessible() override { return new TFolderListAccessible(this); }
};

// The form owns its controls, so the plain pointers below need no deletes. The constructor leaves
// the list empty: ChangeDir has to be called before the form is shown.
class TOpenDialogForm : public TForm {
 public:
  TOpenDialogForm(std::vector<std::string> Patterns, const std::string& TypeName)
      : TForm(nullptr), FPatterns(std::move(Patterns)) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(kClientWidth);
    SetClientHeight(kClientHeight);

    auto* lookIn = MakeLabel("Look &in:", kMargin, kMargin + 5);
    FPath = new TPathLabel(this);
    FPath->SetAutoSize(false);
    // The width is 440 - 16 - 56 - 48 - 8 = 312. Starting at 64, the label ends at 376, eight
    // short of the Up button.
    FPath->SetBounds(kMargin + 56, kMargin + 5, kClientWidth - 2 * kMargin - 56 - 48 - kMargin, 16);
    // An "&" in a folder name must show as itself and not underline the next letter.
    FPath->SetShowAccelChar(false);
    FPath->SetParent(this);

    FUp = MakeButton("&Up", kClientWidth - kMargin - 48, kMargin, 48);
    FUp->OnClick = [this](TObject*) { GoUp(); };

    FList = new TFolderList(this);
    FList->SetBounds(kMargin, kListTop, kClientWidth - 2 * kMargin, kListHeight);
    FList->SetParent(this);
    FList->OnClick = [this](TObject*) { ListSelected(); };
    FList->OnDblClick = [this](TObject*) { Activate(FList->GetItemIndex()); };
    // This has to wait until the list exists. The label's Alt key then leads to the list.
    lookIn->SetFocusControl(FList);

    // 440 - 88 - 16 - 75 = 261, so the field ends at 349 and the Open button starts at 357.
    const int fieldWidth = kClientWidth - kFieldLeft - 2 * kMargin - kButtonWidth;
    auto* nameLabel = MakeLabel("File &name:", kMargin, kNameRow + 4);
    FName = new TEdit(this);
    FName->SetBounds(kFieldLeft, kNameRow, fieldWidth, 21);
    FName->SetParent(this);
    nameLabel->SetFocusControl(FName);
    FOpen = MakeButton("&Open", kClientWidth - kMargin - kButtonWidth, kNameRow - 1, kButtonWidth);
    // Enter therefore runs OpenClicked, also while the name field has the focus.
    FOpen->SetDefault(true);
    FOpen->OnClick = [this](TObject*) { OpenClicked(); };

    MakeLabel("Files of type:", kMargin, kTypeRow + 4);
    FType = MakeLabel(TypeName, kFieldLeft, kTypeRow + 4);
    FType->SetShowAccelChar(false);
    FCancel =
        MakeButton("Cancel", kClientWidth - kMargin - kButtonWidth, kTypeRow - 1, kButtonWidth);
    FCancel->SetCancel(true);
    // The modal result alone closes the form, so this button needs no OnClick.
    FCancel->SetModalResult(mrCancel);

    SetActiveControl(FName);
  }

  // Moves to a folder and rebuilds FEntries and the list rows in the same order. It uses the
  // current FPatterns, so it also serves to refresh the list after a new mask, when Dir is FDir
  // itself.
  void ChangeDir(const fs::path& Dir) {
    FDir = Normal(Dir);
    FPath->SetCaption(FDir.string());
    FList->Folder = FDir.string();
    FEntries.clear();
    // The root has no relative part and so gets no ".." row.
    if (FDir.has_relative_path()) FEntries.push_back({"..", true, true});
    for (TDirEntry& e : ReadFolder(FDir, FPatterns)) FEntries.push_back(std::move(e));
    TStrings* items = FList->GetItems();
    items->BeginUpdate();
    items->Clear();
    // A folder "src" shows as "[src]" while ".." stays bare. Row text is thus not always the real
    // name, and the other methods look entries up by index.
    for (const TDirEntry& e : FEntries)
      items->Add(e.Folder && !e.Parent ? "[" + e.Name + "]" : e.Name);
    items->EndUpdate();
  }

  TEdit* GetNameEdit() const { return FName; }
  const fs::path& GetChosen() const { return FChosen; }

 private:
  TLabel* MakeLabel(const std::string& Caption, int X, int Y) {
    auto* label = new TLabel(this);
    label->SetCaption(Caption);
    label->SetLeft(X);
    label->SetTop(Y);
    label->SetParent(this);
    return label;
  }

  TButton* MakeButton(const std::string& Caption, int X, int Y, int Width) {
    auto* button = new TButton(this);
    button->SetCaption(Caption);
    button->SetBounds(X, Y, Width, kButtonHeight);
    button->SetParent(this);
    return button;
  }

  // Gives null when no row is selected or the index is out of range. The pointer goes stale at the
  // next ChangeDir, which rebuilds FEntries.
  const TDirEntry* Entry(int Index) const {
    return Index >= 0 && Index < static_cast<int>(FEntries.size()) ? &FEntries[Index] : nullptr;
  }

  void GoUp() {
    if (FDir.has_relative_path()) ChangeDir(FDir.parent_path());
  }

  // A file picked in the list becomes the name to open.
  void ListSelected() {
    // Picking a folder leaves the typed name alone.
    if (const TDirEntry* e = Entry(FList->GetItemIndex()); e && !e->Folder) FName->SetText(e->Name);
  }

  // Shared by double click and OpenClicked. An index without an entry does nothing.
  void Activate(int Index) {
    const TDirEntry* e = Entry(Index);
    if (!e) return;
    if (e->Parent) {
      GoUp();
    } else if (e->Folder) {
      // The joined path is a new object, so it outlives the entry that ChangeDir clears away.
      ChangeDir(FDir / e->Name);
    } else {
      Accept(FDir / e->Name);
    }
  }

  // FChosen must be filled before the loop ends, since Execute reads it after ShowModal returns
  // mrOk.
  void Accept(const fs::path& Path) {
    FChosen = Normal(Path);
    SetModalResult(mrOk);
  }

  // Enter or the Open button: in the list, a folder row opens the folder; otherwise the
  // typed name decides (a folder opens, a mask filters, anything else is the choice), and
  // with no name the selected row.
  void OpenClicked() {
    const TDirEntry* selected = Entry(FList->GetItemIndex());
    // Focus matters only for folder rows. A selected file falls through to the name field, which
    // ListSelected has already filled.
    if (GetActiveControl() == FList && selected && selected->Folder) {
      Activate(FList->GetItemIndex());
      return;
    }
    const std::string typed = Trim(FName->GetText());
    if (typed.empty()) {
      Activate(FList->GetItemIndex());
      return;
    }
    // "*.h;*.cpp" becomes two patterns that replace the filter's and stay in force for later
    // folders. With a slash in it, the text is taken as a path instead.
    if (HasWildcards(typed) && typed.find('/') == std::string::npos) {
      FPatterns = Split(typed, ';');
      ChangeDir(FDir);
      return;
    }
    const fs::path target = FDir / fs::path(typed);  // an absolute name replaces FDir
    std::error_code ec;
    // A name that does not exist yields false here instead of an exception, and goes on to Accept.
    if (fs::is_directory(target, ec)) {
      // With the field emptied, the next Enter acts on the selected row instead of this name
      // again.
      FName->SetText("");
      ChangeDir(target);
      return;
    }
    Accept(target);
  }

  std::vector<std::string> FPatterns;
  fs::path FDir;
  std::vector<TDirEntry> FEntries;
  fs::path FChosen;
  TPathLabel* FPath = nullptr;
  TButton* FUp = nullptr;
  TFolderList* FList = nullptr;
  TEdit* FName = nullptr;
  TButton* FOpen = nullptr;
  TLabel* FType = nullptr;
  TButton* FCancel = nullptr;
};

// The group is chosen by the same rule as in FilterPatterns, and the two must agree or the label
// would name another group's files. For "Text|*.txt|All|*.*", index 2 reads parts[2], "All".
std::string FilterName(const std::string& Filter, int Index) {
  const std::vector<std::string> parts = Split(Filter, '|');
  const int groups = static_cast<int>(parts.size()) / 2;
  if (groups == 0) return "All files";
  if (Index < 1 || Index > groups) Index = 1;
  return parts[2 * (Index - 1)];
}

}  // namespace

bool TOpenDialog::Execute() {
  // Start where the current name lives, else in InitialDir, else here.
  std::error_code ec;
  fs::path start;
  const fs::path current(FFileName);
  // A bare name such as "notes.txt" has no parent path and says nothing about a folder, so
  // InitialDir is tried next.
  if (!FFileName.empty() && current.has_parent_path() &&
      fs::is_directory(current.parent_path(), ec))
    start = current.parent_path();
  else if (!FInitialDir.empty() && fs::is_directory(FInitialDir, ec))
    start = FInitialDir;
  else
    start = fs::current_path(ec);

  // The form is freed on each way out, including an exception from a handler or the loop.
  std::unique_ptr<TOpenDialogForm> form = std::make_unique<TOpenDialogForm>(
      FilterPatterns(FFilter, FFilterIndex), FilterName(FFilter, FFilterIndex));
  form->SetCaption(FTitle.empty() ? "Open" : FTitle);
  form->ChangeDir(start);
  // Only the last part goes into the field; the folder shows in the path label.
  if (!FFileName.empty()) form->GetNameEdit()->SetText(current.filename().string());

  if (OnShow && !IsDestroying()) OnShow(this);
  const int result = form->ShowModal();
  // The component may have been deleted while the loop ran. Its memory lasts until the outermost
  // loop has ended and the current message has returned, so the flag can still be read, but the
  // handler must not be called then.
  if (OnClose && !IsDestroying()) OnClose(this);
  if (result != mrOk) return false;
  // Accept has normalised the path, so FileName becomes absolute even if a relative name was
  // typed.
  FFileName = form->GetChosen().string();
  return true;
}

}  // namespace vcl
