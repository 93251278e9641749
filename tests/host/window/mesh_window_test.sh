#!/usr/bin/env bash
# A mesh in the real window: SHOW imports it in a child process bounded by the window's own
# address space plus the import's allowance, and draws it; and while an import is held up (its
# child stopped here), SIGTERM, SIGINT or closing the window (as a window manager asks it to close)
# still ends zel at once, with status 0, and the child goes with it.
#   mesh_window_test.sh ZEL MESH
# Exit status 77 (skipped) when Xvfb or xdotool is not installed; `make test` installs them.
set -u

zel=${1:?usage: mesh_window_test.sh ZEL MESH}
mesh=${2:?usage: mesh_window_test.sh ZEL MESH}
zel=$(realpath "$zel")

# shellcheck source=SCRIPTDIR/window_test_start.sh
. "$(dirname "$(realpath "$0")")/window_test_start.sh" "Xvfb xdotool pgrep python3" "xwd convert"

cp "$mesh" "$work/cube.obj" || fail "cannot copy $mesh"
start_xvfb
start_zel "$zel" cube.obj
eventually options_shown options || fail "the options screen did not appear"
click_cell 22 21  # SHOW
eventually readout_shown view || fail "no readout after the click on SHOW: the mesh was not shown"
[ "$(count view "$(viewport_area)" lit)" -ge 100 ] || fail "no mesh drawn in the viewport"
grep -q "File error" "$work/zel.out" "$work/zel.err" && fail "the mesh was refused in the window"
kill -s TERM "$zel_pid"
await_zel_exit 5 "SIGTERM did not end zel after the view"

# A grid of 400 by 400 squares: an import long enough to catch its child.
awk 'BEGIN {
  n = 400
  for (j = 0; j <= n; j++) for (i = 0; i <= n; i++) printf "v %d %d %d\n", i, j, (i * 7 + j * 13) % 5
  for (j = 0; j < n; j++) for (i = 0; i < n; i++) {
    a = j * (n + 1) + i + 1
    printf "f %d %d %d %d\n", a, a + 1, a + n + 2, a + n + 1
  }
}' >"$work/grid.obj"

here=$(dirname "$(realpath "$0")")
for signal in TERM INT close; do
  start_zel "$zel" grid.obj
  eventually options_shown "options-$signal" || fail "the options screen did not appear"
  click_cell 22 21  # SHOW: the import starts in a child of zel
  child=
  for _ in $(seq 2000); do
    child=$(pgrep -P "$zel_pid" | head -1)
    [ -n "$child" ] && break
    sleep 0.005
  done
  [ -n "$child" ] || fail "no import child appeared after SHOW"
  kill -s STOP "$child"  # the import now waits for ever, as on a file that never ends
  sleep 0.5
  kill -0 "$zel_pid" 2>/dev/null || fail "zel ended before the signal"
  if [ "$signal" = close ]; then
    "$here/close_window.py" "$win" || fail "cannot ask the window to close"
    what="closing the window"
  else
    kill -s "$signal" "$zel_pid"
    what="SIG$signal"
  fi
  await_zel_exit 2 "$what did not end zel at once while a mesh was imported"
  status=$?
  [ "$status" -eq 0 ] || fail "exit status $status after $what"
  gone() { ! kill -0 "$child" 2>/dev/null || [ "$(ps -o stat= -p "$child")" = Z ]; }
  eventually gone || {
    kill -KILL "$child"
    fail "the import child outlived zel"
  }
done
echo "PASSED: a mesh is drawn in the window; a stop signal or closing the window ends zel while a" \
  "mesh is imported"
