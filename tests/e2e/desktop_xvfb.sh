#!/usr/bin/env bash
# The demo on a desktop with a window manager (openbox on Xvfb): what only the host
# shows. The form has the program's icon; opening a popup leaves the form the window
# manager's active window; while the popup is open the program holds the pointer
# and keyboard grab (another client's grab fails with AlreadyGrabbed) and the
# program stays small; the window manager moving or minimising the form, or another
# program taking the focus, closes the popup; a hint's window is named after its
# hint; the modal file dialog is a dialog transient for the form, without maximise.
#
#   desktop_xvfb.sh PATH/TO/zelvo-demo PATH/TO/zelvo-grab-probe
# Exits 77 (skipped) when openbox is not installed. ZELVO_E2E_SANITIZED set: the demo
# is a sanitizer build, and its size is not checked.
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"

usage="usage: desktop_xvfb.sh PATH/TO/zelvo-demo PATH/TO/zelvo-grab-probe"
demo=${1:?$usage}
probe=${2:?$usage}
command -v openbox >/dev/null || {
  echo "desktop: skipped: openbox is not installed"
  exit 77
}
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvo-desktop.XXXXXX")
xvfb_pid=""
wm_pid=""
demo_pid=""
other_pid=""

cleanup() {
  local rc=$?
  set +e
  stop_processes "$demo_pid" "$other_pid" "$wm_pid" "$xvfb_pid"
  if ((rc != 0)); then
    echo "desktop: failed; the logs are in $work" >&2
    show_logs demo.err
  else
    rm -rf "$work"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

use_xvfb 100 109

start_openbox

env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$demo" >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!
demo_alive() { kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended early (see demo.err)"; }

wait_for 30 "the demo's window" find_window

# The window manager's active window, as a decimal id (0 for none).
active() { printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')"; }
form_active() { [[ $(active) == "$window" ]]; }
wait_for 30 "the form to become the active window" form_active
# The program's own icon (32 x 32), not the window manager's stand-in.
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the form has no icon of its own"

# The client area's origin on the root window (the frame is openbox's).
client_origin() {
  local info
  info=$(xwininfo -id "$window")
  cx=$(sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
  cy=$(sed -n 's/.*Absolute upper-left Y: *\(-\?[0-9]*\).*/\1/p' <<<"$info")
}
cx=0 cy=0
client_origin

# Zelvo2 (at 128,8 in the client area, 113 x 21) and its popup's window, mapped
# below it while it is open.
popup=""
popup_open() {
  demo_alive
  local id
  for id in $(xdotool search --onlyvisible --class zelvo-demo 2>/dev/null); do
    [[ $id == "$window" ]] && continue
    local g
    g=$(xwininfo -id "$id")
    grep -q "Width: 113" <<<"$g" || continue
    popup=$id
    return 0
  done
  return 1
}
popup_closed() { ! popup_open; }
open_popup() {
  xdotool mousemove --sync $((cx + 128 + 113 - 10)) $((cy + 18)) click 1
  wait_for 30 "Zelvo2's popup to open" popup_open
}

rss_kb() { ps -o rss= -p "$demo_pid" | tr -d ' '; }

open_popup
sleep 0.5
form_active || fail "opening the popup made window $(active) active, not the form $window"
grabbed() { [[ $("$probe") == "pointer=AlreadyGrabbed keyboard=AlreadyGrabbed" ]]; }
wait_for 10 "the popup's grab" grabbed
# The pointer crossing between the program's windows keeps the grab.
xdotool mousemove --sync $((cx + 150)) $((cy + 60))
xdotool mousemove --sync $((cx + 60)) $((cy + 100))
sleep 0.3
grabbed || fail "the grab ended when the pointer crossed the program's windows: $("$probe")"
rss=$(rss_kb)
echo "desktop: resident ${rss} kB with a popup open, $(ps -o nlwp= -p "$demo_pid" | tr -d ' ') threads"
# A sanitizer build carries its shadow memory: there the size says nothing.
if [[ -z ${ZELVO_E2E_SANITIZED:-} ]]; then
  ((rss <= 60 * 1024)) || fail "the demo has ${rss} kB resident with a popup open (bound 60 MB)"
fi

# Escape closes it: the grab goes with it.
xdotool key Escape
wait_for 30 "the popup to close after Escape" popup_closed
free() { [[ $("$probe") == "pointer=GrabSuccess keyboard=GrabSuccess" ]]; }
wait_for 10 "the grab to end" free
form_active || fail "window $(active) is active after the popup closed, not the form"

# The window manager moves the form under an open popup: the popup closes.
open_popup
xdotool windowmove "$window" 60 50
wait_for 30 "the popup to close when its form moved" popup_closed
wait_for 10 "the grab to end after the move" free
client_origin

# Minimised by the window manager: the popup does not float on alone.
open_popup
xdotool windowminimize "$window"
wait_for 30 "the popup to close when its form was minimised" popup_closed
wait_for 10 "the grab to end after the minimise" free
xdotool windowactivate "$window"
wait_for 30 "the form to come back" form_active

# Another program takes the focus (as a task switcher would): the popup closes.
xlogo -geometry 100x100+800+600 >/dev/null 2>&1 &
other_pid=$!
other=""
find_other() { other=$(xdotool search --onlyvisible --name '^xlogo$' 2>/dev/null | head -n 1) || true; [[ -n $other ]]; }
wait_for 30 "a second program's window" find_other
xdotool windowactivate "$window"
wait_for 30 "the form to be active again" form_active
open_popup
xdotool windowfocus "$other"
wait_for 30 "the popup to close when the program lost the focus" popup_closed
wait_for 10 "the grab to end after the focus went" free
xdotool windowactivate "$window"
wait_for 30 "the form to be active once more" form_active

# A hint's window is named after the hint it shows (Zelvo4's bar: New, then Pin).
hint_named() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
xdotool mousemove --sync $((cx + 471)) $((cy + 18)) click 1
sleep 0.5
xdotool mousemove --sync $((cx + 411)) $((cy + 127))
wait_for 30 "the hint of the New button" hint_named New
xdotool mousemove --sync $((cx + 471)) $((cy + 127))
wait_for 30 "the hint of the Pin button" hint_named Pin
xdotool key Escape
sleep 0.3

# The file dialog (Zelvo7's browse editor: open, Edit, the browse button).
xdotool mousemove --sync $((cx + 248 + 153 - 10)) $((cy + 146)) click 1
sleep 0.5
xdotool mousemove --sync $((cx + 254)) $((cy + 204)) click 1
sleep 0.5
xdotool mousemove --sync $((cx + 439)) $((cy + 164)) click 1
dialog=""
find_dialog() {
  demo_alive
  dialog=$(xdotool search --onlyvisible --name '^Open$' 2>/dev/null | head -n 1) || true
  [[ -n $dialog ]]
}
wait_for 30 "the file dialog" find_dialog
props=$(xprop -id "$dialog" WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE _NET_WM_ALLOWED_ACTIONS)
owner=$(sed -n 's/^WM_TRANSIENT_FOR.*# \(0x[0-9a-f]*\).*/\1/p' <<<"$props")
[[ -n $owner ]] && (($(printf '%d' "$owner") == window)) ||
  fail "the dialog is not transient for the form: $(grep WM_TRANSIENT_FOR <<<"$props")"
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' <<<"$props" ||
  fail "the dialog is not dialog-typed: $(grep WINDOW_TYPE <<<"$props")"
grep 'ALLOWED_ACTIONS' <<<"$props" | grep -q 'MAXIMIZE' &&
  fail "the fixed-size dialog offers maximise: $(grep ALLOWED_ACTIONS <<<"$props")"
echo "desktop: the dialog is transient for the form, dialog-typed, without maximise"
xdotool key Escape
