// Turns arbitrary bytes into what a user does with a control that has items: clicks on
// the drop button, the popup's rows and its bar, drags with rests at the list's edges,
// double clicks, the wheel, keys, typed characters and an input method's compositions,
// in the edit and in the popup.
// The first byte chooses the control's style, selection mode, pinning and dragging; the
// rest is read as (gesture, argument) pairs, each played to the end before the next.
//
// Findings: a crash or sanitizer report; an exception reaching the application; an item
// carrying an object that nobody put there; a current row outside the list; in multiple
// selection with a fixed list, a text that is not the comma text of the selected items.
//
// With INPUTFUZZ_TRACE set in the environment, each gesture and the state after it go to
// standard error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Strings.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace {

using namespace vcl;
using zelvo::TZelvo;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Text that is hard to draw: a thousand combining marks on one base, embeddings nested
// past the algorithm's depth and never closed, a long row of mixed scripts.
std::string Repeat(std::string_view head, std::string_view unit, int times) {
  std::string out(head);
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}
const std::string kMarks = Repeat("a", "\xCC\x81", 1000);
const std::string kNested = Repeat("", "\xE2\x80\xAB\xD7\x90\xE2\x80\xAAx", 150);
const std::string kLong = Repeat("", "row \xD7\x90\xD7\x91 \xD8\xA8\xD8\xA8 \xE6\x97\xA5 ", 60);

const char* const kItems[] = {"Apple",
                              "apple",
                              "Banana",
                              "Caf\xC3\xA9",
                              "New York",
                              "",
                              "12",
                              "\"quoted\"",
                              "a,b",
                              "Stra\xC3\x9F"
                              "e",
                              "Tea",
                              "Water",
                              "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A",  // Arabic
                              "ab \xD7\x90\xD7\x91",               // Latin, then Hebrew
                              "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
                              "ok\xFF\xC3(",  // malformed UTF-8
                              "\xE2\x80\xAE"
                              "abc",  // an override never ended
                              kMarks.c_str(),
                              kNested.c_str(),
                              kLong.c_str()};
constexpr int kItemCount = static_cast<int>(std::size(kItems));
// Objects the harness hangs on its items; New adds items without one.
TObject gTags[kItemCount];

const win::UINT kKeys[] = {win::VK_UP,     win::VK_DOWN,   win::VK_LEFT,  win::VK_RIGHT,
                           win::VK_HOME,   win::VK_END,    win::VK_PRIOR, win::VK_NEXT,
                           win::VK_RETURN, win::VK_ESCAPE, win::VK_F4,    win::VK_TAB,
                           win::VK_BACK,   win::VK_DELETE, win::VK_SPACE, win::VK_INSERT};
const char* const kTyped[] = {"a",
                              "A",
                              "b",
                              "n",
                              "1",
                              "2",
                              ",",
                              "\"",
                              " ",
                              "\xC3\xA9",
                              "\xC3\x9F",
                              "\xC4\xB1",
                              "z",
                              "e\xCC\x81",
                              "\xD8\xA8",           // beh
                              "\xD7\x90",           // alef
                              "\xE2\x80\xAE",       // right-to-left override
                              "\xCC\x81",           // a combining mark alone
                              "\xE6\x97\xA5",       // 日
                              "\xF0\x9F\x91\x8D"};  // 👍
// An input method's preedits (the empty one cancels); the next typed text commits.
const char* const kComposed[] = {"k", "\xE6\x97\xA5", "", "\xE0\xA4\x95\xE0\xA5\x8D"};

class Player {
 public:
  Player(win::HeadlessSession& session, TZelvo* combo) : session_(session), combo_(combo) {}

