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
model=$(realpath "$model")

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

work=$(mktemp -d)
xvfb_pid=
zel_pid=
cleanup() {
  [ -n "$zel_pid" ] && kill "$zel_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  for f in "$work"/*.png; do [ -e "$f" ] && echo "  screenshot: $f"; done
  [ -s "$work/zel.err" ] && sed 's/^/  zel: /' "$work/zel.err"
  trap - EXIT
  [ -n "$zel_pid" ] && kill "$zel_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  echo "  (files kept in $work)"
  exit 1
}

# The server picks a free display number itself and writes it once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -1 "$work/display")"

cd "$work" || exit 1
"$zel" "$model" >"$work/zel.out" 2>"$work/zel.err" &
zel_pid=$!

win=$(timeout 10 xdotool search --sync --onlyvisible --name '^ZEL' 2>/dev/null | head -1)
[ -n "$win" ] || fail "no window titled ZEL appeared"
title=$(xdotool getwindowname "$win")
case "$title" in *"$model"*) ;; *) fail "the title \"$title\" does not name the model" ;; esac
eval "$(xdotool getwindowgeometry --shell "$win")"
win_w=$WIDTH
win_h=$HEIGHT

# The 4:3 picture, letterboxed in the window.
if [ $((win_w * 3)) -gt $((win_h * 4)) ]; then
  pic_h=$win_h; pic_w=$((win_h * 4 / 3))
else
  pic_w=$win_w; pic_h=$((win_w * 3 / 4))
fi
pic_x=$(((win_w - pic_w) / 2))
pic_y=$(((win_h - pic_h) / 2))

# Window position of the middle of text cell COL ROW (1-based, 80x25).
cell() {
  echo "$((pic_x + (16 * ($1 - 1) + 8) * pic_w / 1280)) $((pic_y + (16 * ($2 - 1) + 8) * pic_h / 400))"
}

# Crop geometry of the display area X Y W H, in pixels of the 640x350 EGA display.
area() {
  local x=$((pic_x + $1 * pic_w / 640)) y=$((pic_y + $2 * pic_h / 350))
  local w=$(($3 * pic_w / 640)) h=$(($4 * pic_h / 350))
  echo "${w}x${h}+${x}+${y}"
}

shot() {
  xwd -silent -id "$win" >"$work/$1.xwd" 2>/dev/null && convert "$work/$1.xwd" "$work/$1.png" &&
    rm -f "$work/$1.xwd"
}

# Pixels of a screenshot area that are lit at all, and that are bright white: the options screen's
# text is grey, the readout in a graphics mode is white.
count() {
  convert "$work/$1.png" -crop "$2" +repage -compress none ppm:- | awk -v want="$3" '
    { for (i = 1; i <= NF; i++) v[n++] = $i }
    END {
      lit = 0; white = 0
      for (i = 4; i + 2 < n; i += 3) {
        r = v[i]; g = v[i + 1]; b = v[i + 2]
        if (r > 40 || g > 40 || b > 40) lit++
        if (r > 192 && g > 192 && b > 192) white++
      }
      print (want == "white" ? white : lit)
    }'
}

# Repeats a check until it holds or about five seconds have passed.
eventually() {
  for _ in $(seq 25); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

readout_area=$(area 8 140 64 14)  # "Latitude:" on row 10, after its first letter
viewport_area=$(area 176 8 456 334)

readout_shown() { shot "$1" && [ "$(count "$1" "$readout_area" white)" -ge 20 ]; }
options_shown() { shot "$1" && [ "$(count "$1" "$readout_area" white)" -eq 0 ] &&
  [ "$(count "$1" "$(area 96 140 40 14)" lit)" -ge 20 ]; }  # "- EGA" on row 11

eventually options_shown options || fail "the options screen did not appear"

xdotool mousemove --window "$win" $(cell 22 21) click 1  # SHOW
eventually readout_shown view || fail "no readout after the click on SHOW"
[ "$(count view "$viewport_area" lit)" -ge 100 ] || fail "no model drawn in the viewport"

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
[ "$(count turned "$viewport_area" lit)" -ge 100 ] || fail "no model drawn after turning"
sleep 0.3
shot still || fail "no screenshot"
[ "$(compare -metric AE "$work/turned.png" "$work/still.png" null: 2>&1 | cut -d' ' -f1)" = 0 ] ||
  fail "the picture changed without motion"

xdotool click 1  # back to the options screen
eventually options_shown back || fail "a click did not return to the options screen"

xdotool mousemove --window "$win" $(cell 43 21) click 1  # EXIT
for _ in $(seq 50); do
  kill -0 "$zel_pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$zel_pid" 2>/dev/null && fail "zel still runs after the click on EXIT"
wait "$zel_pid"
status=$?
zel_pid=
[ "$status" -eq 0 ] || fail "exit status $status after EXIT"
echo "PASSED: SHOW, turning, readout, back, EXIT with status 0"
