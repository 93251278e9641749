#!/usr/bin/env bash
# A watched model in the window: zel --watch --show under a virtual X server. The model file is
# rewritten in place and by rename, made bad and good again; each good write is drawn at the same
# angles, a bad one keeps the model and says why in the title and on stderr.
#   watch_test.sh ZEL MODEL OTHER_MODEL
# Exit status 77 (skipped) when Xvfb or xdotool is not installed; `make test` installs them.
set -u

zel=${1:?usage: watch_test.sh ZEL MODEL OTHER_MODEL}
model=${2:?usage: watch_test.sh ZEL MODEL OTHER_MODEL}
other=${3:?usage: watch_test.sh ZEL MODEL OTHER_MODEL}
zel=$(realpath "$zel")

# shellcheck source=SCRIPTDIR/window_test_start.sh
. "$(dirname "$(realpath "$0")")/window_test_start.sh" "Xvfb xdotool" "xwd convert compare"

cp "$model" "$work/first.dat" || fail "cannot copy $model"
cp "$other" "$work/second.dat" || fail "cannot copy $other"
cp "$work/first.dat" "$work/model.dat"
start_xvfb
start_zel "$zel" --watch --show model.dat

# Straight into the view, with no click on SHOW.
eventually readout_shown first || fail "no view at the start with --show"
[ "$(count first "$(viewport_area)" lit)" -ge 100 ] || fail "no model drawn in the viewport"

# Screenshot $1 cut to the area $2, as $1-crop.png.
crops() {
  convert "$work/$1.png" -crop "$2" +repage "$work/$1-crop.png"
}
# A new screenshot $2 differs from screenshot $1 in the viewport.
viewport_differs() {
  shot "$2" && crops "$1" "$(viewport_area)" && crops "$2" "$(viewport_area)" &&
    [ "$(compare -metric AE "$work/$1-crop.png" "$work/$2-crop.png" null: 2>&1 | cut -d' ' -f1)" != 0 ]
}
# Screenshots $1 and $2 show the same readout.
readout_same() {
  crops "$1" "$(area 0 140 80 70)" && mv "$work/$1-crop.png" "$work/$1-readout.png" &&
    crops "$2" "$(area 0 140 80 70)" &&
    [ "$(compare -metric AE "$work/$1-readout.png" "$work/$2-crop.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]
}
title_is() {
  [ "$(xdotool getwindowname "$win")" = "$1" ]
}

# Written in place: the other model appears, at the same angles.
cat "$work/second.dat" >"$work/model.dat"
eventually viewport_differs first in_place || fail "a write in place was not shown"
readout_same first in_place || fail "the angles changed with the write in place"

# Saved as editors do, to another name renamed over the file: the first model comes back.
cp "$work/first.dat" "$work/.model.dat.tmp" && mv "$work/.model.dat.tmp" "$work/model.dat"
eventually viewport_differs in_place renamed || fail "a rename over the file was not shown"
crops first "$(viewport_area)" && crops renamed "$(viewport_area)"
[ "$(compare -metric AE "$work/first-crop.png" "$work/renamed-crop.png" null: 2>&1 | cut -d' ' -f1)" = 0 ] ||
  fail "the renamed file did not bring the first model back"

# A bad write: the model stays, the title and stderr say why.
printf '8\n1 2 3\n4 five 6\n' >"$work/model.dat"
eventually grep -q "^zel: model.dat: line 3" "$work/zel.err" ||
  fail "a bad write was not reported on stderr"
case "$(xdotool getwindowname "$win")" in
  "ZEL - model.dat - line 3"*) ;;
  *) fail "the title does not say why: \"$(xdotool getwindowname "$win")\"" ;;
esac
shot bad || fail "no screenshot"
crops bad "$(viewport_area)"
[ "$(compare -metric AE "$work/renamed-crop.png" "$work/bad-crop.png" null: 2>&1 | cut -d' ' -f1)" = 0 ] ||
  fail "the model changed after a bad write"

# Good again: shown, and the title back.
cat "$work/second.dat" >"$work/model.dat"
eventually viewport_differs bad good || fail "the good write after a bad one was not shown"
eventually title_is "ZEL - model.dat" || fail "the title still says \"$(xdotool getwindowname "$win")\""
readout_same first good || fail "the angles changed after the bad write"

# The file gone: the model stays, the title and stderr say so; written again, it is shown.
shot before_gone || fail "no screenshot"
rm "$work/model.dat"
eventually grep -q "^zel: model.dat: No such file or directory" "$work/zel.err" ||
  fail "the file's going was not reported on stderr"
eventually title_is "ZEL - model.dat - No such file or directory" ||
  fail "the title does not say the file is gone: \"$(xdotool getwindowname "$win")\""
shot gone || fail "no screenshot"
crops before_gone "$(viewport_area)" && crops gone "$(viewport_area)"
[ "$(compare -metric AE "$work/before_gone-crop.png" "$work/gone-crop.png" null: 2>&1 | cut -d' ' -f1)" = 0 ] ||
  fail "the model changed when the file went"
cp "$work/first.dat" "$work/model.dat"
eventually viewport_differs gone back_again || fail "the file written again was not shown"
eventually title_is "ZEL - model.dat" || fail "the title still says \"$(xdotool getwindowname "$win")\""

# A folder, then a FIFO, in the file's place: the model stays, the title and stderr say why.
shot before_folder || fail "no screenshot"
rm "$work/model.dat" && mkdir "$work/model.dat"
eventually grep -q "^zel: model.dat: Is a directory" "$work/zel.err" ||
  fail "a folder in the file's place was not reported on stderr"
eventually title_is "ZEL - model.dat - Is a directory" ||
  fail "the title does not say the file is a folder: \"$(xdotool getwindowname "$win")\""
# A FIFO that no one writes reads as empty: the reader says so.
rmdir "$work/model.dat" && mkfifo "$work/model.dat"
eventually grep -q "^zel: model.dat: line 1: the file ends before the point count" "$work/zel.err" ||
  fail "a FIFO in the file's place was not reported on stderr"
eventually title_is "ZEL - model.dat - line 1: the file ends before the point count" ||
  fail "the title does not say why the FIFO is no model: \"$(xdotool getwindowname "$win")\""
shot fifo || fail "no screenshot"
crops before_folder "$(viewport_area)" && crops fifo "$(viewport_area)"
[ "$(compare -metric AE "$work/before_folder-crop.png" "$work/fifo-crop.png" null: 2>&1 | cut -d' ' -f1)" = 0 ] ||
  fail "the model changed when a folder and a FIFO took the file's place"
rm "$work/model.dat" && cp "$work/first.dat" "$work/model.dat"
eventually title_is "ZEL - model.dat" || fail "the title still says \"$(xdotool getwindowname "$win")\""

xdotool click 1  # back to the options screen
eventually options_shown back || fail "a click did not return to the options screen"
click_cell 43 21  # EXIT
await_zel_exit 20 "EXIT did not end zel"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after EXIT"
echo "PASSED: --show, writes in place and by rename, a bad write and a good one, the file gone and back, a folder and a FIFO in its place, EXIT with status 0"
