// The EDIT window class driven as a user drives it: typing, selecting with the
// mouse and keys, the clipboard, notifications, the formatting rectangle and
// painting.
#include <gtest/gtest.h>

#include "tests/ControlTestHost.h"

namespace win {
namespace {

using ctltest::Host;

// Sends robot input and messages to real EDIT windows and checks the text, selection,
// notifications and pixels that result. The fixture gives each test its own host, and the edits
// are children of its frame. After robot input a test runs the session until idle, and only then
// reads the state back through the window. Text and Sel do that reading, and the positions they
// deal in are byte offsets into UTF-8 text, so \"ä\" counts as two.
std::string Text(HWND h) { return GetWindowTextString(h); }

// EM_GETSEL answers twice, through the two pointers and packed into the result, and both must
// agree. The packed halves have 16 bits each, so this works for positions up to 65535. The pair is
// the lower and upper end, whichever side the caret is on.
std::pair<DWORD, DWORD> Sel(HWND h) {
  DWORD start = 99, end = 99;
  const LRESULT packed =
      SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(packed)), start);
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(packed)), end);
  return {start, end};
}

class EditTest : public ::testing::Test {
 protected:
  HWND MakeEdit(DWORD style = 0, const char* text = "") {
    return host.Create("EDIT", WS_BORDER | style, RECT{10, 10, 210, 34}, 7, text);
  }
  Host host;
  // Refers into the host's session, so host has to be declared, and thereby constructed, first.
  Robot& robot = host.session.GetRobot();
};

TEST_F(EditTest, TypingReplacesTheSelectionAndNotifiesTheParent) {
  HWND e = MakeEdit();
  host.Click(e, 5, 5);
  EXPECT_EQ(GetFocus(), e);
  robot.Type("hello world");
  host.session.RunUntilIdle();
  EXPECT_EQ(Text(e), "hello world");
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{11, 11}));

  // Shift+Home selects back to the start; typing replaces the selection.
  robot.KeyDown(VK_SHIFT);
  robot.Key(VK_HOME);
  robot.KeyUp(VK_SHIFT);
  host.session.RunUntilIdle();
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{0, 11}));
  // Drops the focus and typing notifications so far, so that only those of the replacement are
  // compared below.
  host.commands.clear();
  robot.Type("X");
  host.session.RunUntilIdle();
  EXPECT_EQ(Text(e), "X");
  // One EN_UPDATE before one EN_CHANGE, with the edit's id and handle.
  EXPECT_EQ(host.Codes(e), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(host.commands.back().id, 7);
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(EditTest, KeysMoveByWholeCharactersAndWords) {
  HWND e = MakeEdit(0, "ab \xC3\xA4\xC3\xB6 cd");  // "ab äö cd", 10 bytes
  host.Click(e, 150, 5);                           // right of the text: the end
  EXPECT_EQ(Sel(e).first, 10u);
  // The steps build on each other: each starts from the selection the one before it left. After
  // Shift+Left the range 3 to 5 has its anchor at 5 and its caret at 3, and a plain Right then
  // goes to 5, the upper end, not one character on from the caret.
  struct Step {
    UINT vk;
    bool ctrl, shift;
    DWORD start, end;
  } steps[] = {
      {VK_LEFT, true, false, 8, 8},    // to "cd"
      {VK_LEFT, false, false, 7, 7},   //
      {VK_LEFT, false, false, 5, 5},   // over "ö" (two bytes)
      {VK_LEFT, false, true, 3, 5},    // Shift extends over "ä"
      {VK_RIGHT, false, false, 5, 5},  // collapses to the selection's end
      {VK_RIGHT, true, true, 5, 8},    // Ctrl+Shift+Right: to the next word
      {VK_HOME, false, false, 0, 0},  {VK_END, false, true, 0, 10},
  };
  for (const Step& s : steps) {
    // Modifiers go down before the key and come up after it, so no step leaks its Ctrl or Shift
    // into the next.
    if (s.ctrl) robot.KeyDown(VK_CONTROL);
    if (s.shift) robot.KeyDown(VK_SHIFT);
    robot.Key(s.vk);
    if (s.shift) robot.KeyUp(VK_SHIFT);
    if (s.ctrl) robot.KeyUp(VK_CONTROL);
    host.session.RunUntilIdle();
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{s.start, s.end})) << "key " << s.vk;
  }
  // The last step left 0 to 10 selected, which is the whole text.
  robot.Key(VK_BACK);  // deletes the whole selection
  host.session.RunUntilIdle();
  EXPECT_EQ(Text(e), "");
}

