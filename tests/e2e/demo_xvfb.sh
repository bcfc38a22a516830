#!/usr/bin/env bash
# The demo in a real X display: Xvfb gives it a screen (no window manager, so every
# window of the program is a plain X window), xdotool is the user, xwininfo and xwd
# look at the result. The form is a top-level X window of its client size; Zelvo2's
# popup is a second one, mapped below the control while it is open. The script
# chooses a row, closes a popup by clicking the desktop, drags a row out of the
# popup and back, closes the form through the host and checks what the program
# reports and how it ends.
#
#   demo_xvfb.sh PATH/TO/zelvo-demo PATH/TO/zelvo-close-request
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"

usage="usage: demo_xvfb.sh PATH/TO/zelvo-demo PATH/TO/zelvo-close-request"
demo=${1:?$usage}
close_request=${2:?$usage}
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvo-e2e.XXXXXX")
xvfb_pid=""
demo_pid=""

cleanup() {
  local rc=$?
  set +e
  stop_processes "$demo_pid" "$xvfb_pid"
  if ((rc != 0)); then
    echo "e2e: failed; the demo's output, Xvfb's log and the last picture are in $work" >&2
    show_logs demo.out demo.err
  else
    rm -rf "$work"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

demo_alive() {
  kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended early (see demo.err)"
}

# --- the X server: the first free display of :90 ... :99

use_xvfb 90 99

# --- pictures of the real screen (take_picture, pixel: xvfb.sh)

# pixel_is X Y RRGGBB: a fresh picture shows that colour at root X,Y.
pixel_is() {
  demo_alive
  take_picture
  [[ $(pixel "$1" "$2") == "$3" ]]
}

# --- the program
# An X11 window whatever the caller's session is.
start_demo() {
  env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$demo" --report >"$work/demo.out" 2>"$work/demo.err" &
  demo_pid=$!
}
start_demo
# A fresh Xvfb that reset after xdotool's probe refused the program's first connection
# now and then (the server now runs with -noreset); the program then says so and runs
# headless. Such a start is tried again (at most twice); any other early end fails below.
for attempt in 1 2; do
  sleep 1
  kill -0 "$demo_pid" 2>/dev/null && break
  grep -q 'the display cannot be used' "$work/demo.err" || break
  echo "e2e: the demo could not open $DISPLAY ($(head -n 1 "$work/demo.err")); starting it again" >&2
  wait "$demo_pid" 2>/dev/null || true
  start_demo
done

wait_for 30 "the demo's window" find_window

# The mapped children of the root window, one id (decimal) per line: with no window
# manager these are the program's top-level windows as the user sees them.
mapped_tops() {
  local id
  # Under pipefail the loop must end with status 0 whatever the last window is, and grep
  # reads all of xwininfo's output (an early exit would fail the pipe with SIGPIPE).
  xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | while read -r id; do
    if xwininfo -id "$id" | grep 'Map State: IsViewable' >/dev/null; then echo $((id)); fi
  done
}

# geometry ID: sets X, Y, WIDTH, HEIGHT (root coordinates of the inside of the window).
X="" Y="" WIDTH=0 HEIGHT=0
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }

mapped_tops | grep -x "$window" >/dev/null || fail "the form's window is not a top-level window"
geometry "$window"
echo "e2e: window $window at $X,$Y size ${WIDTH}x$HEIGHT on $DISPLAY"
# The description puts the form at 179,117, 549 x 304, with a sizeable frame (4 px)
# and a caption (19 px): the host window is the client area, 541 x 277 at 183,140.
((WIDTH == 541 && HEIGHT == 277)) || fail "the window is ${WIDTH}x$HEIGHT, not the form's client size"
((X == 183 && Y == 140)) || fail "the window is at $X,$Y, not at the form's client area"
client_x=$X
client_y=$Y
face=d4d0c8   # clBtnFace
white=ffffff  # clWindow, the popup list's background

# An empty stretch of the form between the labels: the form is painted.
wait_for 30 "the form to be painted" pixel_is $((client_x + 297)) $((client_y + 100)) "$face"

# Zelvo2 sits at 128,8 in the client area, 113 x 21; its drop button is the 16 px at
# its right end inside the 2 px sunken edge.
drop_x=$((client_x + 128 + 113 - 2 - 8))
drop_y=$((client_y + 8 + 10))
# The popup opens under the control, as wide as it: 7 rows of 13 px after a 1 px
# border, with a scroll bar at the right (12 items).
popup_x=$((client_x + 128))
popup_y=$((client_y + 8 + 21))
row_x=$((popup_x + 30))
row_y() { echo $((popup_y + 1 + ($1 - 1) * 13 + 6)); }

