#!/usr/bin/env bash
# Usage: program_in_rectangle.sh TAVRIN TAVRIN_PACK TEST_XWINDOW WORK_DIR
# Starts Xvfb on a free display and plays a publication with the runtime on
# it whose first page places another program's window (tavrin_test_xwindow)
# inside a rectangle with RunInRectangle, then types into it with SendKeys.
# Checks that the window is a child of ours (no longer a top-level window),
# fills the rectangle inside its line, and gets the keys.
set -euo pipefail
tavrin=$(realpath "$1")
pack=$(realpath "$2")
xwindow=$(realpath "$3")
work=$4

# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
fail() {
  echo "program_in_rectangle: $*" >&2
  exit 1
}
command -v xwininfo >/dev/null || fail "xwininfo is not installed: install the Debian package x11-utils (scripts/setup does)"
command -v xdotool >/dev/null || fail "xdotool is not installed: install the Debian package xdotool (scripts/setup does)"

prepare_work "$work"

log="$work/run/window.log"
result="$work/run/result.txt"
cat > "$work/src/RUNTIME.PUB" <<PUB
Title=Program inside
ScreenWidth=300
ScreenHeight=200
ShowErrors=No
MASTERPAGE
NEWPAGE=One
PGENTERACTION=RunInRectangle "Frame" "$xwindow" "Inside InsideClass $log" "" "" "[Inside]"¶FileWrite "[PubDir]result.txt" "APPEND" "error=[LastError]"¶FileWrite "[PubDir]result.txt" "APPEND" "window=[Inside.WinHandle]"¶SendKeys "[Inside]" "ok"¶FileWrite "[PubDir]result.txt" "APPEND" "keys=[LastError]"
OBJECTTYPE=5
NAME=Frame
X=20
Y=30
W=200
H=100
LINEWIDTH=2
PUB
"$pack" "$work/src" -o "$work/run/inside.pkg" >/dev/null || fail "cannot pack the publication"

start_xvfb "$work"

ln -sf "$tavrin" "$work/DIVava5"
QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 XDG_RUNTIME_DIR="$work/xdg" \
  "$work/DIVava5" /R "$work/run/inside.pkg" >"$work/runtime.log" 2>&1 &
runtime_pid=$!

# The enter script has run when its last line is written.
for _ in $(seq 300); do
  [ -f "$result" ] && grep -q '^keys=' "$result" && break
  kill -0 "$runtime_pid" 2>/dev/null || fail "the runtime ended: $(cat "$work/runtime.log")"
  sleep 0.1
done
grep -qs '^keys=' "$result" || fail "the page's enter script did not finish: $(cat "$work/runtime.log")"
status=0
check() {
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected \"$3\", got \"$2\"" >&2; status=1; fi
}
# FileWrite ends its lines with CR LF.
check "RunInRectangle reports no error" "$(grep '^error=' "$result" | tr -d '\r')" "error="
check "SendKeys reports no error" "$(grep '^keys=' "$result" | tr -d '\r')" "keys="
window=$(sed -n 's/^window=//p' "$result" | tr -d '\r')
[ -n "$window" ] || fail "the handle variable holds no window: $(cat "$result")"
ready=$(grep '^ready ' "$log" | head -n1 | cut -d' ' -f2)
check "the handle variable names the program's window" "$window" "$ready"

info=$(xwininfo -children -id "$window")
parent=$(echo "$info" | sed -n 's/^ *Parent window id: //p')
case "$parent" in
  *"(the root window)"*) echo "FAILED: the program's window is still a top-level window" >&2; status=1 ;;
  *) echo "ok: the program's window is inside the runtime's ($parent)" ;;
esac
size=$(xwininfo -id "$window" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
check "the window fills the rectangle inside its line" "$size" "196x96"

# The keys reached it.
for _ in $(seq 100); do
  grep -q '^key k' "$log" && break
  sleep 0.1
done
check "the keys reached the program" "$(grep '^key ' "$log" | tr '\n' ' ')" "key o key k "
exit "$status"