TEST_F(EditTest, ShiftArrowsAndBackspaceTakeWholeClusters) {
  // "e" + combining acute (3 bytes), then a thumbs-up with a skin tone (8 bytes).
  HWND e = MakeEdit(0, "e\xCC\x81\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
  host.Click(e, 150, 5);
  EXPECT_EQ(Sel(e).first, 11u);
  robot.KeyDown(VK_SHIFT);
  robot.Key(VK_LEFT);
  robot.KeyUp(VK_SHIFT);
  host.session.RunUntilIdle();
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{3, 11}));
  robot.Key(VK_RIGHT);
  robot.Key(VK_BACK);
  host.session.RunUntilIdle();
  EXPECT_EQ(Text(e), "e\xCC\x81");
  robot.Key(VK_BACK);
  host.session.RunUntilIdle();
  EXPECT_EQ(Text(e), "");
}

TEST_F(EditTest, MouseDragAndDoubleClickSelect) {
  HWND e = MakeEdit(0, "alpha beta gamma");
  host.Click(e, 2, 5);
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{0, 0}));
  // The x of "beta"'s end, from the edit itself.
  const LRESULT at = SendMessage(e, EM_POSFROMCHAR, 10, 0);
  const int betaEnd = GET_X_LPARAM(at);
  const POINT from = Host::Screen(e, 2, 5), to = Host::Screen(e, betaEnd, 5);
  robot.Wait(1000);  // not a double click
  robot.MoveTo(from.x, from.y);
  robot.Press();
  robot.MoveTo(to.x, to.y);
  // Handed to the robot as a step between the move and the release, so that it looks at the
  // capture while the button is still down.
  robot.Then([&] { EXPECT_EQ(GetCapture(), e); });
  robot.Release();
  host.session.RunUntilIdle();
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{0, 10}));
  EXPECT_EQ(GetCapture(), nullptr);

  // Index 13 is the first \"m\" of \"gamma\", which spans 11 to 16. The double click selects the
  // word around it, not just from that point on.
  const LRESULT gamma = SendMessage(e, EM_POSFROMCHAR, 13, 0);
  const POINT mid = Host::Screen(e, GET_X_LPARAM(gamma), 5);
  robot.DoubleClick(mid.x, mid.y);
  host.session.RunUntilIdle();
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{11, 16}));

  // Shift+click extends from the anchor.
  robot.Key(VK_HOME);
  robot.KeyDown(VK_SHIFT);
  robot.Click(mid.x, mid.y);
  robot.KeyUp(VK_SHIFT);
  host.session.RunUntilIdle();
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{0, 13}));
}

TEST_F(EditTest, AlignedTextKeepsItsPositionsWhereItIsDrawn) {
  // The edit is 200 wide; "abc" sits at its right edge or in its middle, and
  // clicks and caret places follow the text there.
  struct Case {
    DWORD style;
    int minStart, maxStart;
  } cases[] = {{ES_RIGHT, 160, 197}, {ES_CENTER, 80, 100}, {ES_LEFT, 0, 2}};
  for (const Case& c : cases) {
    HWND e = MakeEdit(c.style, "abc");
    const int start = GET_X_LPARAM(SendMessage(e, EM_POSFROMCHAR, 0, 0));
    const int second = GET_X_LPARAM(SendMessage(e, EM_POSFROMCHAR, 1, 0));
    EXPECT_GE(start, c.minStart) << c.style;
    EXPECT_LE(start, c.maxStart) << c.style;
    host.Click(e, start - 1, 5);
    EXPECT_EQ(Sel(e).first, 0u) << c.style;
    host.Click(e, second + 1, 5);
    EXPECT_EQ(Sel(e).first, 1u) << c.style;
    robot.Wait(1000);
    DestroyWindow(e);
  }
}