pixel_is $((client_x + 128 + 50)) $((client_y + 8 + 10)) "$white" || fail "Zelvo2 is not empty"

popup=""
find_popup() {
  demo_alive
  popup=$(mapped_tops | grep -vx "$window" | head -n 1) || true
  [[ -n $popup ]]
}
popup_gone() {
  demo_alive
  [[ -z $(mapped_tops | grep -vx "$window") ]]
}

# open_popup: clicks Zelvo2's drop button and waits for the popup's window, which
# must lie below the control, as wide as it, showing the list.
open_popup() {
  xdotool mousemove --sync "$drop_x" "$drop_y" click 1
  wait_for 30 "Zelvo2's popup to open" find_popup
  geometry "$popup"
  ((X == popup_x && Y == popup_y && WIDTH == 113)) ||
    fail "the popup is at $X,$Y, ${WIDTH} wide; expected $popup_x,$popup_y, 113 wide"
  wait_for 30 "the popup's list to be painted" pixel_is $((popup_x + 84)) $((popup_y + 81)) "$white"
}

((1 == $(mapped_tops | wc -l))) || fail "more than the form is mapped before the first click"
open_popup
echo "e2e: popup $popup at $X,$Y size ${WIDTH}x$HEIGHT"

# A row chosen: the popup's window is unmapped, the control shows the choice
# selected (clHighlight behind the "3", where the empty control was white).
xdotool mousemove --sync "$row_x" "$(row_y 3)" click 1
wait_for 30 "Zelvo2's popup to close after the choice" popup_gone
wait_for 30 "Zelvo2 to show its choice selected" \
  pixel_is $((client_x + 128 + 50)) $((client_y + 8 + 10)) 0a246a

# A click on the desktop (the root window, away from the program) closes the popup.
open_popup
xdotool mousemove --sync 900 700 click 1
wait_for 30 "the popup to close after a click on the desktop" popup_gone

# A press on the desktop held until the popup has closed: its release goes to the
# desktop, which the program never sees, and the next click on the drop button still
# opens the popup (a lost release must not cost the next press).
open_popup
xdotool mousemove --sync 900 700 mousedown 1
wait_for 30 "the popup to close at a press on the desktop" popup_gone
xdotool mouseup 1
open_popup
xdotool mousemove --sync 900 700 click 1
wait_for 30 "the popup to close after another click on the desktop" popup_gone

# A row dragged out of the popup (past its right edge, into the desktop) and back
# onto the third row: the drag goes on outside, the first item moves to the third
# place and the popup stays open.
open_popup
xdotool mousemove --sync "$row_x" "$(row_y 1)" mousedown 1
xdotool mousemove --sync $((popup_x + 60)) "$(row_y 1)"
xdotool mousemove --sync $((popup_x + 113 + 40)) "$(row_y 2)"
xdotool mousemove --sync $((popup_x + 113 + 400)) "$(row_y 3)"
xdotool mousemove --sync $((popup_x + 113 + 40)) "$(row_y 3)"
xdotool mousemove --sync "$row_x" "$(row_y 3)" mouseup 1
sleep 0.5
find_popup || fail "the popup closed after the drag"
# The third row now holds "1": choosing it proves the item moved.
xdotool mousemove --sync "$row_x" "$(row_y 3)" click 1
wait_for 30 "Zelvo2's popup to close after the second choice" popup_gone

# The form moved by the host (as a user drags its title bar): the form follows, so the
# popup opens below the control at the new place.
xdotool windowmove --sync "$window" 100 90
geometry "$window"
((X == 100 && Y == 90)) || fail "the form's window did not move to 100,90 (it is at $X,$Y)"
drop_x=$((drop_x - client_x + 100)) popup_x=$((popup_x - client_x + 100))
drop_y=$((drop_y - client_y + 90)) popup_y=$((popup_y - client_y + 90))
client_x=100 client_y=90
open_popup
xdotool mousemove --sync 900 700 click 1
wait_for 30 "the moved form's popup to close after a click on the desktop" popup_gone

# The host's close request (WM_DELETE_WINDOW, what a close box sends): WM_CLOSE, and
# closing the main form ends the program.
"$close_request" "$window" || fail "the close request could not be sent"

ended() { ! kill -0 "$demo_pid" 2>/dev/null; }
wait_for 30 "the demo to end after its form was closed" ended
rc=0
wait "$demo_pid" || rc=$?
demo_pid=""
((rc == 0)) || fail "the demo ended with exit code $rc"

grep -qx 'Zelvo2=1' "$work/demo.out" ||
  fail "Zelvo2 does not hold the moved first item: $(grep '^Zelvo2=' "$work/demo.out" || echo 'no report')"
echo "e2e: Zelvo2 holds \"1\" after the drag, the popups closed, the demo ended with 0"
