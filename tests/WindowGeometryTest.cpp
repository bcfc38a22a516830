// Frames and client rectangles, coordinates, Z order, the tree, hit-testing.
#include "platform/win/kernel/Kernel.h"
#include "tests/WindowTestSupport.h"

using namespace win;
using wintest::CurrentHandler;
using wintest::Log;

namespace {

// Creates windows at known positions and compares what the window functions report with
// rectangles, points and orders worked out by hand. The base fixture starts a new System for each
// test, and its window procedure logs a message, offers it to CurrentHandler, then falls back to
// DefWindowProc. A test therefore steers a window by setting a handler and measures the effect
// through Count and Receivers, clearing the log first where creation messages would spoil the
// counts. Windows made by Top have no frame by default, so their client origin equals their screen
// position and the expected numbers stay simple.
class WindowGeometry : public wintest::WindowTest {
 protected:
  // The client rectangle in window coordinates.
  RECT ClientInWindow(HWND h) {
    // GetClientRect reports a rectangle starting at 0, 0, so only its right and bottom carry
    // information. The offset comes from mapping the client origin to the screen and subtracting
    // the window's corner: a window at 111, 71 whose client origin is at 113, 73 gives left 2 and
    // top 2.
    RECT w, c;
    GetWindowRect(h, &w);
    GetClientRect(h, &c);
    POINT o{0, 0};
    ClientToScreen(h, &o);
    return RECT{o.x - w.left, o.y - w.top, o.x - w.left + c.right, o.y - w.top + c.bottom};
  }
};

// The insets add up per style: border 1, client edge 2, both together 3. A caption adds 19 above
// the frame, so the top is 3 + 19 = 22, or 4 + 19 = 23 with a sizing frame. A scroll bar takes 16
// inside the border: 99 - 16 = 83 and 59 - 16 = 43 for both bars.
TEST_F(WindowGeometry, ClientRectForEachFrameStyle) {
  struct Case {
    const char* name;
    DWORD style;
    DWORD ex;
    RECT client;  // of a 100 x 60 window, window coordinates
  };
  const Case cases[] = {
      {"none", WS_CHILD, 0, {0, 0, 100, 60}},
      {"border", WS_CHILD | WS_BORDER, 0, {1, 1, 99, 59}},
      {"client edge", WS_CHILD, WS_EX_CLIENTEDGE, {2, 2, 98, 58}},
      {"border + edge", WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 97, 57}},
      {"dialog frame", WS_CHILD | WS_DLGFRAME, 0, {3, 3, 97, 57}},
      {"modal frame", WS_CHILD, WS_EX_DLGMODALFRAME, {3, 3, 97, 57}},
      {"sizing frame", WS_CHILD | WS_THICKFRAME, 0, {4, 4, 96, 56}},
      {"caption", WS_POPUP | WS_CAPTION, 0, {3, 22, 97, 57}},
      {"overlapped", WS_OVERLAPPEDWINDOW, 0, {4, 23, 96, 56}},
      {"vertical bar", WS_CHILD | WS_VSCROLL, 0, {0, 0, 84, 60}},
      {"both bars", WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_BORDER, 0, {1, 1, 83, 43}},
  };
  HWND parent = Top(0, 0, 400, 400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only child styles get the parent; for the two top-level styles the same argument would name
    // an owner instead.
    HWND h = CreateWindowEx(c.ex, "TestWindow", "", c.style, 10, 10, 100, 60,
                            (c.style & WS_CHILD) ? parent : nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ClientInWindow(h), c.client);
  }
}