TEST_F(EditTest, PasteIsCutAtTheLimitButSetTextIsNot) {
  HWND e = MakeEdit();
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 5);
  SetClipboardText("abcdefgh");
  host.Click(e, 5, 5);
  robot.KeyDown(VK_CONTROL);
  robot.Key('V');
  robot.KeyUp(VK_CONTROL);
  host.session.RunUntilIdle();
  EXPECT_EQ(Text(e), "abcde");
  // Taken before the next key is typed, so the single EN_MAXTEXT counted here belongs to the
  // paste.
  const std::vector<UINT> codes = host.Codes(e);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 1);
  robot.Type("z");
  host.session.RunUntilIdle();
  EXPECT_EQ(Text(e), "abcde");

  // Setting the text replaces all 21 bytes past the limit of 5 and also clears the modified flag
  // that the paste had set.
  SetWindowText(e, "much longer than five");
  EXPECT_EQ(Text(e), "much longer than five");
  EXPECT_EQ(GetWindowTextLength(e), 21);
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), FALSE);

  // Cut and copy go through the clipboard.
  SendMessage(e, EM_SETSEL, 0, 4);
  SendMessage(e, WM_CUT, 0, 0);
  EXPECT_EQ(GetClipboardText(), "much");
  EXPECT_EQ(Text(e), " longer than five");
  // The cut left a leading blank, so \"longer\" now sits at 1 to 7.
  SendMessage(e, EM_SETSEL, 1, 7);
  SendMessage(e, WM_COPY, 0, 0);
  EXPECT_EQ(GetClipboardText(), "longer");

  // Ctrl+V pastes once, although the key also makes a control character.
  SendMessage(e, EM_LIMITTEXT, 0, 0);
  SetWindowText(e, "");
  robot.KeyDown(VK_CONTROL);
  robot.Key('V');
  robot.KeyUp(VK_CONTROL);
  host.session.RunUntilIdle();
  EXPECT_EQ(Text(e), "longer");
}

// What the user selects is offered as the primary selection (the clipboard stays as
// it was); a middle click types it at the point clicked.
TEST_F(EditTest, UserSelectionIsThePrimarySelectionAndAMiddleClickPastesIt) {
  HWND e = MakeEdit(0, "alpha beta gamma");
  HWND other = host.Create("EDIT", WS_BORDER, RECT{10, 50, 210, 74}, 8, "xy");
  HWND secret = host.Create("EDIT", WS_BORDER | ES_PASSWORD, RECT{10, 130, 210, 154}, 10, "hidden");
  HWND fixed = host.Create("EDIT", WS_BORDER | ES_READONLY, RECT{10, 90, 210, 114}, 9, "ro");
  SetClipboardText("kept");
  SetPrimarySelectionText("");

  SendMessage(e, EM_SETSEL, 0, 5);  // a program's selection is not the user's
  EXPECT_EQ(GetPrimarySelectionText(), "");
  const POINT beta = Host::Screen(e, GET_X_LPARAM(SendMessage(e, EM_POSFROMCHAR, 7, 0)), 5);
  robot.DoubleClick(beta.x, beta.y);
  host.session.RunUntilIdle();
  EXPECT_EQ(GetPrimarySelectionText(), "beta");
  robot.KeyDown(VK_SHIFT);
  robot.Key(VK_END);
  robot.KeyUp(VK_SHIFT);
  host.session.RunUntilIdle();
  EXPECT_EQ(GetPrimarySelectionText(), "beta gamma");
  EXPECT_EQ(GetClipboardText(), "kept");

  // Pasted between "x" and "y", into a field that did not have the focus.
  const POINT between =
      Host::Screen(other, GET_X_LPARAM(SendMessage(other, EM_POSFROMCHAR, 1, 0)), 5);
  robot.MoveTo(between.x, between.y);
  robot.Press(mbMiddle);
  robot.Release(mbMiddle);
  host.session.RunUntilIdle();
  EXPECT_EQ(Text(other), "xbeta gammay");
  EXPECT_EQ(GetFocus(), other);
  EXPECT_EQ(Sel(other), (std::pair<DWORD, DWORD>{11, 11}));

  // A read-only field takes nothing; a password's characters are never offered.
  host.Click(fixed, 5, 5);
  robot.Press(mbMiddle);
  robot.Release(mbMiddle);
  host.session.RunUntilIdle();
  EXPECT_EQ(Text(fixed), "ro");
  host.Click(secret, 5, 5);
  robot.KeyDown(VK_SHIFT);
  robot.Key(VK_END);
  robot.KeyUp(VK_SHIFT);
  host.session.RunUntilIdle();
  EXPECT_EQ(GetPrimarySelectionText(), "beta gamma");
}

