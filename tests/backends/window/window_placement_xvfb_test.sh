#!/usr/bin/env bash
# Where armpanel puts its two windows on real X screens of the sizes people have (no window
# manager), with ARMPANEL_SCALE unset and at 2: the sizes and scales chosen, neither window over
# the other, both on the screen, each picture at its whole scale.
# Usage: window_placement_xvfb_test.sh PATH/TO/armpanel [ASSETS_DIR]. Exits 77 (skipped) without
# Xvfb or the X tools.
set -u

BIN=${1:?path of armpanel}
ASSETS=${2:-}
# screen, ARMPANEL_SCALE (- unset), the panel's size and scale, the arm window's size and scale
CASES="1280x800 - 640x480 1 640x628 1
1366x768 - 640x480 1 640x628 1
1600x1200 - 1280x960 2 320x628 1
1920x1080 - 1280x960 2 640x1080 2
2560x1440 - 1920x1440 3 640x1256 2
3840x2160 - 2560x1920 4 1280x2160 4
1280x800 2 640x480 1 640x628 1
1366x768 2 640x480 1 640x628 1
1600x1200 2 1280x960 2 320x628 1
1920x1080 2 1280x960 2 640x1080 2
2560x1440 2 1280x960 2 1280x1256 2
3840x2160 2 1280x960 2 1280x1256 2"

if [ -z "${ARMPANEL_XVFB_CASE:-}" ]; then
  for tool in xvfb-run xdotool xwd timeout /usr/bin/convert /usr/bin/compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  status=0
  while read -r screen rest; do
    ARMPANEL_XVFB_CASE="$screen $rest" timeout -k 5 40 xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "$@" || status=1
  done <<<"$CASES"
  exit $status
fi

read -r screen asked panel_size panel_scale arm_size arm_scale <<<"$ARMPANEL_XVFB_CASE"
BIN=$(readlink -f "$BIN")
screen_w=${screen%x*}
screen_h=${screen#*x}
fail_where="$screen, ARMPANEL_SCALE $asked"
. "$(dirname "$0")/xvfb_common.sh"
begin_test "$ASSETS"

if [ "$asked" = - ]; then
  (cd "$work" && unset ARMPANEL_SCALE && exec "$BIN" >out.txt 2>err.txt) &
else
  (cd "$work" && ARMPANEL_SCALE=$asked exec "$BIN" >out.txt 2>err.txt) &
fi
pid=$!

panel=$(timeout 15 xdotool search --sync --name '^armpanel$' 2>/dev/null | head -n1)
[ -n "$panel" ] || fail "no window titled armpanel appeared"
arm=$(timeout 15 xdotool search --sync --name ' arm( |$)' 2>/dev/null | head -n1)
[ -n "$arm" ] || fail "no arm window appeared"
sleep 1

# X Y W H of a window, from xdotool's report
box() { xdotool getwindowgeometry "$1" | tr ',x' '  ' | awk '/Position/ {x=$2; y=$3} /Geometry/ {w=$2; h=$3} END {print x, y, w, h}'; }
read -r px py pw ph <<<"$(box "$panel")"
read -r ax ay aw ah <<<"$(box "$arm")"
echo "$fail_where: panel $px,$py ${pw}x$ph; arm $ax,$ay ${aw}x$ah"
[ "${pw}x$ph" = "$panel_size" ] || fail "the panel is ${pw}x$ph, not $panel_size"
[ "${aw}x$ah" = "$arm_size" ] || fail "the arm window is ${aw}x$ah, not $arm_size"
on_screen() { [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le "$screen_w" ] && [ $(($2 + $4)) -le "$screen_h" ]; }
on_screen "$px" "$py" "$pw" "$ph" || fail "the panel runs off the screen"
on_screen "$ax" "$ay" "$aw" "$ah" || fail "the arm window runs off the screen"
if [ "$px" -lt $((ax + aw)) ] && [ "$ax" -lt $((px + pw)) ] && [ "$py" -lt $((ay + ah)) ] && [ "$ay" -lt $((py + ph)) ]; then
  fail "the arm window covers the panel"
fi
# a picture at scale N is made of N x N blocks: sampled down by N and up again, it is the same
# (and at N + 1 it would not be: the arm window's lines are one model pixel wide)
whole_scale() { local win=$1 n=$2 name=$3 w=$4 h=$5
  xwd -id "$win" -silent | /usr/bin/convert xwd:- "$work/$name.png"
  [ "$n" = 1 ] && return 0
  /usr/bin/convert "$work/$name.png" -sample "$((w / n))x$((h / n))!" -sample "${w}x${h}!" "$work/$name-blocks.png"
  [ "$(/usr/bin/compare -metric AE "$work/$name.png" "$work/$name-blocks.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }
whole_scale "$panel" "$panel_scale" panel "$pw" "$ph" || fail "the panel's picture is not at scale $panel_scale"
whole_scale "$arm" "$arm_scale" arm "$aw" "$ah" || fail "the arm window's picture is not at scale $arm_scale"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
echo "PASS: the two windows apart on $fail_where"
