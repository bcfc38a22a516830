// Update regions, who gets WM_PAINT, BeginPaint, visible regions of DCs and
// composition of the screen.
#include <stdexcept>

#include "platform/win/gdi/Png.h"
#include "platform/win/kernel/Kernel.h"
#include "tests/WindowTestSupport.h"

using namespace win;
using wintest::CurrentHandler;
using wintest::Log;

namespace {

// Fixture whose helpers read the window objects behind the handles, so a test can check a pending
// update region without sending WM_PAINT or validating it.
class Paint : public wintest::WindowTest {
 protected:
  // Returns a copy in the window's own client coordinates: a child moved to 30,10 still reports
  // its area from 0,0.
  Region UpdateOf(HWND h) { return detail::FromHandle(h)->update; }
  // Gives a test a clean start, with no update pending. It walks a copy of the top-level list, so
  // a paint handler that creates or destroys windows cannot upset the iteration. The ASSERT leaves
  // only this helper; the calling test runs on after a failure.
  void PaintAll() {
    for (Window* t : std::vector<Window*>(detail::TopLevelWindows())) UpdateWindow(t->handle);
    ASSERT_EQ(detail::FindWindowToPaint(nullptr), nullptr);
  }
  // The tests clear the log just before the step they measure, because painting done during setup
  // is logged as well.
  int Paints(HWND h) { return Count(h, WM_PAINT); }
};

TEST_F(Paint, InvalidationPaintsOnlyTheWindowsUnderIt) {
  // A 3 x 1 row of children; the rectangle touches only the middle one.
  for (DWORD clip : {DWORD{0}, DWORD{WS_CLIPCHILDREN}}) {
    SCOPED_TRACE(clip ? "parent clips children" : "parent paints over children");
    HWND top = Top(0, 0, 300, 100, WS_POPUP | WS_VISIBLE | clip);
    HWND kids[3];
    for (int i = 0; i < 3; ++i) kids[i] = Child(top, i * 100, 0, 100, 100);
    PaintAll();
    Log().clear();
    // The children span x 0-100, 100-200 and 200-300, so 140-160 lies wholly inside the middle
    // one. Without WS_CLIPCHILDREN the parent draws over that child, which must then paint again;
    // with it the child's pixels stay untouched and it gets no WM_PAINT.
    RECT r{140, 10, 160, 20};
    InvalidateRect(top, &r, TRUE);
    UpdateWindow(top);
    EXPECT_EQ(Paints(top), 1);
    EXPECT_EQ(Paints(kids[0]), 0);
    EXPECT_EQ(Paints(kids[1]), clip ? 0 : 1);
    EXPECT_EQ(Paints(kids[2]), 0);
    Log().clear();
    // Updating the parent also reaches a child with a pending region, even when the parent itself
    // has nothing to paint.
    InvalidateRect(kids[2], nullptr, FALSE);
    UpdateWindow(top);
    EXPECT_EQ(Paints(top), 0);
    EXPECT_EQ(Paints(kids[2]), 1);
    DestroyWindow(top);
  }
}

TEST_F(Paint, BeginPaintReportsAndValidates) {
  HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND bare = CreateWindowEx(0, "BareWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr,
                             nullptr, nullptr);
  PaintAll();
  PAINTSTRUCT ps;
  // Returning nullopt leaves a message to its normal handling, so WM_ERASEBKGND still reaches the
  // class background that the cases compare.
  CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  };
  struct Case {
    HWND h;
    BOOL erase;
    bool erased;  // WM_ERASEBKGND sent
    BOOL fErase;
  };
  int caseNo = 0;
  for (const Case& c : {Case{top, TRUE, true, FALSE}, Case{top, FALSE, false, FALSE},
                        Case{bare, TRUE, true, TRUE}}) {
    SCOPED_TRACE(++caseNo);
    Log().clear();
    // The two rectangles are disjoint; the update and paint rectangles are their bounding box:
    // left 10, top 5, right 40, bottom 20.
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(c.h, &a, c.erase);
    // Invalidating without erase must not cancel an erase already asked for, so the cases with
    // TRUE still expect WM_ERASEBKGND.
    InvalidateRect(c.h, &b, FALSE);
    RECT u;
    EXPECT_TRUE(GetUpdateRect(c.h, &u, FALSE));
    EXPECT_EQ(u, (RECT{10, 5, 40, 20}));
    UpdateWindow(c.h);
    EXPECT_EQ(ps.rcPaint, (RECT{10, 5, 40, 20}));
    EXPECT_EQ(Count(c.h, WM_ERASEBKGND), c.erased ? 1 : 0);
    EXPECT_EQ(ps.fErase, c.fErase) << "no class background: the handler must erase";
    EXPECT_FALSE(GetUpdateRect(c.h, &u, FALSE));
    UpdateWindow(c.h);
    EXPECT_EQ(Paints(c.h), 1) << "validated by BeginPaint";
  }
}

