#!/usr/bin/env bash
# Usage: screen_saver_x11.sh TAVRIN TAVRIN_PACK SAVER_WINDOW_HOST WORK_DIR
# The screen saver in another program's window on a real X server (Xvfb):
# the preview (/P) draws the preview image, or black without one; the X11
# front-ends' forms (-window-id, -root with XSCREENSAVER_WINDOW) run the
# publication inside the window; each ends with its window. A window that
# does not exist is refused with a message. Fails, naming the package, when
# Xvfb is missing.
set -euo pipefail
tavrin=$(realpath "$1")
pack=$(realpath "$2")
host=$(realpath "$3")
work=$4

fail() {
  echo "screen_saver_x11: $*" >&2
  exit 1
}
# shellcheck source=../real_input/xvfb.sh
. "$(dirname "$0")/../real_input/xvfb.sh"

rm -rf "$work"
mkdir -p "$work/saver" "$work/plain"
mkdir -m 700 "$work/xdg"
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
start_xvfb "$work"
export XDG_RUNTIME_DIR=$work/xdg QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# A screen saver with a red preview image: a small green page on a blue
# full-screen background, ended by the mouse.
for dir in saver plain; do
  cat > "$work/$dir/RUNTIME.PUB" <<PUB
Title=Aquarium
ScreenWidth=40
ScreenHeight=30
BKNDCOLOR=\$00FF0000
MOUSEEXIT=Yes
ShowErrors=No
MASTERPAGE
NEWPAGE=Fish
PAGECOLOR=\$0000FF00
PUB
done
"$host" --png "$work/saver/preview.png" "#ff0000"
printf '[library]\nRunMode=1\nPreviewImage=preview.png\n' > "$work/saver/pack.ini"
printf '[library]\nRunMode=1\n' > "$work/plain/pack.ini"
"$pack" "$work/saver" --exe -o "$work/aquarium.scr" >/dev/null
"$pack" "$work/plain" --exe -o "$work/plain.scr" >/dev/null

"$host" "#ff0000" "#ff0000" "$work/aquarium.scr" /p WINDOW
"$host" "#000000" "#000000" "$work/plain.scr" /P WINDOW
"$host" "#00ff00" "#0000ff" "$work/aquarium.scr" -window-id WINDOW
"$host" --env "#00ff00" "#0000ff" "$work/aquarium.scr" -root
"$host" --env "#00ff00" "#0000ff" "$tavrin" -root "$work/aquarium.scr"

set +e
out=$("$work/aquarium.scr" /p 0x7ffffff 2>&1)
rc=$?
set -e
[ "$rc" = 1 ] || fail "a preview into a missing window exits $rc, not 1: $out"
[[ $out == *"there is no window 0x7ffffff"* ]] || fail "a preview into a missing window says: $out"
set +e
out=$("$work/aquarium.scr" -window-id 0x7ffffff 2>&1)
rc=$?
set -e
[ "$rc" = 1 ] || fail "a screen saver in a missing window exits $rc, not 1: $out"
[[ $out == *"no such X11 window"* ]] || fail "a screen saver in a missing window says: $out"
out=$("$work/aquarium.scr" /a 12 2>&1) || fail "/A does not exit 0: $out"
echo "screen_saver_x11: the preview and the front-ends' forms draw in their window and end with it"
