// TCommonDialog and TOpenDialog: a modal file-open dialog built from the component classes
// themselves (a TForm with a TLabel, a TListBox, a TEdit and TButtons), so it looks and
// behaves like the rest of the program and a headless script can drive it.
//
// The dialog only lists folders and returns a path: nothing chosen is opened. Folders come
// first as "[name]", then files, each group sorted ignoring case; names starting with a
// dot are left out, as file managers here do; ".." and the Up button go to the parent
// folder. The pattern group of Filter ("Text files|*.txt;*.log|All|*.*") that FilterIndex
// picks (the first when out of range) limits the files shown; a mask typed as the name
// replaces it. A folder that cannot be read shows empty.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/TypInfo.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing
};
using TOpenOptions = TSet<TOpenOption>;

class TCommonDialog : public TComponent {
  VCL_CLASS(TCommonDialog)
 public:
  explicit TCommonDialog(TComponent* AOwner);

  // Runs the dialog modally; true when the user accepted.
  virtual bool Execute() = 0;

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;
};

class TOpenDialog : public TCommonDialog {
  VCL_CLASS(TOpenDialog)
 public:
  explicit TOpenDialog(TComponent* AOwner);

  // Shows the folder of FileName if it has one, else InitialDir, else the current
  // directory. Accepting sets FileName to the full path; cancelling leaves it alone.
  bool Execute() override;

  const std::string& GetFileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  // Empty: the process's current directory.
  const std::string& GetInitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
  const std::string& GetFilter() const { return FFilter; }
  void SetFilter(const std::string& Value) { FFilter = Value; }
  int GetFilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  // The caption when not empty ("Open" otherwise).
  const std::string& GetTitle() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  // Stored for the program's use; the dialog does not act on them.
  TOpenOptions GetOptions() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }
  const std::string& GetDefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }

  // The patterns of the filter group Index (1-based) of Filter; {"*"} when Filter is
  // empty or has no such group.
  static std::vector<std::string> FilterPatterns(const std::string& Filter, int Index);
  // Whether Name matches a pattern with '*' and '?' (ignoring letter case).
  static bool MatchesMask(const std::string& Name, const std::string& Mask);

 private:
  std::string FFileName;
  std::string FInitialDir;
  std::string FFilter;
  int FFilterIndex = 1;
  std::string FTitle;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
  std::string FDefaultExt;
};

}  // namespace vcl

#pragma GCC visibility pop
