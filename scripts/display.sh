# Sourced by run.sh and test.sh. ensure_display leaves DISPLAY naming a reachable X
# display: the current one when it answers, otherwise a fresh Xvfb that is stopped when
# the calling script exits. It sets STARTED_XVFB to the display it started, if any.
STARTED_XVFB=""

display_answers() {
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

stop_started_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
}

ensure_display() {
  if display_answers; then
    return 0
  fi
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X${n}-lock" ] && continue
    # without -noreset the server resets whenever its last client leaves, and drops whoever
    # connects meanwhile
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 50); do
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        STARTED_XVFB=":$n"
        trap stop_started_xvfb EXIT
        return 0
      fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
  done
  echo "error: no X display is available and Xvfb could not be started" >&2
  return 1
}
