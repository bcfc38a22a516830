#!/usr/bin/env bash
# The demo read by the real screen reader: Orca under Xvfb with a private session bus
# (the AT-SPI bus launched on demand), its speech taken from its debug log (no audio
# is needed). Not part of the test suite: Orca is a large optional package.
#
#   orca_xvfb.sh PATH/TO/zelvo-demo [FIRST_DISPLAY LAST_DISPLAY]
# Prints what Orca said after each group of keys. Exits 77 when Orca is not installed.
set -euo pipefail

demo=${1:?usage: orca_xvfb.sh PATH/TO/zelvo-demo [FIRST LAST]}
first=${2:-90}
last=${3:-99}
here=$(cd "$(dirname "$0")" && pwd)
command -v orca >/dev/null || { echo "orca: skipped: orca is not installed"; exit 77; }
for tool in Xvfb dbus-run-session xdotool; do
  command -v "$tool" >/dev/null || { echo "orca: skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zelvo-orca.XXXXXX")
xvfb_pid=""
cleanup() {
  local rc=$?
  set +e
  if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

source "$here/xvfb.sh"
start_xvfb "$first" "$last"
[[ -n $display ]] || { echo "orca: no X server could be started" >&2; exit 1; }

# Inside the private bus: the demo, then Orca with a fresh profile, then the keys a user
# presses. Orca writes its log buffered: what it spoke is read once it has ended, each
# line by its time stamp under the keys that came before it.
DISPLAY=$display HOME=$work GTK_MODULES="" SDL_VIDEODRIVER=x11 \
  dbus-run-session -- bash -c '
    set -u
    work=$1 demo=$2
    "$demo" >"$work/demo.out" 2>&1 &
    demo_pid=$!
    sleep 2
    orca --replace --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 &
    orca_pid=$!
    sleep 6
    step() {  # a title, then keys
      echo "$(date +%T.%N) $1" >>"$work/steps"
      shift
      xdotool key --delay 250 "$@"
      sleep "${ORCA_STEP_SECONDS:-2}"
    }
    window=$(xdotool search --onlyvisible --name "^Zelvo test$" | head -1)
    xdotool windowfocus --sync "$window"
    sleep 1
    step "Tab" Tab
    step "Alt+Down (open)" alt+Down
    step "Down, Down" Down Down
    step "Ctrl+Space (toggle)" ctrl+space
    step "Shift+Down (extend)" shift+Down
    step "Escape (close)" Escape
    step "typing 12" 1 2
    step "Insert+H (learn mode), Escape" Insert+h Escape
    # Zelvo4 (pinned, all six buttons) opened by a click in its text, then its bar.
    xdotool mousemove 560 158 click 1
    sleep 1
    step "Down" Down
    step "Delete" Delete
    step "Down, F2 (edit)" Down F2
    step "Escape (end the edit)" Escape
    step "Ctrl+Down (move down)" ctrl+Down
    step "Ctrl+P (unpin)" ctrl+p
    step "Escape (close)" Escape
    kill $orca_pid 2>/dev/null
    wait $orca_pid 2>/dev/null
    kill $demo_pid 2>/dev/null
    [[ -n ${ORCA_LOG_COPY:-} ]] && cp "$work/orca.log" "$ORCA_LOG_COPY"
    /usr/bin/python3 - "$work/steps" "$work/orca.log" <<"PY"
import re, sys
def seconds(stamp):
    h, m, s = stamp.split(":")
    return int(h) * 3600 + int(m) * 60 + float(s)
steps = [(seconds(line.split(" ", 1)[0]), line.split(" ", 1)[1].strip())
         for line in open(sys.argv[1])]
said = {}
for line in open(sys.argv[2], errors="replace"):
    m = re.match(r"(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: (.*?)(\{.*\})?$", line.strip())
    if not m:
        continue
    at = seconds(m.group(1))
    before = [i for i, (t, _) in enumerate(steps) if t <= at]
    said.setdefault(before[-1] if before else -1, []).append((at, m.group(2)))
for i, (t, title) in [(-1, (0, "start"))] + list(enumerate(steps)):
    print(f"== {title}")
    for at, text in said.get(i, []):
        print(f"   +{at - t:5.2f}s {text}" if i >= 0 else f"   {text}")
PY
  ' _ "$work" "$demo"
