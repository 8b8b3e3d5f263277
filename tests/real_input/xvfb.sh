# Sourced by the real-input tests. start_xvfb WORK_DIR starts Xvfb on a free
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