TEST_F(EditTest, SetSelRulesAndReplaceSel) {
  HWND e = MakeEdit(0, "0123456789");
  SendMessage(e, EM_SETSEL, 0, -1);
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{0, 10}));
  // The caret goes to the second argument, 3, but the range is reported in ascending order. The
  // deselection that follows shows where the caret really was.
  SendMessage(e, EM_SETSEL, 7, 3);
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{3, 7}));
  SendMessage(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // deselect, caret stays at 3
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{3, 3}));
  SendMessage(e, EM_SETSEL, 2, 4);
  host.commands.clear();
  // Replacing by message notifies the parent just as typing does. The two new bytes start at 2, so
  // the caret ends at 4.
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("ab"));
  EXPECT_EQ(Text(e), "01ab456789");
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{4, 4}));
  EXPECT_EQ(host.Codes(e), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
}

TEST_F(EditTest, FormattingRectangleRoundTripAndRepaintRules) {
  HWND e = MakeEdit(ES_MULTILINE);
  RECT client;
  GetClientRect(e, &client);
  RECT r;
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  // The default: the client area with a small margin left and right.
  EXPECT_EQ(r.top, client.top);
  EXPECT_EQ(r.bottom, client.bottom);
  EXPECT_GT(r.left, client.left);
  EXPECT_LT(r.right, client.right);
  const RECT defaults = r;
  // Kept to work out the expected rectangle after the window changes its width.
  const int rightMargin = client.right - r.right;

  // Paints whatever creation left pending. Otherwise the update region would not be empty below,
  // and the check that EM_SETRECTNP causes no repaint would fail for the wrong reason.
  host.session.RunUntilIdle();
  // The bottom lies one pixel outside the client area, and the right edge has no margin. The
  // rectangle must come back exactly as set, without clamping.
  RECT set{3, 0, client.right, client.bottom + 1};
  SendMessage(e, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&set));
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r, set);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(e, &update, FALSE));  // no repaint

  set.left = 5;
  SendMessage(e, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&set));
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r, set);
  EXPECT_TRUE(GetUpdateRect(e, &update, FALSE));  // repaints

  // A new size resets the rectangle to the default.
  SetWindowPos(e, nullptr, 0, 0, 150, 40, SWP_NOMOVE | SWP_NOZORDER);
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  GetClientRect(e, &client);
  EXPECT_EQ(r, (RECT{defaults.left, 0, client.right - rightMargin, client.bottom}));

  // A single-line edit reports its rectangle but keeps it.
  HWND single = host.Create("EDIT", 0, RECT{10, 50, 110, 70}, 8);
  RECT before, after;
  SendMessage(single, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&before));
  EXPECT_FALSE(IsRectEmpty(&before));
  // The rectangle sent here differs from the default, so an edit that accepted it would show a
  // change.
  SendMessage(single, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&set));
  SendMessage(single, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(before, after);
}

TEST_F(EditTest, EnterInsertsALineBreakOnlyWithWantReturn) {
  HWND plain = MakeEdit(ES_MULTILINE);
  HWND wants = host.Create("EDIT", ES_MULTILINE | ES_WANTRETURN, RECT{10, 50, 210, 100}, 8);
  // Both edits get the same keys. The loop leaves the focus on the second one, which is why the
  // arrow keys after it move that caret.
  for (HWND e : {plain, wants}) {
    SetFocus(e);
    robot.Type("a");
    robot.Key(VK_RETURN);
    robot.Type("b");
    host.session.RunUntilIdle();
  }
  EXPECT_EQ(Text(plain), "ab");
  EXPECT_EQ(Text(wants), "a\r\nb");
  EXPECT_EQ(SendMessage(wants, EM_GETLINECOUNT, 0, 0), 2);
  // The caret starts at 4, after \"b\". The first Left goes to 3, the second skips both bytes of
  // the line break and lands on 1.
  robot.Key(VK_LEFT);
  robot.Key(VK_LEFT);  // over the whole line break
  host.session.RunUntilIdle();
  EXPECT_EQ(Sel(wants), (std::pair<DWORD, DWORD>{1, 1}));
}