// A procedure that keeps room on the right for a button, as an edit with a
// drop-down button does: client (3, 3, W - S - 2, H - 2).
std::optional<LRESULT> ButtonRoom(HWND, UINT m, WPARAM w, LPARAM l) {
  // Returning nothing leaves all other messages to DefWindowProc.
  if (m != WM_NCCALCSIZE) return std::nullopt;
  // With a nonzero wParam the message carries an NCCALCSIZE_PARAMS whose first rectangle is the
  // proposed window; with zero it carries a bare RECT. Both are rewritten in place into the client
  // rectangle.
  RECT* r = w ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0] : reinterpret_cast<RECT*>(l);
  *r = RECT{r->left + 3, r->top + 3, r->right - 16 - 2, r->bottom - 2};
  // Answering here keeps DefWindowProc from taking its own frame off the rectangle as well.
  return 0;
}

// The client edge style alone would inset by 2 on each side. The handler's answer wins: 120 x 24
// gives right 120 - 18 = 102 and bottom 24 - 2 = 22.
TEST_F(WindowGeometry, ProcedureDecidesTheClientArea) {
  HWND parent = Top(0, 0, 400, 400);
  CurrentHandler() = ButtonRoom;
  HWND h = Child(parent, 5, 5, 120, 24, WS_VISIBLE, WS_EX_CLIENTEDGE);
  EXPECT_EQ(ClientInWindow(h), (RECT{3, 3, 102, 22}));
  // A new size has to ask the procedure again: 150 - 18 = 132 and 30 - 2 = 28.
  MoveWindow(h, 5, 5, 150, 30, TRUE);
  EXPECT_EQ(ClientInWindow(h), (RECT{3, 3, 132, 28}));
}

TEST_F(WindowGeometry, FrameChangeRecalculatesAndRepaintsTheFrame) {
  HWND parent = Top(0, 0, 400, 400);
  HWND h = Child(parent, 5, 5, 100, 50);
  // Paints the parent now, because only h is updated later and the last check expects no window to
  // be waiting for paint.
  UpdateWindow(parent);
  SetWindowLongPtr(h, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
  EXPECT_EQ(ClientInWindow(h), (RECT{0, 0, 100, 50})) << "styles alone change nothing";
  Log().clear();
  // The position, size and order flags leave SWP_FRAMECHANGED as the sole effect. The window keeps
  // its size, yet WM_SIZE is due because the client area goes from 100 x 50 to 96 x 46.
  SetWindowPos(h, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Count(h, WM_NCCALCSIZE), 1);
  EXPECT_EQ(ClientInWindow(h), (RECT{2, 2, 98, 48}));
  EXPECT_EQ(Count(h, WM_SIZE), 1) << "the client area shrank";
  UpdateWindow(h);
  EXPECT_EQ(Count(h, WM_NCPAINT), 1);
  EXPECT_EQ(detail::FindWindowToPaint(nullptr), nullptr);
}

// The border puts the client origin of top at 101, 51. The kid's window is then at 111, 71, and
// its edge of 2 puts its client origin at 113, 73, which is 12, 22 in the client coordinates of
// top.
TEST_F(WindowGeometry, CoordinateMapping) {
  HWND top = Top(100, 50, 200, 100, WS_POPUP | WS_VISIBLE | WS_BORDER);
  HWND kid = Child(top, 10, 20, 50, 40, WS_VISIBLE, WS_EX_CLIENTEDGE);
  POINT p{0, 0};
  ClientToScreen(kid, &p);
  EXPECT_EQ(p, (POINT{113, 73}));
  ScreenToClient(top, &p);
  EXPECT_EQ(p, (POINT{12, 22}));
  RECT r;
  GetWindowRect(kid, &r);
  EXPECT_EQ(r, (RECT{111, 71, 161, 111}));

  POINT pts[2] = {{0, 0}, {5, 5}};
  // Mapping from top to kid subtracts 12, 22, so 5, 5 becomes -7, -17. The result packs the shift,
  // x in the low word and y in the high word; the words are unsigned, hence the casts of the
  // negative values.
  int packed = MapWindowPoints(top, kid, pts, 2);
  EXPECT_EQ(pts[1], (POINT{-7, -17}));
  EXPECT_EQ(LOWORD(static_cast<DWORD>(packed)), static_cast<WORD>(-12));
  EXPECT_EQ(HIWORD(static_cast<DWORD>(packed)), static_cast<WORD>(-22));
  // A null target means the screen. The count of 1 converts only the first point, which the
  // previous call left at -12, -22: adding 113, 73 gives 101, 51.
  packed = MapWindowPoints(kid, nullptr, pts, 1);
  EXPECT_EQ(pts[0], (POINT{101, 51}));
  EXPECT_EQ(LOWORD(static_cast<DWORD>(packed)), 113);
  EXPECT_EQ(HIWORD(static_cast<DWORD>(packed)), 73);
}

TEST_F(WindowGeometry, TopLevelZOrder) {
  HWND a = Top(0, 0, 10, 10);
  HWND b = Top(0, 0, 10, 10);
  EXPECT_EQ(GetTopWindow(nullptr), b) << "new windows open on top";
  HWND pinned = Top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  HWND owned = Top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE, 0, a);
  // Raising an owner must carry its owned window along, and HWND_TOP still stops beneath topmost
  // windows. The order becomes pinned, owned, a, b.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The topmost window stays above; the owned one rides above its owner.
  EXPECT_EQ(GetTopWindow(nullptr), pinned);
  EXPECT_EQ(GetWindow(pinned, GW_HWNDNEXT), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), a) << "never below its owner";
  EXPECT_EQ(GetWindow(owned, GW_OWNER), a);
}

