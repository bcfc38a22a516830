#!/usr/bin/env bash
# The demo on the desktop's accessibility bus: Xvfb gives it a screen, dbus-run-session a
# private session bus (on which the AT-SPI bus launcher is started on demand), and
# a11y_check.py plays the screen reader through the AT-SPI client library (or another
# script given, such as bench/a11y_roundtrip.py, is run in the same set-up).
#
#   a11y_xvfb.sh PATH/TO/zelvo-demo BRIDGE_BUILT(0|1) [SCRIPT.py]
# Exits 77 (skipped) when the bridge was not built or a tool is missing.
set -euo pipefail

demo=${1:?usage: a11y_xvfb.sh PATH/TO/zelvo-demo BRIDGE_BUILT}
built=${2:?usage: a11y_xvfb.sh PATH/TO/zelvo-demo BRIDGE_BUILT}
here=$(cd "$(dirname "$0")" && pwd)
script=${3:-$here/a11y_check.py}
python=/usr/bin/python3  # the system's, where Debian installs pyatspi

skip() {
  echo "a11y: skipped: $*"
  exit 77
}
[[ $built == 1 ]] || skip "the accessibility bridge was not built (libatk-bridge2.0-dev missing)"
for tool in Xvfb dbus-run-session xdotool xwininfo; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[[ -x /usr/libexec/at-spi-bus-launcher ]] || skip "at-spi2-core is not installed"
"$python" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/zelvo-a11y.XXXXXX")
xvfb_pid=""
cleanup() {
  local rc=$?
  set +e
  if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  if ((rc != 0)); then
    for f in demo.out demo.err; do
      [[ -s $work/$f ]] && { echo "--- $f" >&2; cat "$work/$f" >&2; }
    done
  fi
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The first free display of :80 ... :89 whose lock names our server.
source "$here/xvfb.sh"
start_xvfb 80 89
[[ -n $display ]] || { echo "a11y: no X server could be started on :80 ... :89" >&2; exit 1; }

# A private session bus for the program and the reader; no desktop's settings apply.
DISPLAY=$display NO_AT_BRIDGE=0 GTK_MODULES="" \
  dbus-run-session -- "$python" "$script" "$demo" "$work"