  void Play(std::uint8_t gesture, std::uint8_t arg) {
    win::Robot& robot = session_.GetRobot();
    const int count = combo_->GetItems()->GetCount();
    switch (gesture % 12) {
      case 0:  // the drop button
        robot.Click(ButtonCentre().x, ButtonCentre().y);
        break;
      case 1:  // a row, or with Shift or Ctrl held
      case 2: {
        if (!Dropped() || count == 0) return ClickText(arg);
        const win::POINT p = RowPoint(arg % count);
        const win::UINT modifier = (arg & 0x80) ? win::VK_CONTROL : win::VK_SHIFT;
        if (gesture % 12 == 2) robot.KeyDown(modifier);
        robot.Click(p.x, p.y);
        if (gesture % 12 == 2) robot.KeyUp(modifier);
        break;
      }
      case 3: {  // a button of the bar
        TSpeedButton* button = combo_->FItemButtons[arg % zelvo::kZLVButtonCount];
        if (!Dropped() || !button->GetVisible()) return ClickText(arg);
        const TPoint p =
            button->ClientToScreen(TPoint{button->GetWidth() / 2, button->GetHeight() / 2});
        robot.Click(p.x, p.y);
        break;
      }
      case 4:
      case 5:
        robot.Key(kKeys[arg % std::size(kKeys)]);
        break;
      case 6:
        if (arg >= 0xF0)
          robot.Compose(kComposed[arg % std::size(kComposed)]);
        else
          robot.Type(kTyped[arg % std::size(kTyped)]);
        break;
      case 7: {  // press on a row, drag to an edge or beyond it, rest there, release
        if (!Dropped() || count == 0) return ClickText(arg);
        const win::POINT from = RowPoint(arg % count);
        TRect list = combo_->FListBox->GetClientRect();
        const TPoint top = combo_->FListBox->ClientToScreen(TPoint{list.right / 2, 0});
        const int bottom = top.y + list.bottom;
        const int ys[] = {top.y + 1, bottom - 2, top.y - 8, bottom + 8};
        robot.MoveTo(from.x, from.y);
        robot.Press();
        robot.MoveTo(from.x, from.y + 4);
        robot.MoveTo(from.x, ys[(arg >> 4) % 4]);
        robot.Wait(50u * ((arg >> 6) + 1));
        robot.Release();
        break;
      }
      case 8: {
        if (!Dropped() || count == 0) return ClickText(arg);
        const win::POINT p = RowPoint(arg % count);
        robot.DoubleClick(p.x, p.y);
        break;
      }
      case 9:  // the wheel over wherever the pointer is
        robot.Wheel((arg & 1) ? 120 : -120);
        break;
      case 10:  // anywhere on the screen near the control: the form, outside, the popup
        robot.Click(combo_->GetClientOrigin().x - 40 + arg % 16 * 20,
                    combo_->GetClientOrigin().y - 40 + arg / 16 * 20);
        break;
      case 11:  // time passes: timers, hints
        robot.Wait(25u * arg);
        break;
    }
    session_.RunUntilIdle();
  }

 private:
  bool Dropped() const { return combo_->GetDroppedDown(); }
  win::POINT ButtonCentre() {
    win::RECT r{};
    win::GetWindowRect(combo_->GetHandle(), &r);
    return win::POINT{r.left + (combo_->FButtonRect.left + combo_->FButtonRect.right) / 2,
                      r.top + (combo_->FButtonRect.top + combo_->FButtonRect.bottom) / 2};
  }
  win::POINT RowPoint(int row) {
    const TRect r = combo_->FListBox->ItemRect(row);
    const TPoint p =
        combo_->FListBox->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return win::POINT{p.x, p.y};
  }
  void ClickText(std::uint8_t arg) {
    win::RECT r{};
    win::GetWindowRect(combo_->GetHandle(), &r);
    session_.GetRobot().Click(r.left + 4 + arg % 40, (r.top + r.bottom) / 2);
    session_.RunUntilIdle();
  }

  win::HeadlessSession& session_;
  TZelvo* combo_;
};

