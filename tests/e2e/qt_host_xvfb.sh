#!/usr/bin/env bash
# The Qt example under a window manager: Xvfb gives a screen, openbox manages the windows,
# xdotool is the user. The program must have exactly one managed window (the form lives
# inside it; the control's popup is an unmanaged window of its own while it is open).
# Tab moves the keyboard into the control and its keys choose rows; the drop button
# opens the popup under the control; a click on "Bravo" chooses it; the button's tracking
# loop runs inside the host's turn and gives the loop back; closing the window through
# the window manager ends the program cleanly. The form's pixels reach the screen in
# their colours.
#
#   qt_host_xvfb.sh PATH/TO/zelvo-qt-host
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"

usage="usage: qt_host_xvfb.sh PATH/TO/zelvo-qt-host"
program=${1:?$usage}
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvo-qt-e2e.XXXXXX")
xvfb_pid=""
wm_pid=""
app_pid=""

cleanup() {
  local rc=$?
  set +e
  # What was on the screen, for a failure's report.
  ((rc != 0)) && [[ -n ${DISPLAY:-} ]] && xwininfo -root -tree >"$work/windows.txt" 2>&1
  for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      for _ in {1..50}; do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  if ((rc != 0)); then
    echo "e2e: failed; the program's output and the logs are in $work" >&2
    show_logs app.out app.err face.txt windows.txt
  else
    rm -rf "$work"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

use_xvfb 120 129

start_openbox

"$program" --print-geometry >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
alive() { kill -0 "$app_pid" 2>/dev/null || fail "the program ended early (see app.err)"; }

geometry() { alive && grep -q '^control: ' "$work/app.out"; }
wait_for 30 "the control's geometry" geometry
read -r _ cx cy cw ch < <(grep -m1 '^control: ' "$work/app.out")

# --- one managed window, titled by the program
clients=$(xprop -root _NET_CLIENT_LIST | sed -n 's/.*# //p' | tr -d ',')
read -r -a managed <<<"$clients"
((${#managed[@]} == 1)) || fail "expected one managed window, the window manager has: $clients"
title=$(xprop -id "${managed[0]}" _NET_WM_NAME | sed -n 's/.*= "\(.*\)"$/\1/p')
[[ $title == "Zelvo in Qt" ]] || fail "the managed window is titled '$title'"

# --- the form's colours: its face beside and below the control, three pixels in a row
# each (a picture of the wrong pixel size puts the right colour only on every third)
face="d4d0c8"
face_painted() {
  alive
  take_picture
  local x y at i seen=""
  for at in "$((cx + cw + 12)) $((cy + ch / 2))" "$((cx + 12)) $((cy + ch + 30))"; do
    read -r x y <<<"$at"
    for ((i = 0; i < 3; i++)); do seen+="$(pixel $((x + i)) "$y") "; done
  done
  echo "$seen" >"$work/face.txt"
  [[ $seen == "$(printf "$face %.0s" {1..6})" ]]
}
wait_for 10 "the form's face colour $face around the control (face.txt: what was seen)" \
  face_painted

saw() { alive && grep -qx "$1" "$work/app.out"; }
texts() { grep -c '^text: ' "$work/app.out" || true; }

# --- the keyboard: a click on the form's empty part gives it the focus, Tab moves it to
# the control, whose keys choose rows
xdotool mousemove $((cx + 100)) $((cy + 80)) click 1
sleep 0.5
xdotool key End
sleep 0.5
(($(texts) == 0)) || fail "End changed the text before Tab reached the control"
xdotool key Tab
sleep 0.3
xdotool key End
wait_for 30 "End to choose the last row" saw 'text: Foxtrot'

# --- the drop button opens the popup under the control
mapped_tops() {
  xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | while read -r id; do
    if xwininfo -id "$id" | grep 'Map State: IsViewable' >/dev/null; then echo "$id"; fi
  done
}
popup=""
find_popup() {
  local id info x y
  for id in $(mapped_tops); do
    info=$(xwininfo -id "$id")
    grep -q 'Override Redirect State: yes' <<<"$info" || continue
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    if ((x == cx && y == cy + ch)); then
      popup=$id
      return 0
    fi
  done
  return 1
}
xdotool mousemove $((cx + cw - 9)) $((cy + ch / 2)) click 1
wait_for 30 "the popup under the control at ($cx, $((cy + ch)))" find_popup

# --- a click on the second row chooses Bravo and closes the popup
xdotool mousemove $((cx + 30)) $((cy + ch + 21)) click 1
wait_for 30 "the choice of Bravo" saw 'text: Bravo'
popup_gone() { ! xwininfo -id "$popup" 2>/dev/null | grep -q 'Map State: IsViewable'; }
wait_for 30 "the popup to close" popup_gone

# --- the drop button's tracking, a loop of the control's own inside the host's turn: the
# popup opens on the press and stays open after the release; the host's loop goes on,
# and a click on "Delta" chooses it
xdotool mousemove $((cx + cw - 9)) $((cy + ch / 2)) mousedown 1
wait_for 30 "the popup to open on the press" find_popup
sleep 0.3
xdotool mouseup 1
sleep 0.3
xwininfo -id "$popup" | grep -q 'Map State: IsViewable' || fail "the popup closed on the release"
xdotool mousemove $((cx + 30)) $((cy + ch + 47)) click 1
wait_for 30 "the choice of Delta" saw 'text: Delta'
wait_for 30 "the popup to close after the choice" popup_gone

# --- closed through the window manager, the program ends by itself, cleanly
xdotool mousemove $((cx + 100)) $((cy + 80)) click 1
sleep 0.3
xdotool key alt+F4
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 30 "the program to end after its window was closed" ended
rc=0
wait "$app_pid" || rc=$?
app_pid=""
((rc == 0)) || fail "the program ended with status $rc"
echo "e2e: the Qt host passed"
