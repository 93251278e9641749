#!/usr/bin/env bash
# The window as a person uses it: zel under a virtual X server, driven with a real X input tool.
# Clicks SHOW, turns the model, checks the picture and the readout in screenshots, clicks back to
# the options screen and ends with a click on EXIT, which must give exit status 0.
#   window_test.sh ZEL MODEL
# Exit status 77 (skipped) when Xvfb or xdotool is not installed; `make test` installs them.
set -u

zel=${1:?usage: window_test.sh ZEL MODEL}
model=${2:?usage: window_test.sh ZEL MODEL}
zel=$(realpath "$zel")

# shellcheck source=SCRIPTDIR/window_test_start.sh
. "$(dirname "$(realpath "$0")")/window_test_start.sh" "Xvfb xdotool" "xwd convert compare identify"

# A short name in the scratch folder, whatever the length of the checkout's path.
cp "$model" "$work/model.dat" || fail "cannot copy $model"
start_xvfb
start_zel "$zel" model.dat
title=$(xdotool getwindowname "$win")
[ "$title" = "ZEL - model.dat" ] || fail "the title is \"$title\", not \"ZEL - model.dat\""

eventually options_shown options || fail "the options screen did not appear"
# FILE's marker, a circle; the pointer stands on SHOW, since a name is given.
marker_lit() { shot "$1" && count "$1" "$(area 128 224 8 14)" lit; }
circle=$(marker_lit options) || fail "no screenshot"

click_cell 22 21  # SHOW
eventually readout_shown view || fail "no readout after the click on SHOW"
[ "$(count view "$(viewport_area)" lit)" -ge 100 ] || fail "no model drawn in the viewport"

differs() {
  shot "$2" && [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1)" != 0 ]
}
for _ in 1 2 3 4 5 6; do
  xdotool mousemove_relative -- 25 8
  sleep 0.05
done
eventually differs view turned || fail "mouse motion did not turn the model"
# The motion is all taken once two screenshots a moment apart agree.
settled() { shot "$1" && sleep 0.2 && shot "$1-again" && ! differs "$1" "$1-again"; }
eventually settled turned || fail "the picture did not settle after the motion"
readout_shown turned || fail "no readout after turning"
[ "$(count turned "$(viewport_area)" lit)" -ge 100 ] || fail "no model drawn after turning"
sleep 0.3
shot still || fail "no screenshot"
[ "$(compare -metric AE "$work/turned.png" "$work/still.png" null: 2>&1 | cut -d' ' -f1)" = 0 ] ||
  fail "the picture changed without motion"

# F12 writes the picture as the window shows it, 4:3 at 1280x960 whatever the window's size,
# written whole under its own name, and the title says where it went.
xdotool key F12
snapshot_written() {
  local file
  for file in "$work"/zel-*.png; do
    [ -e "$file" ] || return 1
    snapshot=${file##*/}
  done
}
eventually snapshot_written || fail "F12 wrote no snapshot"
for file in "$work"/.zel-*; do
  [ -e "$file" ] && fail "F12 left the temporary file ${file##*/}"
done
size=$(identify -format '%w %h' "$work/$snapshot" 2>"$work/identify.err")
[ "$size" = "1280 960" ] || fail "the snapshot is $size, not 1280 960"
[ -s "$work/identify.err" ] && fail "the snapshot is not a whole PNG: $(cat "$work/identify.err")"
[ "$(count_file "$work/$snapshot" 1280x960+0+0 lit)" -ge 400 ] || fail "no model in the snapshot"
# Only the EGA palette's colours, one adapter pixel to each block of the picture.
ega="000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF FF5555"
ega="$ega FF55FF FFFF55 FFFFFF"
for colour in $(convert "$work/$snapshot" -unique-colors -depth 8 txt:- |
  sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p'); do
  case " $ega " in
    *" $colour "*) ;;
    *) fail "the snapshot holds $colour, not a colour of the EGA palette" ;;
  esac
done
title_is() { [ "$(xdotool getwindowname "$win")" = "$1" ]; }
eventually title_is "ZEL - model.dat - snapshot saved as $snapshot" ||
  fail "the title is \"$(xdotool getwindowname "$win")\", not where the snapshot went"

xdotool click 1  # back to the options screen
eventually options_shown back || fail "a click did not return to the options screen"
eventually title_is "ZEL - model.dat" ||
  fail "the title is \"$(xdotool getwindowname "$win")\" long after the snapshot"

# The title follows the model actually loaded: not a name that failed, then the new model.
cp "$model" "$work/other.dat" || fail "cannot copy $model"
# Types a name as a person does, each step once the one before is seen: FILE's marker turns to a
# square, and back to a circle after Enter. The pointer, an inverted cell, is moved off the marker.
show_name() {
  marker_changed() { [ "$(marker_lit marker)" != "$circle" ]; }
  marker_back() { [ "$(marker_lit marker)" = "$circle" ]; }
  click_cell 17 17  # FILE
  # shellcheck disable=SC2046  # the cell's x and y are two words
  xdotool mousemove --window "$win" $(cell 70 4)
  eventually marker_changed || fail "FILE's marker did not change after the click on it"
  xdotool type --delay 30 "$1"
  xdotool key Return
  eventually marker_back || fail "FILE's marker did not come back after Enter"
  click_cell 22 21  # SHOW
}
show_name missing.dat
zel_said() { grep -q "$1" "$work/zel.err"; }
eventually zel_said "File error: No such file or directory" || fail "no error for missing.dat"
xdotool key space
eventually options_shown after-error || fail "a key did not return to the options screen"
title_is "ZEL - model.dat" ||
  fail "after a name that failed the title is \"$(xdotool getwindowname "$win")\""
show_name other.dat
eventually readout_shown other || fail "no readout after SHOW of other.dat"
eventually title_is "ZEL - other.dat" ||
  fail "the title is \"$(xdotool getwindowname "$win")\", not \"ZEL - other.dat\""

xdotool click 1  # back to the options screen
eventually options_shown back-again || fail "a click did not return to the options screen"

click_cell 43 21  # EXIT
await_zel_exit 20
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after EXIT"
echo "PASSED: SHOW, turning, readout, F12 and the title, another model, back, EXIT with status 0"