// New children go to the bottom of their siblings, the reverse of top-level windows, which open on
// top.
TEST_F(WindowGeometry, ChildZOrderAndTree) {
  HWND top = Top(0, 0, 300, 300);
  HWND first = Child(top, 0, 0, 10, 10);
  HWND second = Child(top, 0, 0, 10, 10);
  HWND inner = Child(second, 0, 0, 5, 5);
  EXPECT_EQ(GetWindow(top, GW_CHILD), first) << "Z order follows creation order";
  SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(top), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDLAST), first);

  // The owner passed here is a child window, so its top-level ancestor is recorded in its place.
  HWND popup = Top(0, 0, 10, 10, WS_POPUP, 0, inner);
  HWND overlapped = Top(0, 0, 10, 10, WS_OVERLAPPED, 0, top);
  EXPECT_EQ(GetParent(inner), second);
  EXPECT_EQ(GetParent(popup), top) << "a pop-up's parent is its (top-level) owner";
  // This window does have an owner, but GetParent reports owners for pop-ups only.
  EXPECT_EQ(GetParent(overlapped), nullptr);
  // GA_ROOT climbs parents only, while GA_ROOTOWNER also steps from a window to its owner.
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
  EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), top);
  EXPECT_TRUE(IsChild(top, inner));
  EXPECT_FALSE(IsChild(inner, top));

  EXPECT_EQ(SetParent(top, inner), nullptr) << "no cycles";
  MoveWindow(inner, 7, 8, 5, 5, TRUE);
  // SetParent returns the previous parent, not the new one.
  EXPECT_EQ(SetParent(inner, first), second);
  EXPECT_EQ(GetParent(inner), first);
  RECT r;
  GetWindowRect(inner, &r);
  // The new parent and top both sit at 0, 0 without a frame, so the screen position equals the
  // relative one.
  EXPECT_EQ(r.left, 7) << "kept its place relative to the new parent's client area";
}

