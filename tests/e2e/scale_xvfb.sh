#!/usr/bin/env bash
# The demo on a 200 % X desktop: the root window's resources say Xft.dpi 192 (as xrdb
# leaves them), and nothing else asks for a scale. The form's host window must be twice
# its logical client size at twice its position, a click at the device position of
# Zelvo2's drop button must open its popup at twice the popup's logical geometry, and a
# click on a row must choose it and close the popup.
#
#   scale_xvfb.sh PATH/TO/zelvo-demo
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"

demo=${1:?usage: scale_xvfb.sh PATH/TO/zelvo-demo}
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvo-scale.XXXXXX")
xvfb_pid=""
demo_pid=""

cleanup() {
  local rc=$?
  set +e
  stop_processes "$demo_pid" "$xvfb_pid"
  if ((rc != 0)); then
    show_logs demo.out demo.err
  fi
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server keeps the root's resources after xprop disconnects (it runs with -noreset).
XVFB_SCREEN=2560x1600x24 use_xvfb 130 139
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"

env -u WAYLAND_DISPLAY -u ZELVO_SCALE SDL_VIDEODRIVER=x11 "$demo" >"$work/demo.out" \
  2>"$work/demo.err" &
demo_pid=$!

demo_alive() { kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended early"; }
wait_for 30 "the demo's window" find_window

X="" Y="" WIDTH=0 HEIGHT=0
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }
geometry "$window"
# At 100 % the host window is the form's client area, 541 x 277 at 183,140.
((WIDTH == 2 * 541 && HEIGHT == 2 * 277)) || fail "the window is ${WIDTH}x$HEIGHT, not 1082x554"
((X == 2 * 183 && Y == 2 * 140)) || fail "the window is at $X,$Y, not at 366,280"
client_x=$X
client_y=$Y

# The mapped children of the root window other than the form: with no window manager,
# the program's other top-level windows.
other_tops() {
  local id
  xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | while read -r id; do
    if ((id != window)) && xwininfo -id "$id" | grep 'Map State: IsViewable' >/dev/null; then
      echo $((id))
    fi
  done
}
popup=""
find_popup() {
  demo_alive
  popup=$(other_tops | head -n 1) || true
  [[ -n $popup ]]
}
popup_gone() {
  demo_alive
  ! xwininfo -id "$popup" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Zelvo2 is at 128,8 in the client area, 113 x 21, its drop button at the right end; the
# popup opens under it, as wide as it, rows of 13 after a 1-pixel border.
xdotool mousemove --sync $((client_x + 2 * (128 + 113 - 10))) $((client_y + 2 * 18)) click 1
wait_for 30 "Zelvo2's popup to open" find_popup
geometry "$popup"
((X == client_x + 2 * 128 && Y == client_y + 2 * 29 && WIDTH == 2 * 113)) ||
  fail "the popup is at $X,$Y, ${WIDTH} wide; expected $((client_x + 256)),$((client_y + 58)), 226"
xdotool mousemove --sync $((X + 60)) $((Y + 2 * (1 + 2 * 13 + 6))) click 1
wait_for 30 "the popup to close after a row was chosen" popup_gone
echo "scale e2e: at Xft.dpi 192 the form is ${client_x},${client_y} 1082x554 and the popup opens and chooses"
