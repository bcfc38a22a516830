#!/usr/bin/env bash
# The demo in a real X display: Xvfb gives it a screen, xdotool is the user. It opens
# Zelvo2's popup, picks the third row, closes the form with its close box and checks what
# the program reports, what the screen shows and how the program ends.
#
#   demo_xvfb.sh PATH/TO/zelvo-demo
set -euo pipefail

demo=${1:?usage: demo_xvfb.sh PATH/TO/zelvo-demo}
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvo-e2e.XXXXXX")
xvfb_pid=""
demo_pid=""

cleanup() {
  local rc=$?
  set +e
  if [[ -n $demo_pid ]] && kill -0 "$demo_pid" 2>/dev/null; then
    kill "$demo_pid" 2>/dev/null
    wait "$demo_pid" 2>/dev/null
  fi
  if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  if ((rc != 0)); then
    echo "e2e: failed; the demo's output, Xvfb's log and the last picture are in $work" >&2
    for f in demo.out demo.err; do
      [[ -s $work/$f ]] && { echo "--- $f" >&2; cat "$work/$f" >&2; }
    done
  else
    rm -rf "$work"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "e2e: $*" >&2
  exit 1
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every 100 ms until it succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out after ${seconds}s waiting for $what"
    sleep 0.1
  done
}

demo_alive() {
  kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended early (see demo.err)"
}

# --- the X server: the first free display of :90 ... :99

# The server that answers on :N is ours: the lock file names our Xvfb. Another run may
# start a server on the same number at the same moment; the loser exits, and without
# this check its script would talk to the winner's server.
ours() {
  local lock_pid=""
  kill -0 "$xvfb_pid" 2>/dev/null && read -r lock_pid 2>/dev/null <"/tmp/.X$1-lock" &&
    [[ $lock_pid == "$xvfb_pid" ]]
}

display=""
for n in {90..99}; do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  deadline=$((SECONDS + 15))
  while kill -0 "$xvfb_pid" 2>/dev/null && ((SECONDS < deadline)); do
    if ours "$n" && DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1; then
      display=":$n"
      break
    fi
    sleep 0.1
  done
  [[ -n $display ]] && break
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
[[ -n $display ]] || fail "no X server could be started on :90 ... :99"
export DISPLAY=$display

# --- pictures of the real screen
shot="$work/screen.xwd"
declare -a header  # the picture's 25 big-endian 32-bit header fields (X11/XWDFile.h)

take_picture() {
  xwd -root -silent -display "$DISPLAY" -out "$shot.tmp"
  mv "$shot.tmp" "$shot"
  read -r -a header <<<"$(od -An -v -tu4 --endian=big -N100 "$shot" | tr '\n' ' ')"
  local bpp=${header[11]} red=${header[14]} green=${header[15]} blue=${header[16]}
  ((bpp == 32 && red == 0xff0000 && green == 0xff00 && blue == 0xff)) ||
    fail "unexpected picture format: $bpp bits per pixel, masks $red $green $blue"
}

# pixel X Y: the colour at root coordinates X,Y of the last picture, as RRGGBB.
pixel() {
  local size=${header[0]} width=${header[4]} height=${header[5]} byte_order=${header[7]}
  local line=${header[12]} colours=${header[19]}
  (($1 >= 0 && $1 < width && $2 >= 0 && $2 < height)) || return 1
  local -a b
  read -r -a b <<<"$(od -An -v -tx1 -j $((size + colours * 12 + $2 * line + $1 * 4)) -N4 "$shot")"
  if ((byte_order == 0)); then
    echo "${b[2]}${b[1]}${b[0]}"  # LSBFirst: blue, green, red, pad
  else
    echo "${b[1]}${b[2]}${b[3]}"
  fi
}

# pixel_is X Y RRGGBB: a fresh picture shows that colour at root X,Y.
pixel_is() {
  demo_alive
  take_picture
  [[ $(pixel "$1" "$2") == "$3" ]]
}

