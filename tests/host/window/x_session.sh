# shellcheck shell=bash disable=SC2154  # work and fail come from the script that sources this
# Sourced by the window test and the idle-CPU measurement: a virtual X server, zel in its window,
# where the text cells are in that window, and screenshots judged by their pixels. Needs $work (a
# scratch folder) and a fail function.

# Starts Xvfb on a display number it picks itself and exports DISPLAY once the server is ready.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb gave no display number"
  DISPLAY=":$(head -1 "$work/display")"
  export DISPLAY
}

# Starts ZEL [ARGUMENT...] in $work and finds its window: sets zel_pid, win and the picture's
# place in the window (pic_x, pic_y, pic_w, pic_h: the 4:3 picture, letterboxed).
start_zel() {
  (cd "$work" && exec "$@" >"$work/zel.out" 2>"$work/zel.err") &
  zel_pid=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZEL' 2>/dev/null | head -1)
  [ -n "$win" ] || fail "no window titled ZEL appeared"
  # shellcheck disable=SC2034  # set by the eval; only the size is used
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$win")"
  if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then
    pic_h=$HEIGHT
    pic_w=$((HEIGHT * 4 / 3))
  else
    pic_w=$WIDTH
    pic_h=$((WIDTH * 3 / 4))
  fi
  pic_x=$(((WIDTH - pic_w) / 2))
  pic_y=$(((HEIGHT - pic_h) / 2))
}

# Window position of the middle of text cell COL ROW (1-based, 80x25).
cell() {
  echo "$((pic_x + (16 * ($1 - 1) + 8) * pic_w / 1280)) $((pic_y + (16 * ($2 - 1) + 8) * pic_h / 400))"
}

click_cell() {
  # shellcheck disable=SC2046  # the cell's x and y are two words
  xdotool mousemove --window "$win" $(cell "$1" "$2") click 1
}

# Waits up to SECONDS (twenty unless given) for zel to end; gives its exit status, or fails with
# MESSAGE ("zel still runs" unless given).
await_zel_exit() {
  for _ in $(seq $((${1:-20} * 5))); do
    kill -0 "$zel_pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$zel_pid" 2>/dev/null && fail "${2:-zel still runs}"
  wait "$zel_pid"
  local status=$?
  zel_pid=
  return $status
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
count() { count_file "$work/$1.png" "$2" "$3"; }

# The same for the area of any picture file.
count_file() {
  # A comment line of the PPM (the window's title, from xwd) is no pixel.
  convert "$1" -crop "$2" +repage -compress none ppm:- | awk -v want="$3" '
    /^#/ { next }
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

# Repeats a check until it holds or fifteen seconds of wall time have passed, however long each
# try takes on a loaded machine.
eventually() {
  local end=$((SECONDS + 15))
  while :; do
    "$@" && return 0
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.2
  done
}

readout_area() { area 8 140 64 14; }  # "Latitude:" on row 10, after its first letter
viewport_area() { area 176 8 456 334; }

# Screenshot NAME shows the readout of an EGA view; the options screen.
readout_shown() { shot "$1" && [ "$(count "$1" "$(readout_area)" white)" -ge 20 ]; }
options_shown() {
  shot "$1" && [ "$(count "$1" "$(readout_area)" white)" -eq 0 ] &&
    [ "$(count "$1" "$(area 96 140 40 14)" lit)" -ge 20 ]  # "- EGA" on row 11
}

stop_session() {
  [ -n "${zel_pid:-}" ] && kill "$zel_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