void CheckState(TZelvo* combo, bool fixedList) {
  TStrings* items = combo->GetItems();
  const int count = items->GetCount();
  for (int i = 0; i < count; ++i) {
    TObject* object = items->GetObject(i);
    Check(object == nullptr || (object >= &gTags[0] && object < &gTags[kItemCount]));
  }
  const int index = combo->GetItemIndex();
  Check(index >= -1 && index < count);
  if (fixedList && combo->GetMultiSelect() && combo->GetStyle() == csDropDownList) {
    TStringList chosen;
    for (int r = 0; r < count; ++r)
      if (combo->FListBox->GetSelected(r)) chosen.Add(items->Get(r));
    // The selection is found from the text ignoring letter case (of "apple" and "Apple" the
    // text "apple" selects the last), and opening the popup does not write the text back.
    const std::string expected = chosen.GetCount() == 0 ? std::string() : chosen.GetCommaText();
    Check(win::FoldForMatching(combo->GetText()) == win::FoldForMatching(expected));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSession& session = []() -> win::HeadlessSession& {
    // The form, the control and its popup fit well inside a small screen, which every idle
    // moment composes whole.
    auto* s = new win::HeadlessSession(640, 480);
    // No message boxes: an exception that reaches the application is the finding.
    Application->OnException = [](TObject*, Exception&) { __builtin_trap(); };
    return *s;
  }();
  // One form for the run; each input gets a control of its own.
  static TForm* form = [] {
    auto* f = new TForm(nullptr);
    // No caption: the form is activated and deactivated as the popup opens and closes,
    // and repainting a caption's gradient each time took a third of every run.
    f->SetBorderStyle(bsNone);
    f->SetBounds(100, 100, 400, 300);
    f->Show();
    return f;
  }();
  if (size == 0) return 0;
  const std::uint8_t config = data[0];
  const TComboBoxStyle styles[] = {csDropDown, csDropDownList, csOwnerDrawFixed,
                                   csOwnerDrawVariable};

  auto* combo = new TZelvo(form);
  combo->SetParent(form);
  combo->SetBounds(20, 20, 145, 21);
  combo->SetStyle(styles[config & 3]);
  combo->SetMultiSelect((config & 4) != 0);
  combo->SetPinDown((config & 8) != 0);
  combo->SetItemDrag((config & 16) != 0);
  // With no New, Delete or Edit on the bar the list itself stays as it is.
  const bool fixedList = (config & 32) != 0;
  if (fixedList)
    combo->SetButtons(zelvo::TZLVButtons{zelvo::zlvbUp, zelvo::zlvbDown, zelvo::zlvbPin});
  for (int i = 0; i < kItemCount; ++i) combo->GetItems()->AddObject(kItems[i], &gTags[i]);
  session.RunUntilIdle();

  Player player(session, combo);
  static const bool trace = std::getenv("INPUTFUZZ_TRACE") != nullptr;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    player.Play(data[i], data[i + 1]);
    if (trace) {
      std::string sel;
      for (int r = 0; r < combo->GetItems()->GetCount(); ++r)
        if (combo->FListBox->GetSelected(r)) sel += std::to_string(r) + " ";
      std::fprintf(stderr, "g%d a%d: dropped %d index %d sel [%s] text '%s'\n", data[i] % 12,
                   data[i + 1], combo->GetDroppedDown(), combo->GetItemIndex(), sel.c_str(),
                   combo->GetText().c_str());
    }
    CheckState(combo, fixedList);
  }
  if (fixedList) {
    // Only reordered: the same (text, object) pairs.
    std::vector<std::pair<std::string, TObject*>> now;
    for (int i = 0; i < combo->GetItems()->GetCount(); ++i)
      now.emplace_back(combo->GetItems()->Get(i), combo->GetItems()->GetObject(i));
    std::sort(now.begin(), now.end());
    std::vector<std::pair<std::string, TObject*>> then;
    for (int i = 0; i < kItemCount; ++i) then.emplace_back(kItems[i], &gTags[i]);
    std::sort(then.begin(), then.end());
    Check(now == then);
  }
  delete combo;
  session.RunUntilIdle();
  return 0;
}