// Lengths count bytes: the first letter takes two, so the word has 6. The size passed to
// WM_GETTEXT includes the terminator. Size 2 leaves one byte, too little for that letter, so
// nothing is copied; size 4 leaves three, enough for it and the p.
TEST_F(WindowGeometry, WindowTextIsUtf8AndNeverCutInsideACharacter) {
  HWND h = Top(0, 0, 10, 10);
  ASSERT_TRUE(SetWindowText(h, "Äpfel"));
  EXPECT_EQ(GetWindowTextLength(h), 6);
  EXPECT_EQ(GetWindowTextString(h), "Äpfel");
  // Filled beforehand so that the empty string checked below must come from a terminator the call
  // wrote.
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(SendMessage(h, WM_GETTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(SendMessage(h, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_STREQ(buffer, "Äp");
}

// A window procedure is a plain function and cannot capture, so the test hands it its vector
// through this pointer. Set it before installing SubclassProc, which does not check for null.
std::vector<UINT>* g_subclassed = nullptr;
// Goes straight to DefWindowProc, so the log and CurrentHandler see nothing while this procedure
// is installed.
LRESULT SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  g_subclassed->push_back(m);
  return DefWindowProc(h, m, w, l);
}

TEST_F(WindowGeometry, LongValues) {
  HWND h = Top(0, 0, 10, 10, WS_POPUP);
  std::vector<UINT> seen;
  g_subclassed = &seen;
  LONG_PTR old = SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc));
  EXPECT_EQ(old, reinterpret_cast<LONG_PTR>(&wintest::RecordingProc));
  SendMessage(h, WM_USER, 0, 0);
  EXPECT_EQ(seen, std::vector<UINT>{WM_USER});
  // The window outlives the local vector, as the fixture destroys it later; the old procedure must
  // be back by then or its last messages would be pushed into a dead vector.
  SetWindowLongPtr(h, GWLP_WNDPROC, old);

  Log().clear();
  SetWindowLongPtr(h, GWL_STYLE, WS_POPUP | WS_BORDER);
  EXPECT_EQ(Receivers(WM_STYLECHANGING).size(), 1u);
  EXPECT_EQ(Receivers(WM_STYLECHANGED).size(), 1u);
  EXPECT_EQ(GetWindowLongPtr(h, GWL_STYLE) & WS_BORDER, static_cast<LONG_PTR>(WS_BORDER));
  EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 42), 0);
  EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), 42);
  int data = 0;
  EXPECT_TRUE(SetProp(h, "Owner", &data));
  EXPECT_EQ(GetProp(h, "Owner"), &data);
  EXPECT_EQ(RemoveProp(h, "Owner"), &data);
  EXPECT_EQ(GetProp(h, "Owner"), nullptr);
}

// ShowWindow returns whether the window was visible before, and EnableWindow whether it was
// disabled before. Calls that change nothing send no message, so two calls of each leave one
// WM_SHOWWINDOW and one WM_ENABLE.
TEST_F(WindowGeometry, ShowEnableAndVisibility) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP);
  HWND kid = Child(top, 0, 0, 10, 10);
  EXPECT_FALSE(IsWindowVisible(kid)) << "its parent is hidden";
  Log().clear();
  EXPECT_FALSE(ShowWindow(top, SW_SHOWNA));
  EXPECT_TRUE(ShowWindow(top, SW_SHOW));
  EXPECT_EQ(Count(top, WM_SHOWWINDOW), 1);
  EXPECT_TRUE(IsWindowVisible(kid));
  EXPECT_FALSE(EnableWindow(kid, FALSE));
  EXPECT_TRUE(EnableWindow(kid, FALSE));
  EXPECT_EQ(Count(kid, WM_ENABLE), 1);
  EXPECT_FALSE(IsWindowEnabled(kid));
  EXPECT_TRUE(EnableWindow(kid, TRUE));
  EXPECT_EQ(Count(kid, WM_ENABLE), 2);
}