TEST_F(Paint, PaintHandlersThatSkipBeginPaintDoNotLoop) {
  HWND top = Top(0, 0, 100, 100);
  PaintAll();
  bool fail = true;
  CurrentHandler() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT && fail) throw std::runtime_error("paint");
    if (m == WM_PAINT) return 0;  // ignores the paint entirely
    return std::nullopt;
  };
  InvalidateRect(top, nullptr, TRUE);
  // The update must be gone even though the handler threw. If it stayed pending, the search for a
  // window to paint would find this one again and again.
  EXPECT_THROW(UpdateWindow(top), std::runtime_error);
  EXPECT_EQ(detail::FindWindowToPaint(nullptr), nullptr);
  fail = false;
  // RDW_FRAME asks for the non-client area too, which is why one WM_NCPAINT is expected although
  // the handler ignores WM_PAINT.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  Log().clear();
  UpdateWindow(top);
  EXPECT_EQ(Paints(top), 1);
  EXPECT_EQ(Count(top, WM_NCPAINT), 1) << "the frame is still drawn";
  EXPECT_EQ(detail::FindWindowToPaint(nullptr), nullptr);
}

TEST_F(Paint, MovingAndHidingAChildExposesExactlyItsOldArea) {
  HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND mover = Child(top, 10, 10, 40, 40);
  HWND below = Child(top, 0, 0, 30, 100);
  HWND far = Child(top, 150, 150, 20, 20);
  PaintAll();
  Log().clear();
  // The child covered x 10-50 and now covers 30-70, so only the strip 10-30 is exposed. The
  // sibling `below` starts at the parent's origin, so its update has the same numbers. The moved
  // child repaints in full.
  MoveWindow(mover, 30, 10, 40, 40, TRUE);
  EXPECT_TRUE(UpdateOf(top).SameAs(Region(RECT{10, 10, 30, 50})));
  EXPECT_TRUE(UpdateOf(below).SameAs(Region(RECT{10, 10, 30, 50})));
  EXPECT_TRUE(UpdateOf(mover).SameAs(Region(RECT{0, 0, 40, 40})));
  EXPECT_TRUE(UpdateOf(far).IsEmpty());
  PaintAll();
  // The hidden child uncovers 30-70, just right of `below`, which ends at x 30.
  ShowWindow(mover, SW_HIDE);
  EXPECT_TRUE(UpdateOf(top).SameAs(Region(RECT{30, 10, 70, 50})));
  PaintAll();
  EXPECT_EQ(Paints(far), 0);
}

TEST_F(Paint, TopLevelMovesOnlyRecomposeButResizesRepaint) {
  Surface screen;
  HWND top = Top(10, 10, 100, 100);
  PaintAll();
  // The first composition sets the baseline; later calls return only the area that changed since.
  detail::ComposeScreen(screen);
  EXPECT_EQ(detail::ComposeScreen(screen), RECT{}) << "nothing changed";
  Log().clear();
  MoveWindow(top, 50, 20, 100, 100, TRUE);
  EXPECT_EQ(detail::FindWindowToPaint(nullptr), nullptr);
  // The bounding box of the old place (10,10 to 110,110) and the new one (50,20 to 150,120). The
  // window keeps its pixels, so nothing needs painting.
  EXPECT_EQ(detail::ComposeScreen(screen), (RECT{10, 10, 150, 120}));
  MoveWindow(top, 50, 20, 120, 100, TRUE);
  EXPECT_EQ(detail::FindWindowToPaint(nullptr), detail::FromHandle(top));
  EXPECT_EQ(detail::FromHandle(top)->surface->Width(), 120);
}

