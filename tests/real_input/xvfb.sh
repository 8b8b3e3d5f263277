# Sourced by the real-input tests.
#
# prepare_work WORK_DIR empties the work folder (src/ for the publication,
# run/ for the container, a private xdg/ runtime folder) and arranges that
# the runtime (runtime_pid, once started) and Xvfb end with the script.
prepare_work() {
  local work=$1
  rm -rf "$work"
  mkdir -p "$work/src" "$work/run"
  mkdir -m 700 "$work/xdg"
  xvfb_pid=
  runtime_pid=
  trap stop_runtime_and_xvfb EXIT
}
stop_runtime_and_xvfb() {
  if [ -n "$runtime_pid" ]; then kill "$runtime_pid" 2>/dev/null || true; wait "$runtime_pid" 2>/dev/null || true; fi
  # A program inside the runtime's window loses its display with Xvfb and ends.
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}

# start_xvfb WORK_DIR starts Xvfb on a free
# display (Xvfb picks it and writes its number) and exports DISPLAY; its
# process id is in xvfb_pid, for the caller's clean-up. The caller defines
# fail MESSAGE.
start_xvfb() {
  local work=$1
  command -v Xvfb >/dev/null || fail "Xvfb is not installed: install the Debian package xvfb (scripts/setup does)"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb gave no display number"
  export DISPLAY=":$(head -n1 "$work/display")"
}