TEST_F(EditTest, ReadOnlyRefusesTypingAndFocusNotifies) {
  HWND e = MakeEdit(ES_READONLY, "fixed");
  host.Click(e, 5, 5);
  robot.Type("zz");
  robot.Key(VK_BACK);
  host.session.RunUntilIdle();
  EXPECT_EQ(Text(e), "fixed");
  // A read-only edit still takes the focus on a click, so EN_SETFOCUS is the first thing the
  // parent hears.
  EXPECT_EQ(host.Codes(e).front(), EN_SETFOCUS);
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  robot.Type("!");
  host.session.RunUntilIdle();
  // Where the \"!\" lands depends on which character the click hit, so only its presence is
  // checked.
  EXPECT_NE(Text(e).find('!'), std::string::npos);
  SetFocus(host.Frame());
  EXPECT_EQ(host.Codes(e).back(), EN_KILLFOCUS);
}

TEST_F(EditTest, SelectionIsHighlightedWhileFocused) {
  HWND e = MakeEdit(0, "selected text");
  host.Click(e, 5, 5);
  SendMessage(e, EM_SETSEL, 0, 8);
  host.session.RunUntilIdle();
  // Character 4 lies within the selected 0 to 8 and character 11 beyond it. Both points must hit
  // background rather than a glyph for the colours to match.
  const POINT inside = Host::Screen(e, GET_X_LPARAM(SendMessage(e, EM_POSFROMCHAR, 4, 0)), 2);
  const POINT after = Host::Screen(e, GET_X_LPARAM(SendMessage(e, EM_POSFROMCHAR, 11, 0)), 2);
  EXPECT_EQ(host.session.Pixel(inside.x, inside.y), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(host.session.Pixel(after.x, after.y), GetSysColor(COLOR_WINDOW));
  // Writes a picture to look at; no check reads it.
  host.session.SavePng("/tmp/controls-edit.png");

  // Losing the focus hides the highlight, and the same point shows the plain window colour again.
  SetFocus(host.Frame());
  host.session.RunUntilIdle();
  EXPECT_EQ(host.session.Pixel(inside.x, inside.y), GetSysColor(COLOR_WINDOW));
}

// "ab אב cd": the text and the selection stay logical while the Hebrew word is shown
// right to left, so the caret, a click and the highlight follow the letters on screen.
TEST_F(EditTest, MixedDirectionTextPlacesCaretSelectionAndClicksVisually) {
  HWND e = MakeEdit(0, "ab \xD7\x90\xD7\x91 cd");  // alef at 3, bet at 5, space at 7
  host.Click(e, 5, 5);
  auto x = [&](WPARAM pos) { return GET_X_LPARAM(SendMessage(e, EM_POSFROMCHAR, pos, 0)); };
  // Where the letters are on screen, measured apart from the edit: bet, then alef.
  HDC mdc = CreateCompatibleDC(nullptr);
  SelectObject(mdc, GetStockObject(SYSTEM_FONT));
  SIZE latin{}, bet{}, alef{};
  GetTextExtentPoint32(mdc, "ab ", &latin);
  GetTextExtentPoint32(mdc, "\xD7\x91", &bet);
  GetTextExtentPoint32(mdc, "\xD7\x90", &alef);
  DeleteDC(mdc);
  const int word = x(0) + latin.cx, border = word + bet.cx, wordEnd = border + alef.cx;
  EXPECT_EQ(x(3), word);     // before alef: the word's left end, after the space
  EXPECT_EQ(x(5), border);   // after alef: between bet and alef
  EXPECT_EQ(x(7), wordEnd);  // after bet, before " cd": the word's right end
  EXPECT_GT(x(8), wordEnd);

  SendMessage(e, EM_SETSEL, 5, 5);
  host.session.RunUntilIdle();
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_EQ(caret.x, border);

  struct Click {
    int x;
    DWORD pos;
  } clicks[] = {{word + 1, 3}, {border + 1, 5}, {wordEnd - 1, 7}};
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.pos);
    SendMessage(e, EM_SETSEL, 0, 0);
    host.Click(e, c.x, 5);
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{c.pos, c.pos}));
  }

  // Alef selected: its own place is highlighted, bet's is not.
  SendMessage(e, EM_SETSEL, 3, 5);
  host.session.RunUntilIdle();
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{3, 5}));
  const POINT inAlef = Host::Screen(e, border + 2, 1);
  const POINT inBet = Host::Screen(e, word + 2, 1);
  EXPECT_EQ(host.session.Pixel(inAlef.x, inAlef.y), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(host.session.Pixel(inBet.x, inBet.y), GetSysColor(COLOR_WINDOW));
}

