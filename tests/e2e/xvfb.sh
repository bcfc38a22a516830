# Sourced by the end-to-end scripts: starts a private Xvfb on the first free display of a
# range, and the two helpers every script fails and waits with. The caller has `work` (a
# scratch folder) and `xvfb_pid` (killed by its cleanup).
#
#   start_xvfb FIRST LAST    sets display=":N" and xvfb_pid, or leaves display empty
#
# XVFB_SCREEN (default 1024x768x24) sizes the screen; XVFB_ARGS adds options.
#   use_xvfb FIRST LAST      start_xvfb, failing when no server starts; exports DISPLAY
#   stop_processes PID...    ends each process of these that still runs, and waits for it
#   show_logs FILE...        prints each non-empty file of $work to stderr (for a failure)
#   fail MESSAGE...          reports and ends the script with status 1
#   wait_for SECONDS WHAT COMMAND...
#                            runs COMMAND every 100 ms until it succeeds, or fails

fail() {
  echo "e2e: $*" >&2
  exit 1
}

wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out after ${seconds}s waiting for $what"
    sleep 0.1
  done
}

# The server that answers on :N is ours: the lock file names our Xvfb. Another run may
# start a server on the same number at the same moment; the loser exits, and without
# this check its script would talk to the winner's server.
xvfb_is_ours() {
  local lock_pid=""
  kill -0 "$xvfb_pid" 2>/dev/null && read -r lock_pid 2>/dev/null <"/tmp/.X$1-lock" &&
    [[ $lock_pid == "$xvfb_pid" ]]
}

start_xvfb() {
  local n deadline
  display=""
  for ((n = $1; n <= $2; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    # -noreset: a server left by its last client (the probe below, xprop) starts over,
    # and a client connecting in that moment (a window manager) is refused.
    # shellcheck disable=SC2086 # XVFB_ARGS is a list of options
    Xvfb ":$n" -screen 0 "${XVFB_SCREEN:-1024x768x24}" ${XVFB_ARGS:-} -noreset -nolisten tcp \
      >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    deadline=$((SECONDS + 15))
    while kill -0 "$xvfb_pid" 2>/dev/null && ((SECONDS < deadline)); do
      if xvfb_is_ours "$n" && DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1; then
        display=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
}

use_xvfb() {
  start_xvfb "$1" "$2"
  [[ -n $display ]] || fail "no X server could be started on :$1 ... :$2"
  export DISPLAY=$display
}

stop_processes() {
  local pid
  for pid in "$@"; do
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  return 0
}

show_logs() {
  local f
  for f in "$@"; do
    [[ -s $work/$f ]] && { echo "--- $f" >&2; cat "$work/$f" >&2; }
  done
  return 0
}
