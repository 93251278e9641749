#!/usr/bin/env bash
# F10 in the window: a mesh's hidden lines cycle show, remove, dashed and back to show, each drawn
# at once at the same angles, the title saying which; + zooms in and 0 back to 1; a view of the
# cube seen from above and to the side, whose three far edges lie behind it.
#   hidden_lines_test.sh ZEL MESH
# Exit status 77 (skipped) when Xvfb or xdotool is not installed; `make test` installs them.
set -u

zel=${1:?usage: hidden_lines_test.sh ZEL MESH}
mesh=${2:?usage: hidden_lines_test.sh ZEL MESH}
zel=$(realpath "$zel")

# shellcheck source=SCRIPTDIR/window_test_start.sh
. "$(dirname "$(realpath "$0")")/window_test_start.sh" "Xvfb xdotool" "xwd convert compare identify"

cp "$mesh" "$work/cube.obj" || fail "cannot copy $mesh"
start_xvfb
start_zel "$zel" --show --view 25,30 cube.obj
eventually readout_shown show || fail "no view of the cube"
# The view settles: two screenshots a moment apart agree.
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }
settled() { shot "$1" && sleep 0.2 && shot "$1-again" && same "$1" "$1-again"; }
eventually settled show || fail "the view did not settle"
lit_in_view() { count "$1" "$(viewport_area)" lit; }
shown=$(lit_in_view show)
[ "$shown" -ge 200 ] || fail "no cube drawn: $shown pixels lit"

title_is() { [ "$(xdotool getwindowname "$win")" = "$1" ]; }
# Presses F10, then waits for the title to name the new way and the picture to settle.
next_way() {
  xdotool key F10
  eventually title_is "ZEL - cube.obj - hidden lines $1" ||
    fail "after F10 the title is \"$(xdotool getwindowname "$win")\", not hidden lines $1"
  eventually settled "$1" || fail "the view did not settle after F10 to $1"
}
next_way remove
removed=$(lit_in_view remove)
next_way dashed
dashed=$(lit_in_view dashed)
[ "$removed" -lt "$dashed" ] && [ "$dashed" -lt "$shown" ] ||
  fail "lit pixels: show $shown, dashed $dashed, remove $removed; not fewer at each step"
# What remove draws, dashed draws too, and show draws all of it: nothing drawn anew.
# Minus_Dst takes the first picture (the destination) from the second: nothing is left when every
# pixel lit in $1 is lit as brightly in $2.
only_within() {
  [ "$(convert "$work/$2.png" "$work/$1.png" -compose minus_dst -composite \
    -format '%[fx:maxima]' info:)" = 0 ]
}
only_within remove dashed || fail "remove lit a pixel that dashed does not"
only_within dashed show || fail "dashed lit a pixel that show does not"
next_way show
same show-again show || fail "the fourth F10 did not bring back the first picture"

# The zoom keys: + draws the cube larger at the same angles, the title says by how much; 0 brings
# back the first picture.
xdotool key plus
eventually title_is "ZEL - cube.obj - zoom 1.25" ||
  fail "after + the title is \"$(xdotool getwindowname "$win")\", not zoom 1.25"
eventually settled zoomed || fail "the view did not settle after +"
zoomed=$(lit_in_view zoomed)
[ "$zoomed" -gt "$shown" ] || fail "zoomed in, the cube lights $zoomed pixels, at first $shown"
xdotool key 0
eventually title_is "ZEL - cube.obj - zoom 1" ||
  fail "after 0 the title is \"$(xdotool getwindowname "$win")\", not zoom 1"
eventually settled unzoomed || fail "the view did not settle after 0"
same unzoomed show || fail "0 did not bring back the first picture"

xdotool click 1  # back to the options screen
eventually options_shown back || fail "a click did not return to the options screen"
click_cell 43 21  # EXIT
await_zel_exit 20
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after EXIT"
echo "PASSED: F10 cycles show, remove, dashed and show, + zooms, 0 returns, each drawn at once," \
  "the title naming it"
