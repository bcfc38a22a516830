# Sourced by the end-to-end scripts: starts a private Xvfb on the first free display of a
# range, and the two helpers every script fails and waits with. The caller has `work` (a
# scratch folder) and `xvfb_pid` (killed by its cleanup).
#
#   start_xvfb FIRST LAST    sets display=":N" and xvfb_pid, or leaves display empty
#
# XVFB_SCREEN (default 1024x768x24) sizes the screen; XVFB_ARGS adds options.
#   use_xvfb FIRST LAST      start_xvfb, failing when no server starts; exports DISPLAY
#   start_openbox            runs openbox on the display (wm_pid) and waits until it manages it
#   find_window              sets window to the shown demo form ("Zelvo test"); false while
#                            there is none (calls the script's demo_alive first)
#   take_picture             an xwd picture of the root window into $work/screen.xwd
#   pixel X Y                that picture's colour at root X,Y as RRGGBB (false outside)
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

start_openbox() {
  openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_for 30 "openbox to manage the screen" wm_running
}

# The form's window is named after its caption once the form is on the screen.
window=""
find_window() {
  demo_alive
  window=$(xdotool search --onlyvisible --name '^Zelvo test$' 2>/dev/null | head -n 1) || true
  [[ -n $window ]]
}

shot=""
declare -a header  # the picture's 25 big-endian 32-bit header fields (X11/XWDFile.h)
take_picture() {
  shot="$work/screen.xwd"
  xwd -root -silent -display "$DISPLAY" -out "$shot.tmp"
  mv "$shot.tmp" "$shot"
  read -r -a header <<<"$(od -An -v -tu4 --endian=big -N100 "$shot" | tr '\n' ' ')"
  local bpp=${header[11]} red=${header[14]} green=${header[15]} blue=${header[16]}
  # 24 bits per pixel when a window's visual is not the root's (Qt's is not): xwd then
  # reads the screen window by window.
  (((bpp == 32 || bpp == 24) && red == 0xff0000 && green == 0xff00 && blue == 0xff)) ||
    fail "unexpected picture format: $bpp bits per pixel, masks $red $green $blue"
}

pixel() {
  local size=${header[0]} width=${header[4]} height=${header[5]} byte_order=${header[7]}
  local line=${header[12]} colours=${header[19]} bytes=$((header[11] / 8))
  (($1 >= 0 && $1 < width && $2 >= 0 && $2 < height)) || return 1
  local -a b
  read -r -a b <<<"$(od -An -v -tx1 -j $((size + colours * 12 + $2 * line + $1 * bytes)) -N$bytes "$shot")"
  if ((byte_order == 0)); then
    echo "${b[2]}${b[1]}${b[0]}"  # LSBFirst: blue, green, red (, pad)
  else
    echo "${b[bytes - 3]}${b[bytes - 2]}${b[bytes - 1]}"  # (pad,) red, green, blue
  fi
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