// An edit that reads right to left (its window style) shows "abc." with the full stop
// on the left of the word, and its caret positions follow.
TEST_F(EditTest, RightToLeftReadingWindowShowsTheTextInThatOrder) {
  HWND e = host.Create("EDIT", WS_BORDER, RECT{10, 10, 210, 34}, 7, "abc.", WS_EX_RTLREADING);
  HWND plain = host.Create("EDIT", WS_BORDER, RECT{10, 40, 210, 64}, 8, "abc.");
  HWND stopFirst = host.Create("EDIT", WS_BORDER, RECT{10, 70, 210, 94}, 9, ".abc");
  auto caret = [&](HWND h, DWORD pos) {
    SetFocus(h);
    SendMessage(h, EM_SETSEL, pos, pos);
    host.session.RunUntilIdle();
    POINT p;
    GetCaretPos(&p);
    return p.x;
  };
  // The start of the paragraph is its right end, the stop its left end.
  EXPECT_LT(caret(e, 4), caret(e, 0));
  EXPECT_GT(caret(plain, 4), caret(plain, 0));
  // The word itself reads on, as wide as it always was.
  EXPECT_EQ(caret(e, 2) - caret(e, 1), caret(plain, 2) - caret(plain, 1));
  const int afterStop = caret(e, 4);
  SendMessage(e, EM_SETSEL, 0, 0);
  host.Click(e, afterStop + 1, 5);
  EXPECT_EQ(Sel(e).first, 4u);

  // What the window's DC draws is "abc." read right to left: ".abc".
  SetFocus(host.Frame());
  host.session.RunUntilIdle();
  int differences = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) {
      const POINT a = Host::Screen(e, x, y), b = Host::Screen(stopFirst, x, y);
      differences += host.session.Pixel(a.x, a.y) != host.session.Pixel(b.x, b.y);
    }
  EXPECT_EQ(differences, 0);
}

TEST_F(EditTest, MalformedTextIsShownAndEditedWithoutHarm) {
  // Seven bytes, of which \\xFF, \\xC3 and the cut-off \\xE2\\x82 are malformed. Each bad byte
  // counts as a character of its own: Backspace at 4 removes only \\xC3, and Backspace at the end
  // removes only \\x82. That leaves five bytes.
  HWND e = MakeEdit(0, "ok\xFF\xC3(\xE2\x82");
  host.session.RunUntilIdle();
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 4, 4);
  robot.Key(VK_BACK);
  robot.Key(VK_END);
  robot.Key(VK_BACK);
  host.session.RunUntilIdle();
  EXPECT_EQ(Text(e), "ok\xFF(\xE2");
  // A point far right of the text gives the index after the last byte, here 5, in the low word.
  const LRESULT far = SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(190, 5));
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(far)), 5);
}

TEST_F(EditTest, LongTextScrollsSoTheCaretStaysVisible) {
  HWND e = host.Create("EDIT", WS_BORDER, RECT{10, 10, 70, 30});  // narrow
  SetFocus(e);
  robot.Type("the quick brown fox jumps over the lazy dog");
  host.session.RunUntilIdle();
  RECT f;
  // The formatting rectangle and the caret position are both in client coordinates, so they can be
  // compared directly.
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&f));
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_GE(caret.x, f.left);
  EXPECT_LT(caret.x, f.right);
  // The first character has scrolled out on the left.
  EXPECT_LT(GET_X_LPARAM(SendMessage(e, EM_POSFROMCHAR, 0, 0)), f.left);
  robot.Key(VK_HOME);
  host.session.RunUntilIdle();
  EXPECT_EQ(GET_X_LPARAM(SendMessage(e, EM_POSFROMCHAR, 0, 0)), f.left);
  GetCaretPos(&caret);
  EXPECT_EQ(caret.x, f.left);
}

TEST_F(EditTest, DisabledFieldTakesTheStaticColours) {
  HWND e = MakeEdit(0, "grey");
  EnableWindow(e, FALSE);
  host.session.RunUntilIdle();
  // The frame's default answer to WM_CTLCOLORSTATIC is the button-face brush.
  const POINT p = Host::Screen(e, 150, 10);
  EXPECT_EQ(host.session.Pixel(p.x, p.y), GetSysColor(COLOR_BTNFACE));
  EnableWindow(e, TRUE);
  host.session.RunUntilIdle();
  EXPECT_EQ(host.session.Pixel(p.x, p.y), GetSysColor(COLOR_WINDOW));
}

}  // namespace
}  // namespace win
