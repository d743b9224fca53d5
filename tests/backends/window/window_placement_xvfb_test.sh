#!/usr/bin/env bash
# Where armpanel puts its two windows on real X screens of the sizes people have (no window
# manager): the arm window beside or below the panel, neither over the other, both on the screen.
# Usage: window_placement_xvfb_test.sh PATH/TO/armpanel [ASSETS_DIR]. Exits 77 (skipped) without
# Xvfb or xdotool.
set -u

BIN=${1:?path of armpanel}
ASSETS=${2:-}
SCREENS="1920x1080 1600x1200 1366x768"

if [ -z "${ARMPANEL_XVFB_SCREEN:-}" ]; then
  for tool in xvfb-run xdotool timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  status=0
  for screen in $SCREENS; do
    ARMPANEL_XVFB_SCREEN=$screen timeout -k 5 40 xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "$@" || status=1
  done
  exit $status
fi

BIN=$(readlink -f "$BIN")
screen_w=${ARMPANEL_XVFB_SCREEN%x*}
screen_h=${ARMPANEL_XVFB_SCREEN#*x}
fail_where=$ARMPANEL_XVFB_SCREEN
. "$(dirname "$0")/xvfb_common.sh"
begin_test

if [ -n "$ASSETS" ] && [ -d "$ASSETS" ]; then cp -r "$ASSETS"/. "$work"/ 2>/dev/null || true; fi
(cd "$work" && exec "$BIN" >out.txt 2>err.txt) &
pid=$!

panel=$(timeout 15 xdotool search --sync --name '^armpanel$' 2>/dev/null | head -n1)
[ -n "$panel" ] || fail "no window titled armpanel appeared"
arm=$(timeout 15 xdotool search --sync --name ' arm$' 2>/dev/null | head -n1)
[ -n "$arm" ] || fail "no arm window appeared"
sleep 0.5

# X Y W H of a window, from xdotool's report
box() { xdotool getwindowgeometry "$1" | tr ',x' '  ' | awk '/Position/ {x=$2; y=$3} /Geometry/ {w=$2; h=$3} END {print x, y, w, h}'; }
read -r px py pw ph <<<"$(box "$panel")"
read -r ax ay aw ah <<<"$(box "$arm")"
echo "$ARMPANEL_XVFB_SCREEN: panel $px,$py ${pw}x$ph; arm $ax,$ay ${aw}x$ah"
on_screen() { [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le "$screen_w" ] && [ $(($2 + $4)) -le "$screen_h" ]; }
on_screen "$px" "$py" "$pw" "$ph" || fail "the panel runs off the screen"
on_screen "$ax" "$ay" "$aw" "$ah" || fail "the arm window runs off the screen"
if [ "$px" -lt $((ax + aw)) ] && [ "$ax" -lt $((px + pw)) ] && [ "$py" -lt $((ay + ah)) ] && [ "$ay" -lt $((py + ph)) ]; then
  fail "the arm window covers the panel"
fi
[ "$aw" -ge 320 ] && [ "$ah" -ge 268 ] || fail "the arm window is too small to use"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
echo "PASS: the two windows side by side on $ARMPANEL_XVFB_SCREEN"
