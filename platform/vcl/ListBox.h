// TCustomListBox and TListBox: a control on the standard "LISTBOX" window class. Items
// owns the rows (objects as item data) from the start; the window works on them while it
// exists, so making or destroying it copies no row. Owner-drawn lists paint through
// OnDrawItem on Canvas, set up for the row being drawn.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Edit.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Strings.h"
#include "platform/win/controls/ListModel.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TCustomListBox;
class TListBoxAccessible;

// The Items of a list box: the one model of its rows, which its window adopts.
class TListBoxStrings : public TStrings {
  VCL_CLASS(TListBoxStrings)
 public:
  explicit TListBoxStrings(TCustomListBox* ListBox);
  ~TListBoxStrings() override;

  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  int GetCount() const override;
  int Add(const std::string& S) override;
  int AddObject(const std::string& S, TObject* AObject) override;
  void Insert(int Index, const std::string& S) override;
  void InsertObject(int Index, const std::string& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  void Move(int CurIndex, int NewIndex) override;
  void Exchange(int Index1, int Index2) override;
  int IndexOf(const std::string& S) const override;

  // Searches by matching key (letter case ignored, see win::FoldForMatching), answered by
  // the rows' model (a walk on a fresh list, an index once that pays). The first row,
  // in row order, whose text equals S (Exact) or begins with it, and that Accept takes;
  // -1 if none.
  int FindMatch(const std::string& S, bool Exact, const std::function<bool(int)>& Accept) const;
  // Up to Count rows whose text equals S, from the last row upwards.
  std::vector<int> LastMatches(const std::string& S, int Count) const;
  // LastMatches of each (text, count), all in one vector, in no particular order: many
  // texts looked up at once, as a comma text's entries are.
  std::vector<int> LastMatchesOfEach(const std::vector<std::pair<std::string, int>>& Queries) const;
  // The same for (matching key, count): texts already folded (win::FoldForMatching).
  std::vector<int> LastMatchesOfEachKey(
      const std::vector<std::pair<std::string, int>>& Queries) const;

  TCustomListBox* GetListBox() const { return FListBox; }
  // The rows, which the window works on while it exists.
  win::ListModel& GetModel() const { return *FModel; }

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  friend class TCustomListBox;
  void CheckIndex(int Index) const;
  // Where a new row goes: at Index, or in a sorted list at its place by text.
  int PlaceFor(int Index, const std::string& S) const;
  // Puts the rows in order when the list becomes sorted.
  void SortRows();
  // The accessible of the list, when it has one, to follow the items with its rows.
  TListBoxAccessible* RowObjects() const;

  TCustomListBox* FListBox;
  std::unique_ptr<win::ListModel> FModel;
  bool FMoving = false;  // Move is told as one move, not as its delete and insert
};

class TCustomListBox : public TWinControl {
  VCL_CLASS(TCustomListBox)
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  void Dispatch(TMessage& Message) override;

  TListBoxStrings* GetItems() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  // With MultiSelect: the caret row.
  int GetItemIndex();
  void SetItemIndex(int Value);
  bool GetSelected(int Index);
  void SetSelected(int Index, bool Value);
  // SetSelected(row, Value) for each row in order, in one message to the window. A row
  // out of bounds raises EListError before any row changes.
  void SelectRows(const std::vector<int>& Rows, bool Value);
  int GetSelCount();
  // The selected rows, ascending; without MultiSelect the current row, if any.
  std::vector<int> GetSelectedRows();
  int GetTopIndex();
  void SetTopIndex(int Value);

  bool GetMultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool GetExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  bool GetIntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);
  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  TListBoxStyle GetStyle() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  // A standard list with a window reports its real row height; otherwise the stored one.
  int GetItemHeight();
  void SetItemHeight(int Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // Stored only: neither columns nor tab stops are laid out here.
  int GetColumns() const { return FColumns; }
  void SetColumns(int Value) { FColumns = Value < 0 ? 0 : Value; }
  int GetTabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value) { FTabWidth = Value < 0 ? 0 : Value; }

  // The row at a client point. Existing: -1 outside the client area or below the last
  // row; otherwise the row count for points below the rows.
  int ItemAtPos(TPoint Pos, bool Existing);
  // Client coordinates; rows outside the visible area too.
  TRect ItemRect(int Index);
  void Clear();
  TCanvas* GetCanvas() const { return FCanvas; }

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  // Its rows as list items (ListAccessible.cpp).
  TAccessible* CreateAccessible() override;
  virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);

  void CNCommand(TMessage& Message);
  void CNDrawItem(TMessage& Message);
  void CNMeasureItem(TMessage& Message);
  void CMCtl3DChanged(TMessage& Message);

  std::unique_ptr<TListBoxStrings> FItems;
  TControlCanvas* FCanvas;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  bool FIntegralHeight = false;
  bool FSorted = false;
  TListBoxStyle FStyle = lbStandard;
  int FItemHeight = 16;
  TBorderStyle FBorderStyle = bsSingle;
  int FColumns = 0;
  int FTabWidth = 0;
  // Kept across a recreated window (the selection is the rows' own).
  int FSaveTopIndex = 0;

  friend class TListBoxStrings;
};

class TListBox : public TCustomListBox {
  VCL_CLASS(TListBox)
 public:
  using TCustomListBox::TCustomListBox;
};

}  // namespace vcl

#pragma GCC visibility pop
