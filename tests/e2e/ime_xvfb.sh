#!/usr/bin/env bash
# The demo with a real input method: Xvfb gives it a screen, a private session bus
# carries IBus, whose table engine (Cangjie 5) turns keys into Chinese characters, and
# xdotool is the user. Typed into Zelvo1, "a" is composed (the edit draws the preedit,
# which Escape takes back without a trace), Space commits 日, "b" and Space commit 月; the program's
# report at exit says what the control's text became. Skips (exit 77) where IBus or the
# table is not installed.
#
#   ime_xvfb.sh PATH/TO/zelvo-demo PATH/TO/zelvo-close-request
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"

usage="usage: ime_xvfb.sh PATH/TO/zelvo-demo PATH/TO/zelvo-close-request"
demo=${1:?$usage}
close_request=${2:?$usage}

for tool in Xvfb xdotool xwd dbus-daemon ibus-daemon ibus; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed; skipped"; exit 77; }
done
[[ -e /usr/share/ibus-table/tables/cangjie5.db ]] ||
  { echo "e2e: the Cangjie 5 table of ibus-table is not installed; skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zelvo-ime.XXXXXX")
xvfb_pid="" bus_pid="" ibus_pid="" demo_pid=""

cleanup() {
  local rc=$?
  set +e
  [[ -n $demo_pid ]] && kill "$demo_pid" 2>/dev/null && wait "$demo_pid" 2>/dev/null
  # The input method's daemon runs its engine and configuration as children of its
  # own process group.
  [[ -n $ibus_pid ]] && kill -- "-$ibus_pid" 2>/dev/null && wait "$ibus_pid" 2>/dev/null
  [[ -n $bus_pid ]] && kill "$bus_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  if ((rc != 0 && rc != 77)); then
    echo "e2e: failed; the logs are in $work" >&2
    show_logs demo.out demo.err ibus.err
  else
    rm -rf "$work"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- the X server, the session bus and the input method

use_xvfb 70 79
# The input method keeps its address and settings under HOME.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"

{
  read -r DBUS_SESSION_BUS_ADDRESS
  read -r bus_pid
} < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
[[ -n $DBUS_SESSION_BUS_ADDRESS && -n $bus_pid ]] || fail "no session bus"

setsid ibus-daemon --replace --panel=disable >"$work/ibus.out" 2>"$work/ibus.err" &
ibus_pid=$!
engine_set() { ibus engine table:cangjie5 >/dev/null 2>&1 && [[ $(ibus engine) == table:cangjie5 ]]; }
wait_for 30 "IBus to take the Cangjie 5 engine" engine_set

# --- pictures of the real screen (take_picture: xvfb.sh): dark pixels in a stretch of a row

# ink_columns X0 X1 Y0 Y1: in how many columns of [X0,X1) the last picture has a dark
# pixel within rows [Y0,Y1). The caret is one column; a character is several.
ink_columns() {
  local size=${header[0]} order=${header[7]} line=${header[12]} colours=${header[19]}
  local bytes=$((header[11] / 8)) y
  for ((y = $3; y < $4; y++)); do
    od -An -v -tu1 -j $((size + colours * 12 + y * line + $1 * bytes)) -N$((($2 - $1) * bytes)) \
      "$shot" | tr -s ' ' '\n' | grep . |
      awk -v b="$bytes" -v msb="$order" '
        { i = k % b; if ((msb == 0 && i < 3) || (msb != 0 && i >= b - 3)) s += $1 }
        i == b - 1 { if (s < 300) print int(k / b); s = 0 }
        { k++ }'
  done | sort -u | wc -l
}

# --- the program

env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_IM_MODULE=ibus "$demo" --report \
  >"$work/demo.out" 2>"$work/demo.err" &
demo_pid=$!
demo_alive() { kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended early (see demo.err)"; }
wait_for 30 "the demo's window" find_window
eval "$(xdotool getwindowgeometry --shell "$window")"

# Zelvo1 sits at 8,8 in the form's client area, 113 x 21; its text runs inside the
# 2 px sunken edge, left of the 16 px drop button.
text_x0=$((X + 8 + 3)) text_x1=$((X + 8 + 113 - 2 - 16 - 1))
text_y0=$((Y + 8 + 3)) text_y1=$((Y + 8 + 21 - 3))
text_ink() {
  demo_alive
  take_picture
  ink_columns "$text_x0" "$text_x1" "$text_y0" "$text_y1"
}
painted() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$window" ]]; }

xdotool mousemove --sync $((X + 8 + 40)) $((Y + 8 + 10)) click 1
wait_for 30 "the form to take the keyboard" painted
sleep 0.5
before=$(text_ink)
((before <= 1)) || fail "Zelvo1 shows ink in $before columns before anything was typed"

# The composition: the preedit is drawn in the text area; Escape takes it back and
# leaves nothing, so what was drawn was never the control's text.
composing() { (($(text_ink) >= 4)); }
cleared() { (($(text_ink) <= 1)); }
xdotool type --delay 100 a
wait_for 10 "the composition to be drawn in Zelvo1" composing
xdotool key --delay 100 Escape
wait_for 10 "the cancelled composition to go" cleared
xdotool type --delay 100 a
wait_for 10 "the composition to be drawn in Zelvo1" composing

# Committed, twice.
xdotool key --delay 100 space
sleep 0.5
xdotool type --delay 100 b
sleep 0.5
xdotool key --delay 100 space
sleep 0.5
shown=$(text_ink)
((shown >= 2)) || fail "Zelvo1 shows no text after the commits"

"$close_request" "$window"
for ((i = 0; i < 100; i++)); do
  kill -0 "$demo_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$demo_pid" 2>/dev/null && fail "the demo did not end when its window was closed"
wait "$demo_pid" || fail "the demo ended with status $?"
demo_pid=""
grep -qx 'Zelvo1=日月' "$work/demo.out" ||
  fail "Zelvo1's text is not the committed 日月: $(grep '^Zelvo1=' "$work/demo.out")"
echo "e2e: IBus's Cangjie composition drawn in Zelvo1 and committed as 日月"