TEST_F(WindowGeometry, HitTestCodes) {
  HWND frame = Top(0, 0, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND edit = Child(frame, 10, 10, 100, 60, WS_VISIBLE | WS_BORDER | WS_VSCROLL, WS_EX_CLIENTEDGE);
  struct Case {
    HWND h;
    POINT screen;
    LRESULT code;
  };
  POINT e{0, 0};
  ClientToScreen(edit, &e);  // the edit's client origin: frame 1, edge 2
  // The edit's window starts at e.x - 3, so the first two edit points test its inner edge and its
  // outer border. Its client is 100 - 6 - 16 = 78 wide; the last point lies at offset 82, inside
  // the 16 pixel bar that starts there.
  const Case cases[] = {
      {frame, {100, 100}, HTCLIENT},
      {frame, {50, 10}, HTCAPTION},
      {frame, {185, 12}, HTCLOSE},
      {frame, {1, 75}, HTLEFT},
      {frame, {198, 75}, HTRIGHT},
      {frame, {100, 1}, HTTOP},
      {frame, {1, 1}, HTTOPLEFT},
      {frame, {198, 148}, HTBOTTOMRIGHT},
      {frame, {300, 300}, HTNOWHERE},
      {edit, {e.x - 1, e.y + 5}, HTBORDER},
      {edit, {e.x - 3, e.y + 5}, HTBORDER},
      {edit, {e.x + 5, e.y + 5}, HTCLIENT},
      {edit, {e.x + 100 - 3 - 16 - 2 + 3, e.y + 5}, HTVSCROLL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
    EXPECT_EQ(SendMessage(c.h, WM_NCHITTEST, 0, MAKELPARAM(c.screen.x, c.screen.y)), c.code);
  }
}

TEST_F(WindowGeometry, WindowFromPoint) {
  // With top at 100, 100, screen point 110, 110 is client 10, 10, inside both a and glass; a was
  // created first and lies above.
  HWND top = Top(100, 100, 200, 200);
  HWND a = Child(top, 0, 0, 50, 50);
  HWND glass = Child(top, 0, 0, 100, 100);  // below `a`
  HWND hidden = Child(top, 150, 150, 20, 20, 0);
  HWND off = Child(top, 120, 0, 30, 30, WS_VISIBLE | WS_DISABLED);
  CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_NCHITTEST && h == a) return HTTRANSPARENT;
    return std::nullopt;
  };
  EXPECT_EQ(WindowFromPoint(POINT{110, 110}), glass) << "a transparent window lets it through";
  EXPECT_EQ(WindowFromPoint(POINT{160, 160}), glass);
  EXPECT_EQ(WindowFromPoint(POINT{255, 255}), top) << "hidden windows are skipped";
  EXPECT_EQ(WindowFromPoint(POINT{230, 110}), off) << "disabled windows are found too";
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
  // ChildWindowFromPoint takes client coordinates and, unlike WindowFromPoint, finds hidden
  // children. It returns the parent where no child lies and null outside the parent.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{155, 155}), hidden);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{120, 190}), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{500, 5}), nullptr);
}

TEST_F(WindowGeometry, CloseButtonClosesOnReleaseOverIt) {
  HWND h = Top(0, 0, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SendMessage(h, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(185, 12));
  SendMessage(h, WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(50, 12));
  EXPECT_TRUE(IsWindow(h)) << "released elsewhere";
  // Drops the first, abandoned press from the log, so the counts below belong to the completed
  // click alone.
  Log().clear();
  SendMessage(h, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(185, 12));
  SendMessage(h, WM_NCLBUTTONUP, HTCLOSE, MAKELPARAM(185, 12));
  EXPECT_EQ(Count(h, WM_SYSCOMMAND), 1);
  EXPECT_EQ(Count(h, WM_CLOSE), 1);
  EXPECT_FALSE(IsWindow(h));
}

// The handler answers for top only, so the second result shows that DefWindowProc for the child
// passes the question up and returns the parent's refusal.
TEST_F(WindowGeometry, MouseActivateAsksTheParentFirst) {
  HWND top = Top(0, 0, 100, 100);
  HWND kid = Child(top, 0, 0, 10, 10);
  EXPECT_EQ(SendMessage(kid, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), 0), MA_ACTIVATE);
  CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_MOUSEACTIVATE && h == top) return MA_NOACTIVATE;
    return std::nullopt;
  };
  EXPECT_EQ(SendMessage(kid, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), 0), MA_NOACTIVATE);
}

}  // namespace
