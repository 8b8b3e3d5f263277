#!/usr/bin/env bash
# Usage: real_mouse_clicks.sh TAVRIN TAVRIN_PACK WORK_DIR
# Starts Xvfb on a free display, plays a small publication with the runtime
# (DIVava5 /R) on it, clicks with the real pointer (XTest through xdotool)
# and checks that each clicked object's script ran: every script appends a
# line naming its object to clicks.txt beside the container.
set -euo pipefail
tavrin=$(realpath "$1")
pack=$(realpath "$2")
work=$3

# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
fail() {
  echo "real_mouse_clicks: $*" >&2
  exit 1
}
command -v xdotool >/dev/null || fail "xdotool is not installed: install the Debian package xdotool (scripts/setup does)"

prepare_work "$work"

# The master page has "Next" alone at the bottom right and "Under" beneath
# the page's "Over"; the page has "Go" and a text taller than its object
# with a link on its first line.
text='{\rtf1 {\uldb Start}{\v FileWrite "[PubDir]clicks.txt" "APPEND" "link"} here'
for i in $(seq 2 30); do text+="\\par line $i"; done
text+='}'
cat > "$work/src/RUNTIME.PUB" <<PUB
Title=Real mouse
ScreenWidth=300
ScreenHeight=200
ShowErrors=No
MASTERPAGE
OBJECTTYPE=3
NAME=Next
X=200
Y=160
W=80
H=25
TEXT=Next >
OBJACTION=FileWrite "[PubDir]clicks.txt" "APPEND" "master"
OBJECTTYPE=3
NAME=Under
X=10
Y=100
W=80
H=25
TEXT=Under
OBJACTION=FileWrite "[PubDir]clicks.txt" "APPEND" "under"
NEWPAGE=One
PGENTERACTION=FileWrite "[PubDir]clicks.txt" "APPEND" "ready"
OBJECTTYPE=3
NAME=Go
X=10
Y=10
W=80
H=25
TEXT=Go
OBJACTION=FileWrite "[PubDir]clicks.txt" "APPEND" "page"
OBJECTTYPE=3
NAME=Over
X=0
Y=90
W=120
H=50
TEXT=Over
OBJACTION=FileWrite "[PubDir]clicks.txt" "APPEND" "over"
OBJECTTYPE=8
NAME=Tall
X=150
Y=10
W=140
H=60
FONT=DejaVu Sans
FONTSIZE=10
TEXT=$text
PUB
"$pack" "$work/src" -o "$work/run/real.pkg" >/dev/null || fail "cannot pack the publication"

# A free display: Xvfb picks it and writes its number.
start_xvfb "$work"

ln -sf "$tavrin" "$work/DIVava5"
QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 XDG_RUNTIME_DIR="$work/xdg" \
  "$work/DIVava5" /R "$work/run/real.pkg" >"$work/runtime.log" 2>&1 &
runtime_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Real mouse' 2>/dev/null | head -n1) ||
  fail "the runtime's window did not appear on $DISPLAY: $(cat "$work/runtime.log")"
[ -n "$window" ] || fail "the runtime's window did not appear on $DISPLAY"
clicks="$work/run/clicks.txt"
# The first page is drawn and entered: its enter script writes "ready".
for _ in $(seq 200); do
  [ -f "$clicks" ] && grep -q '^ready' "$clicks" && break
  sleep 0.1
done
grep -qs '^ready' "$clicks" || fail "the first page's enter script did not run: $(cat "$work/runtime.log")"
status=0
# FileWrite's lines (the last one may have no line end).
lines() { awk 'END { print NR }' "$clicks"; }
# Clicks at a point of the window's client area; each must add the line.
click() {
  local what=$1 x=$2 y=$3 expected=$4
  local before=0
  [ -f "$clicks" ] && before=$(lines)
  xdotool mousemove --window "$window" "$x" "$y" click 1
  for _ in $(seq 50); do
    if [ -f "$clicks" ] && [ "$(lines)" -gt "$before" ]; then break; fi
    sleep 0.1
  done
  local got=
  [ -f "$clicks" ] && got=$(tail -n +"$((before + 1))" "$clicks" | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" = "$expected" ]; then
    echo "ok: $what ran \"$expected\""
  else
    echo "FAILED: $what: expected \"$expected\", the scripts wrote \"${got:-nothing}\"" >&2
    status=1
  fi
}
click "the page's button" 50 22 page
click "the master page's button" 240 172 master
click "a page button over a master button" 50 112 over
click "the link on the first line of a tall text" 157 17 link
click "the master page's button again" 230 170 master

kill -0 "$runtime_pid" 2>/dev/null || { echo "the runtime ended early: $(cat "$work/runtime.log")" >&2; status=1; }
[ "$status" -eq 0 ] && echo "every click reached its object"
exit "$status"
