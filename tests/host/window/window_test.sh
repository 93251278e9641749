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

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (make test installs it)"
    exit 77
  fi
done
for tool in xwd convert compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAILED: $tool is needed for the screenshots (Debian packages x11-apps, imagemagick)"
    exit 1
  fi
done

here=$(dirname "$(realpath "$0")")
# shellcheck source=SCRIPTDIR/x_session.sh
. "$here/x_session.sh"

work=$(mktemp -d)
cleanup() {
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  for f in "$work"/*.png; do [ -e "$f" ] && echo "  screenshot: $f"; done
  [ -s "$work/zel.err" ] && sed 's/^/  zel: /' "$work/zel.err"
  trap - EXIT
  stop_session
  echo "  (files kept in $work)"
  exit 1
}

# In a sanitizer build the leak check would only report what the window's system libraries (D-Bus,
# GL drivers) keep to the end; the unit tests check our own code for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A short name in the scratch folder, whatever the length of the checkout's path.
cp "$model" "$work/model.dat" || fail "cannot copy $model"
start_xvfb
start_zel "$zel" model.dat
title=$(xdotool getwindowname "$win")
[ "$title" = "ZEL - model.dat" ] || fail "the title is \"$title\", not \"ZEL - model.dat\""

eventually options_shown options || fail "the options screen did not appear"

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
sleep 0.5
shot turned || fail "no screenshot"
readout_shown turned || fail "no readout after turning"
[ "$(count turned "$(viewport_area)" lit)" -ge 100 ] || fail "no model drawn after turning"
sleep 0.3
shot still || fail "no screenshot"
[ "$(compare -metric AE "$work/turned.png" "$work/still.png" null: 2>&1 | cut -d' ' -f1)" = 0 ] ||
  fail "the picture changed without motion"

xdotool click 1  # back to the options screen
eventually options_shown back || fail "a click did not return to the options screen"

click_cell 43 21  # EXIT
await_zel_exit 20
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after EXIT"
echo "PASSED: SHOW, turning, readout, back, EXIT with status 0"