# --- the program
# An X11 window whatever the caller's session is.
env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$demo" --report >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!

# The real window is named after the form's caption once the form is on the screen.
find_window() {
  demo_alive
  window=$(xdotool search --onlyvisible --name '^Zelvo test$' 2>/dev/null | head -n 1) || true
  [[ -n $window ]]
}
window=""
wait_for 30 "the demo's window" find_window

X="" Y="" WIDTH=0 HEIGHT=0
eval "$(xdotool getwindowgeometry --shell "$window")"  # sets X, Y, WIDTH, HEIGHT
echo "e2e: window $window at $X,$Y size ${WIDTH}x$HEIGHT on $DISPLAY"
# The virtual screen takes the real window's size and is shown in it one to one, so a
# point of the virtual screen is the window's origin plus that point.
((WIDTH >= 728 && HEIGHT >= 421)) || fail "the window is too small for the form"

# The form's description puts it at 179,117, 549 x 304, with a sizeable frame (4 px) and a
# caption (19 px): its client area starts at 183,140 on the virtual screen.
client_x=$((X + 183))
client_y=$((Y + 140))
face=d4d0c8   # clBtnFace
white=ffffff  # clWindow, the popup list's background

# An empty stretch of the form between the labels: the form is painted.
wait_for 30 "the form to be painted" pixel_is $((client_x + 297)) $((client_y + 100)) "$face"

# Zelvo2 sits at 128,8 in the client area, 113 x 21; its drop button is the 16 px at
# its right end inside the 2 px sunken edge.
drop_x=$((client_x + 128 + 113 - 2 - 8))
drop_y=$((client_y + 8 + 10))
# The popup opens under the control, as wide as it, 7 rows of 13 px after a 1 px border,
# with a scroll bar at the right (12 items). This spot is blank list when it is open and
# bare form when it is closed.
probe_x=$((client_x + 128 + 84))
probe_y=$((client_y + 8 + 21 + 81))
row3_x=$((client_x + 128 + 30))
row3_y=$((client_y + 8 + 21 + 1 + 2 * 13 + 6))

pixel_is "$probe_x" "$probe_y" "$face" || fail "the probe spot is not bare form before the click"
pixel_is $((client_x + 128 + 50)) $((client_y + 8 + 10)) "$white" || fail "Zelvo2 is not empty"

xdotool mousemove --sync "$drop_x" "$drop_y" click 1
wait_for 30 "Zelvo2's popup to open" pixel_is "$probe_x" "$probe_y" "$white"

xdotool mousemove --sync "$row3_x" "$row3_y" click 1
wait_for 30 "Zelvo2's popup to close after the choice" \
  pixel_is "$probe_x" "$probe_y" "$face"
# The focused control shows its new text selected: clHighlight behind the "3", where the
# empty control was white.
wait_for 30 "Zelvo2 to show its choice selected" \
  pixel_is $((client_x + 128 + 50)) $((client_y + 8 + 10)) 0a246a

# The close box at the right end of the caption: WM_SYSCOMMAND/SC_CLOSE, WM_CLOSE, and
# closing the main form ends the program.
close_x=$((X + 179 + 549 - 4 - 2 - 8))
close_y=$((Y + 117 + 4 + 2 + 7))
xdotool mousemove --sync "$close_x" "$close_y" click 1

ended() { ! kill -0 "$demo_pid" 2>/dev/null; }
wait_for 30 "the demo to end after its form was closed" ended
rc=0
wait "$demo_pid" || rc=$?
demo_pid=""
((rc == 0)) || fail "the demo ended with exit code $rc"

grep -qx 'Zelvo2=3' "$work/demo.out" ||
  fail "Zelvo2 does not hold the third row: $(grep '^Zelvo2=' "$work/demo.out" || echo 'no report')"
echo "e2e: Zelvo2 holds \"3\", the popup closed, the demo ended with 0"
