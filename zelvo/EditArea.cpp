// The control's own look and its drop button. The frame and the button live in the
// non-client area; for every style but csDropDown the control has no client area and
// paints its text area itself (plain text, or the application's OnDrawItem).
//
// Geometry, in window coordinates with W x H the window and S a scroll bar's width:
// the drop button is (W-S-2, 2, W-2, H-2); the text area (2, 2, W-S-2, H-2); the
// csDropDown edit's client area (3, 3, W-S-2, H-2), the gap around it painted in Color.
#include <algorithm>

#include "platform/vcl/SysUtils.h"
#include "platform/win/Scope.h"
#include "platform/win/Win.h"
#include "zelvo/Zelvo.h"
#include "zelvo/ZelvoInternal.h"

namespace zelvo {

using namespace vcl;
using detail::IsOwnerDraw;
using detail::ScrollBarWidth;
using win::HDC;
using win::HWND;
using win::MSG;
using win::POINT;
using win::RECT;

// ---------------------------------------------------------------------------
// Message dispatch

void TCustomZelvo::Dispatch(TMessage& Message) {
  // While the parts go away, only the edit's own handling runs.
  if (IsDestroying() || !FListBox) {
    TCustomEdit::Dispatch(Message);
    return;
  }
  switch (Message.Msg) {
    case win::WM_NCCALCSIZE:
      WMNCCalcSize(Message);
      break;
    case win::WM_NCHITTEST:
      WMNCHitTest(Message);
      break;
    case win::WM_NCLBUTTONDOWN:
      WMNCLButtonDown(Message);
      break;
    case win::WM_SIZE:
      WMSize(Message);
      break;
    case win::WM_WINDOWPOSCHANGED:
      TCustomEdit::Dispatch(Message);
      // Without a client area a resize sends no WM_SIZE; the minimum height holds all the same.
      if (FStyle != csDropDown) {
        const int m = GetMinHeight();
        if (m > GetHeight()) SetHeight(m);
      }
      break;
    case win::WM_NCPAINT:
      WMNCPaint(Message);
      break;
    case win::WM_PAINT:
      WMPaint(Message);
      break;
    case win::WM_SETFOCUS:
      WMSetFocus(Message);
      break;
    case win::WM_KILLFOCUS:
      WMKillFocus(Message);
      break;
    case CM_COLORCHANGED:
      CMColorChanged(Message);
      break;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(Message);
      break;
    case CM_FONTCHANGED:
      CMFontChanged(Message);
      break;
    default:
      TCustomEdit::Dispatch(Message);
      break;
  }
}

// ---------------------------------------------------------------------------
// Geometry

TRect TCustomZelvo::GetEditRect() {
  RECT r{0, 0, GetWidth(), GetHeight()};
  if (HandleAllocated()) {
    win::GetWindowRect(GetHandle(), &r);
    win::OffsetRect(&r, -r.left, -r.top);
  }
  win::InflateRect(&r, -2, -2);
  r.right -= ScrollBarWidth();
  return r;
}

TRect TCustomZelvo::GetClientRect() {
  if (FStyle == csDropDown) return TCustomEdit::GetClientRect();
  return GetEditRect();
}

HDC TCustomZelvo::GetDeviceContext(HWND& WindowHandle) {
  HWND handle = GetHandle();
  HDC dc =
      GetComponentState().Contains(csDesigning)
          ? win::GetDCEx(handle, nullptr, win::DCX_WINDOW | win::DCX_CACHE | win::DCX_CLIPSIBLINGS)
          : win::GetWindowDC(handle);
  if (!dc) throw EOutOfResources("TCustomZelvo.GetDeviceContext: Out of resource");
  WindowHandle = handle;
  return dc;
}

void TCustomZelvo::WMNCCalcSize(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  RECT& r = TWMNCCalcSize(Message).Rect0();
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  const int s = ScrollBarWidth();
  FButtonRect = TRect{w - s - 2, 2, w - 2, h - 2};
  if (FStyle == csDropDown) {
    win::InflateRect(&r, -2, -2);
    r.left += 1;
    r.top += 1;
    r.right -= s;
  } else {
    r = RECT{0, 0, 0, 0};
  }
}

void TCustomZelvo::WMNCHitTest(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  if (Message.Result == win::HTNOWHERE) Message.Result = win::HTBORDER;
}

void TCustomZelvo::WMSize(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  const int m = GetMinHeight();
  if (m > GetHeight()) SetHeight(m);
}

// ---------------------------------------------------------------------------
// The drop button

void TCustomZelvo::WMNCLButtonDown(TMessage& Message) {
  RECT windowRect{};
  win::GetWindowRect(GetHandle(), &windowRect);
  const POINT p{win::GET_X_LPARAM(Message.LParam) - windowRect.left,
                win::GET_Y_LPARAM(Message.LParam) - windowRect.top};
  if (win::PtInRect(&FButtonRect, p)) {
    HWND handle = GetHandle();
    win::SetCapture(handle);
    {
      win::ScopeFail release([handle] {
        if (win::GetCapture() == handle) win::ReleaseCapture();
      });
      DropDown();  // the popup opens on the press; the release only ends the tracking
    }
    FButtonDown = true;
    FButtonHot = true;
    TrackButton(windowRect);
  } else {
    const TRect edit = GetEditRect();
    if (FStyle != csDropDown && win::PtInRect(&edit, p)) DropDown();
  }
  TCustomEdit::Dispatch(Message);
}

void TCustomZelvo::TrackButton(const TRect& WindowRect) {
  HWND handle = GetHandle();
  auto finish = [&] {
    FButtonDown = false;
    FButtonHot = false;
    PaintButton();
    if (win::GetCapture() == handle) win::ReleaseCapture();
  };
  win::ScopeExit finished(finish);
  PaintButton();
  while (win::GetCapture() == handle) {
    MSG msg{};
    const int got = win::GetMessage(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      // Hand the quit request on to the application's own loop.
      win::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    const UINT m = msg.message;
    if (m == win::WM_KEYDOWN || m == win::WM_KEYUP ||
        (m >= win::WM_RBUTTONDOWN && m <= win::WM_MBUTTONDBLCLK))
      continue;  // swallowed while the button is held
    if (m == win::WM_MOUSEMOVE) {
      POINT cursor{};
      win::GetCursorPos(&cursor);
      cursor.x -= WindowRect.left;
      cursor.y -= WindowRect.top;
      const bool hot = win::PtInRect(&FButtonRect, cursor) != 0;
      if (hot != FButtonHot) {
        FButtonHot = hot;
        PaintButton();
      }
      continue;
    }
    if (m == win::WM_LBUTTONDOWN || m == win::WM_LBUTTONDBLCLK) break;
    if (m == win::WM_LBUTTONUP) {
      FButtonDown = false;
      PaintButton();
      break;
    }
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

// ---------------------------------------------------------------------------
// Painting

void TCustomZelvo::PaintFrame() {
  if (!HandleAllocated()) return;
  RECT r{0, 0, FButtonRect.right + 2, FButtonRect.bottom + 2};
  win::DrawEdge(FCanvas->GetHandle(), &r, win::EDGE_SUNKEN, win::BF_RECT);
}

void TCustomZelvo::PaintButton() {
  if (!HandleAllocated()) return;
  UINT state = win::DFCS_SCROLLCOMBOBOX;
  if (FButtonHot && FButtonDown) state |= win::DFCS_PUSHED | win::DFCS_FLAT;
  if (!GetEnabled()) state |= win::DFCS_INACTIVE;
  RECT r = FButtonRect;
  win::DrawFrameControl(FCanvas->GetHandle(), &r, win::DFC_SCROLL, state);
}

void TCustomZelvo::PaintContent() {
  if (!HandleAllocated()) return;
  if (FStyle == csDropDownList) {
    TRect r = GetClientRect();
    FCanvas->GetFont()->Assign(GetFont());
    if (Focused()) {
      FCanvas->GetPen()->SetStyle(psSolid);
      FCanvas->GetPen()->SetColor(GetColor());
      FCanvas->GetBrush()->SetStyle(bsSolid);
      FCanvas->GetBrush()->SetColor(clHighlight);
      FCanvas->Rectangle(r);
      win::InflateRect(&r, -1, -1);
      FCanvas->GetBrush()->SetColor(clWhite);
      FCanvas->DrawFocusRect(r);
      FCanvas->GetFont()->SetColor(clHighlightText);
    } else {
      FCanvas->GetBrush()->SetColor(GetColor());
      FCanvas->GetFont()->SetColor(GetEnabled() ? GetFont()->GetColor() : clGrayText);
      FCanvas->GetBrush()->SetStyle(bsSolid);
      FCanvas->FillRect(r);
      win::InflateRect(&r, -1, -1);
    }
    FCanvas->GetBrush()->SetStyle(bsClear);
    FCanvas->TextRect(r, 3, 3, GetText());
    FCanvas->GetBrush()->SetStyle(bsSolid);
  } else if (IsOwnerDraw(FStyle)) {
    win::SendMessage(GetHandle(), win::EM_SETSEL, static_cast<WPARAM>(-1), static_cast<LPARAM>(-1));
    if (FOnDrawItem && !IsDestroying()) {
      FDrawingList = false;
      TOwnerDrawState state{odComboBoxEdit};
      if (Focused() && !GetDroppedDown()) state.Include(odFocused);
      FOnDrawItem(this, FListBox->GetItemIndex(), GetClientRect(), state);
    }
    // Without a handler nobody draws the text area, which belongs to the non-client
    // area: it shows the control's colour rather than whatever the surface held.
    if (!FOnDrawItem || GetComponentState().Contains(csDesigning)) {
      FCanvas->GetBrush()->SetStyle(bsSolid);
      FCanvas->GetBrush()->SetColor(GetColor());
      FCanvas->FillRect(GetClientRect());
    }
  }
}

void TCustomZelvo::WMNCPaint(TMessage& Message) {
  // The styles without a client area paint their text area after every frame paint.
  win::ScopeExit paintText([this] {
    if (FStyle != csDropDown && HandleAllocated())
      win::PostMessage(GetHandle(), win::WM_PAINT, 0, 0);
  });
  PaintFrame();
  PaintButton();
  if (FStyle == csDropDown && HandleAllocated()) {
    FCanvas->GetPen()->SetColor(GetColor());
    FCanvas->GetPen()->SetStyle(psSolid);
    FCanvas->GetPen()->SetMode(pmCopy);
    FCanvas->MoveTo(FButtonRect.left, 2);
    FCanvas->LineTo(2, 2);
    FCanvas->LineTo(2, FButtonRect.bottom);
  }
  Message.Result = 0;
}

void TCustomZelvo::WMPaint(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  HDC own = FCanvas->GetHandle();
  HDC given = reinterpret_cast<HDC>(Message.WParam);
  if (given) FCanvas->SetHandle(given);
  win::ScopeExit giveBack([&] {
    if (given) FCanvas->SetHandle(own);
  });
  if (FStyle != csDropDown) PaintContent();
}

void TCustomZelvo::WMSetFocus(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  PaintContent();
}

void TCustomZelvo::WMKillFocus(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  PaintContent();
}

void TCustomZelvo::CMColorChanged(TMessage& Message) {
  // The gap lines take the new colour first.
  if (HandleAllocated()) win::SendMessage(GetHandle(), win::WM_NCPAINT, 0, 0);
  TCustomEdit::Dispatch(Message);
}

void TCustomZelvo::CMEnabledChanged(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  if (!GetEnabled()) CloseUp();
  FListBox->SetFont(GetFont());
  if (HandleAllocated()) win::SendMessage(GetHandle(), win::WM_NCPAINT, 0, 0);
}

void TCustomZelvo::CMFontChanged(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  if (FStyle == csDropDown || FStyle == csDropDownList) {
    const int m = GetMinHeight();
    if (m > GetHeight()) SetHeight(m);
    FListBox->SetItemHeight(m - 6);
  }
  Invalidate();
  if (GetDroppedDown()) {
    FListBox->SetFont(GetFont());
    FListBox->Invalidate();
  }
}

}  // namespace zelvo