TEST_F(Paint, VisibleRegionsOfDcs) {
  HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_BORDER);  // client at 1,1
  HWND upper = Child(top, 0, 0, 100, 100);
  HWND lower = Child(top, 50, 50, 200, 100, WS_VISIBLE | WS_CLIPSIBLINGS);
  Window* t = detail::FromHandle(top);
  Window* lo = detail::FromHandle(lower);

  // The child at 50,50 starts at 51,51 inside the border, and its right edge, 251, is cut to the
  // client edge at 199. As the expectations here show, the three flags mean, in order: the whole
  // window with its frame, children cut out, siblings cut out.
  Region expected(RECT{51, 51, 199, 151});  // clipped by the parent's client area
  expected.Subtract(RECT{1, 1, 101, 101});  // and by the sibling above
  EXPECT_TRUE(detail::VisibleRegion(lo, false, false, true).SameAs(expected));
  EXPECT_TRUE(
      detail::VisibleRegion(lo, false, false, false).SameAs(Region(RECT{51, 51, 199, 151})));

  Region parentClient(RECT{1, 1, 199, 199});
  EXPECT_TRUE(detail::VisibleRegion(t, false, false, false).SameAs(parentClient));
  parentClient.Subtract(RECT{1, 1, 101, 101});
  parentClient.Subtract(RECT{51, 51, 251, 151});
  EXPECT_TRUE(detail::VisibleRegion(t, false, true, false).SameAs(parentClient));
  EXPECT_TRUE(detail::VisibleRegion(t, true, false, false).SameAs(Region(RECT{0, 0, 200, 200})));

  ShowWindow(upper, SW_HIDE);
  EXPECT_TRUE(detail::VisibleRegion(detail::FromHandle(upper), false, false, false).IsEmpty());
  EXPECT_NE(GetDC(upper), nullptr) << "an invisible window still gets a DC";
}

TEST_F(Paint, DrawingIsClippedAndComposed) {
  Surface screen;
  HWND top = Top(20, 30, 120, 80, WS_POPUP | WS_VISIBLE);
  HWND upper = Child(top, 0, 0, 60, 60);
  HWND lower = Child(top, 40, 20, 60, 60, WS_VISIBLE | WS_CLIPSIBLINGS);
  PaintAll();
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT all{0, 0, 60, 60};
  HDC dc = GetDC(upper);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), upper);
  FillRect(dc, &all, red);
  ReleaseDC(upper, dc);
  // Composes the red fill first, so that the next call reports the blue one alone.
  detail::ComposeScreen(screen);
  // The child at 40,20 lies at 60,50 on the screen. The sibling above covers its corner up to
  // 80,90, but the bounding box of the L-shaped rest is still the full 60,50 to 120,110.
  dc = GetDC(lower);
  FillRect(dc, &all, blue);
  ReleaseDC(lower, dc);
  // Only the blue window's area is recomposed.
  EXPECT_EQ(detail::ComposeScreen(screen), (RECT{60, 50, 120, 110}));
  EXPECT_EQ(screen.At(21, 31), RGB(255, 0, 0));
  EXPECT_EQ(screen.At(65, 55), RGB(255, 0, 0)) << "the lower window clips its sibling above";
  EXPECT_EQ(screen.At(110, 90), RGB(0, 0, 255));
  EXPECT_EQ(screen.At(5, 5), GetSysColor(COLOR_BACKGROUND));
  DeleteObject(red);
  DeleteObject(blue);
}

TEST_F(Paint, Screenshot) {
  Surface screen;
  HWND frame = CreateWindowEx(0, "TestWindow", "Windows", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                              300, 200, nullptr, nullptr, nullptr, nullptr);
  Child(frame, 10, 10, 120, 60, WS_VISIBLE, WS_EX_CLIENTEDGE);
  Child(frame, 150, 10, 120, 60, WS_VISIBLE | WS_BORDER);
  // Sent directly so that the caption is drawn in the active colour, whichever window is really
  // active.
  SendMessage(frame, WM_NCACTIVATE, TRUE, 0);
  PaintAll();
  detail::ComposeScreen(screen);
  ASSERT_TRUE(SavePng(screen, "/tmp/windows.png"));
  // Frame pixels at the geometry that matters.
  const int cx = 20 + 4 + 10, cy = 20 + 23 + 10;  // the edged child's top-left corner
  // The client edge is two pixels deep, a shadow line and then a darker one, so the child's own
  // background starts at the third pixel.
  EXPECT_EQ(screen.At(cx, cy), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(screen.At(cx + 1, cy + 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(screen.At(cx + 2, cy + 2), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(screen.At(20 + 4 + 150, cy), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(screen.At(24, 30), GetSysColor(COLOR_ACTIVECAPTION)) << "caption start";
}

}  // namespace
