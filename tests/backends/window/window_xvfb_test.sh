#!/usr/bin/env bash
# armpanel in a real X window under Xvfb: keys and clicks through the X server, screenshots checked.
# Usage: window_xvfb_test.sh PATH/TO/armpanel [ASSETS_DIR [SEND_CLOSE [POINTER_PIXEL]]]; SEND_CLOSE
# WINDOW asks a window to close as a window manager does; POINTER_PIXEL DX DY tells what the X
# pointer shows at that offset from its hot spot. Exits 77 (skipped) without Xvfb or the X tools.
set -u

# 1 (default): also check what the program shows (control screen, cursor, a click on "Start", a
# burst of clicks, modified keys, the exit question by Esc and by closing the window, also from
# inside a dialog); 0: only the window, its input and the clean end.
FULL_CHECKS=${ARMPANEL_XVFB_FULL_CHECKS:-1}
SCALE=1  # frame pixel (x, y) is window pixel (x * SCALE, y * SCALE)

BIN=${1:?path of armpanel}
ASSETS=${2:-}
SEND_CLOSE=${3:-}
POINTER_PIXEL=${4:-}

. "$(dirname "$0")/xvfb_common.sh"
in_xvfb 1400x800 100 "$0" "$@"

BIN=$(readlink -f "$BIN")
begin_test "$ASSETS"

(cd "$work" && ARMPANEL_SCALE=$SCALE exec "$BIN" >out.txt 2>err.txt) &
pid=$!

win=$(timeout 15 xdotool search --sync --name '^armpanel$' 2>/dev/null | head -n1)
[ -n "$win" ] || fail "no window titled armpanel appeared"
timeout 10 xdotool windowfocus --sync "$win" || fail "the window did not take the focus"

# window pixel of frame pixel (x, y): the centre of its scaled block
wx() { echo $(( $1 * SCALE + SCALE / 2 )); }
shot() { xwd -id "$win" -silent | /usr/bin/convert xwd:- "$work/shot.png"; }
# colour of frame pixel (x, y) in the last shot, as RRGGBB
pixel() {
  /usr/bin/convert "$work/shot.png" -crop "1x1+$(wx "$1")+$(wx "$2")" -depth 8 txt:- |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr -d '#'
}
is_light_grey() { local r=$((16#${1:0:2})) g=$((16#${1:2:2})) b=$((16#${1:4:2}))
  [ $r -ge 140 ] && [ $r -le 210 ] && [ $g -eq $r ] && [ $b -eq $r ]; }
is_cyan() { local r=$((16#${1:0:2})) g=$((16#${1:2:2})) b=$((16#${1:4:2}))
  [ $r -le 80 ] && [ $g -ge 140 ] && [ $b -ge 140 ]; }
is_white() { [ "${1^^}" = FFFFFF ]; }
is_black() { [ "$1" = 000000 ]; }
# waits up to $1 tenths of a second for the check "$2 ..." to pass on fresh shots
wait_for() { local n=$1; shift
  for _ in $(seq "$n"); do shot; "$@" && return 0; sleep 0.1; done; return 1; }

geometry=$(xdotool getwindowgeometry "$win" | grep -o 'Geometry: [0-9x]*' | cut -d' ' -f2)
[ "$geometry" = "$((640 * SCALE))x$((480 * SCALE))" ] || fail "window is $geometry, not the frame at scale $SCALE"

# "Start" (E[0], 461..593 x 248..277): its light-grey face around the label
start_face_shown() { local grey=0
  for p in "527 262" "470 262" "585 262" "527 252" "527 273"; do is_light_grey "$(pixel $p)" && grey=$((grey + 1)); done
  [ $grey -ge 4 ]; }
# the exit question's cyan title bar along the top of the window at (220,160)-(420,320)
exit_question_shown() { local x y
  for x in 230 410; do for y in $(seq 161 2 181); do is_cyan "$(pixel $x $y)" && return 0; done; done
  return 1; }
# the arm window beside the panel: its "Centre" button, and slider 0's knob dragged to the end
arm_shot() { xwd -id "$arm" -silent | /usr/bin/convert xwd:- "$work/arm.png"; }
arm_pixel() {
  /usr/bin/convert "$work/arm.png" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr -d '#'
}
centre_button_shown() { arm_shot; [ "$(arm_pixel 562 493)" = 787E8C ]; }
# the program's arrow cursor as the X pointer, its tip on (470, 266): white inside, black outline;
# the picture under it shows no second one composed over the frame
cursor_shown() { [ "$("$POINTER_PIXEL" 1 1 0 1 | cut -d' ' -f2-)" = "FFFFFF 000000" ] && is_light_grey "$(pixel 471 267)"; }
# a region of the last shot (frame pixels X Y W H) as the image NAME
crop() { /usr/bin/convert "$work/shot.png" -crop "$(($4 * SCALE))x$(($5 * SCALE))+$(($2 * SCALE))+$(($3 * SCALE))" "$work/$1.png"; }
lines_readout() { crop "$1" 546 176 34 22; }
axis0_readout() { crop "$1" 172 204 34 22; }
simulator_readout() { crop "$1" 281 204 34 22; }
same_image() { [ "$(/usr/bin/compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }
is_red() { local r=$((16#${1:0:2})) g=$((16#${1:2:2})); [ $r -ge 200 ] && [ $g -le 120 ]; }
# lamp L[2] ("Simulator" drives the arm) at (22, 131)
simulator_lamp_lit() { is_red "$(pixel 22 131)"; }
simulator_lamp_off() { ! simulator_lamp_lit; }
no_question_shown() { ! exit_question_shown; }

if [ "$FULL_CHECKS" = 1 ]; then
  [ -x "$POINTER_PIXEL" ] || fail "the full checks need POINTER_PIXEL (the 4th argument)"
  wait_for 100 start_face_shown || fail "the control screen's Start button is not shown"
  xdotool mousemove --window "$win" "$(wx 470)" "$(wx 266)"
  wait_for 30 cursor_shown || fail "the mouse cursor is not shown where the mouse is"
  # Space changes the cursor's shape, and the pointer takes the new one with no picture drawn
  arrow=$("$POINTER_PIXEL" | cut -d' ' -f1)
  xdotool key space
  pointer_changed() { [ "$("$POINTER_PIXEL" | cut -d' ' -f1)" != "$arrow" ]; }
  wait_for 30 pointer_changed || fail "Space did not change the pointer's shape"
  xdotool key --delay 150 space space space space space space space space space space  # round to the arrow again
  wait_for 30 cursor_shown || fail "the arrow did not come back after a round of Space"
  lines_readout before
  xdotool click 1                    # "Start": automatic recording, the line count grows
  line_count_changed() { lines_readout after
    local changed
    changed=$(/usr/bin/compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 | cut -d' ' -f1)
    [ "${changed:-0}" != 0 ]; }
  wait_for 100 line_count_changed || fail "a click on Start did not change the line count"
  xdotool mousemove --window "$win" "$(wx 527)" "$(wx 292)" click 1   # "Stop"

  # Ten clicks 20 ms apart on axis 0's up arrow: some jogs, and none left over a moment later.
  shot; axis0_readout burst0
  xdotool mousemove --window "$win" "$(wx 218)" "$(wx 214)"
  sleep 0.2
  xdotool click --repeat 10 --delay 20 1
  sleep 0.3
  shot; axis0_readout burst1
  sleep 0.7
  shot; axis0_readout burst2
  same_image burst0 burst1 && fail "a burst of clicks on axis 0's up arrow jogged nothing"
  same_image burst1 burst2 || fail "axis 0 still jogged 0.3 s after the last click of a burst"

  # One quick click on axis 0's down arrow, then one on its up arrow: one jog each, back where it was.
  xdotool mousemove --window "$win" "$(wx 158)" "$(wx 214)"
  sleep 0.2
  xdotool click 1
  sleep 0.3
  shot; axis0_readout down1
  same_image burst2 down1 && fail "a quick click on axis 0's down arrow jogged nothing"
  xdotool mousemove --window "$win" "$(wx 218)" "$(wx 214)"
  sleep 0.2
  xdotool click 1
  sleep 0.3
  shot; axis0_readout up1
  same_image burst2 up1 || fail "a quick click down and one up did not bring axis 0 back: a click was lost or doubled"

  # Shift, Ctrl and Alt with F3 leave the arm's driver alone; F3 alone chooses the simulator.
  # (Keys are spaced: a pass of the control screen acts on one key and drops those typed ahead.)
  for combo in shift+F3 ctrl+F3 alt+F3; do xdotool key "$combo"; sleep 0.2; done
  wait_for 5 simulator_lamp_off || fail "Shift, Ctrl or Alt with F3 chose the simulator"
  xdotool key F3
  wait_for 50 simulator_lamp_lit || fail "F3 did not choose the simulator"
  xdotool key F1
  sleep 0.3

  # Forced below 640 x 480 (no window manager keeps the minimum here), the whole frame is shown
  # reduced: the blue title bar along the top, the Exit button's grey face near the bottom right.
  xdotool windowsize "$win" 320 240
  window_pixel() { /usr/bin/convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr -d '#'; }
  is_blue() { local r=$((16#${1:0:2})) b=$((16#${1:4:2})); [ $r -le 80 ] && [ $b -ge 120 ]; }
  reduced_frame_shown() { is_blue "$(window_pixel 20 6)" && is_light_grey "$(window_pixel 263 221)"; }
  wait_for 50 reduced_frame_shown || fail "a window of 320 x 240 does not show the whole frame reduced"
  xdotool windowsize "$win" 640 480
  sleep 0.5

  arm=$(timeout 10 xdotool search --sync --name ' arm( |$)' 2>/dev/null | head -n1)
  [ -n "$arm" ] || fail "no arm window appeared"
  arm_geometry=$(xdotool getwindowgeometry "$arm" | grep -o 'Geometry: [0-9x]*' | cut -d' ' -f2)
  [ "$arm_geometry" = 640x628 ] || fail "the arm window is $arm_geometry, not 640x628"
  for _ in $(seq 50); do centre_button_shown && break; sleep 0.1; done
  centre_button_shown || fail "the arm window shows no Centre button"
  # A drag on slider 0 while the panel holds the keyboard: every motion is followed, also outside
  # the arm window, until the button comes up; then the wheel over the slider nudges it.
  xdotool windowfocus --sync "$win"
  shot; simulator_readout sim0
  # waits for the simulator's readout to settle on a picture unlike the last one, as $1
  readout_moved() { local last=$1; shift
    moved() { simulator_readout now; ! same_image "$last" now; }
    wait_for 50 moved || return 1
    sleep 0.3; shot; simulator_readout "$1"; }
  xdotool mousemove --window "$arm" 307 498 mousedown 1
  sleep 0.2
  xdotool mousemove --window "$arm" 480 498
  readout_moved sim0 sim1 || fail "the first motion of a drag on slider 0 did not change the simulator's readout"
  xdotool mousemove --window "$arm" 150 498
  readout_moved sim1 sim2 || fail "a later motion of the drag was lost while the panel holds the keyboard"
  xdotool mousemove --window "$arm" 330 "$((628 + 40))"
  readout_moved sim2 sim3 || fail "the drag was lost when the pointer left the arm window"
  xdotool mouseup 1
  sleep 0.2
  xdotool mousemove --window "$arm" 515 498
  sleep 0.5
  shot; simulator_readout sim4
  same_image sim3 sim4 || fail "the slider still followed the pointer after the button came up"
  xdotool click 4
  readout_moved sim4 sim5 || fail "the wheel over slider 0 did nothing after a drag"

  # closed, the arm window comes back by Ctrl+F12 typed in the panel
  if [ -n "$SEND_CLOSE" ]; then
    arm_visible() { xdotool search --onlyvisible --name ' arm( |$)' 2>/dev/null | grep -qx "$arm"; }
    "$SEND_CLOSE" "$arm" || fail "could not ask the arm window to close"
    for _ in $(seq 50); do arm_visible || break; sleep 0.1; done
    arm_visible && fail "closing the arm window did not hide it"
    xdotool windowfocus --sync "$win"
    xdotool key ctrl+F12
    for _ in $(seq 50); do arm_visible && break; sleep 0.1; done
    arm_visible || fail "Ctrl+F12 did not bring the closed arm window back"
    for _ in $(seq 50); do centre_button_shown && break; sleep 0.1; done
    centre_button_shown || fail "the arm window came back without its picture"
  fi

  # keys typed in the arm window act on the panel
  xdotool windowfocus --sync "$arm"
  xdotool key Escape
  wait_for 50 exit_question_shown || fail "Esc typed in the arm window did not reach the panel"
  xdotool key n
  wait_for 50 no_question_shown || fail "n typed in the arm window did not close the exit question"
  xdotool windowfocus --sync "$win"
  xdotool key Escape
  wait_for 50 exit_question_shown || fail "Esc did not open the exit question"
  xdotool key n
  wait_for 50 no_question_shown || fail "n did not close the exit question"
  if [ -n "$SEND_CLOSE" ]; then
    "$SEND_CLOSE" "$win" || fail "could not ask the window to close"
    wait_for 50 exit_question_shown || fail "closing the window did not open the exit question"
    xdotool key n
    wait_for 50 no_question_shown || fail "n did not close the exit question"
    # inside the save dialog: the dialog is cancelled, then the question comes; y ends the program
    xdotool key F8
    sleep 0.3
    xdotool key F6
    sleep 0.5
    "$SEND_CLOSE" "$win" || fail "could not ask the window to close"
    sleep 0.5
    wait_for 50 exit_question_shown || fail "closing the window in the save dialog did not bring the exit question"
  else
    xdotool key Escape
    wait_for 50 exit_question_shown || fail "Esc did not open the exit question"
  fi
else
  xdotool mousemove --window "$win" "$(wx 320)" "$(wx 400)" click 1
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "armpanel ended after a click"
  xdotool key Escape
  sleep 0.5
fi

xdotool key y
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then fail "armpanel still runs 5 s after the exit question was answered y"; fi
wait "$pid"
status=$?
pid=""
[ $status -eq 0 ] || fail "armpanel ended with status $status"

if [ "$FULL_CHECKS" = 1 ]; then
  # --no-arm-view: the panel alone
  (cd "$work" && ARMPANEL_SCALE=$SCALE exec "$BIN" --no-arm-view >out.txt 2>err.txt) &
  pid=$!
  timeout 15 xdotool search --sync --name '^armpanel$' >/dev/null 2>&1 || fail "no window with --no-arm-view"
  sleep 1
  [ -z "$(xdotool search --name ' arm( |$)' 2>/dev/null)" ] || fail "--no-arm-view still opened the arm window"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""
fi
echo "PASS: armpanel in a window (full checks: $FULL_CHECKS)"
