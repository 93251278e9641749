#!/usr/bin/env bash
# A model file that is a pipe whose writer sends nothing must not hold the window: after SHOW the
# loader waits on it, and SIGTERM or SIGINT still ends zel, with status 0 as closing the window does.
#   pipe_stop_test.sh ZEL
# Exit status 77 (skipped) when Xvfb or xdotool is not installed; `make test` installs them.
set -u

zel=${1:?usage: pipe_stop_test.sh ZEL}
zel=$(realpath "$zel")

# shellcheck source=SCRIPTDIR/window_test_start.sh
. "$(dirname "$(realpath "$0")")/window_test_start.sh" "Xvfb xdotool xwd convert" ""
# The pipe's writer end is closed too.
cleanup() {
  exec 4>&-
  stop_session
  rm -rf "$work"
}

start_xvfb
mkfifo "$work/pipe.dat" || fail "cannot make a named pipe"
# A writer that holds the pipe open and never writes.
exec 4<>"$work/pipe.dat"

for signal in TERM INT; do
  start_zel "$zel" pipe.dat
  eventually options_shown "options-$signal" || fail "the options screen did not appear"
  click_cell 22 21  # SHOW: the loader now waits on the pipe
  # Its LOADING... stands below the FILE field, from column 27 of row 19.
  loading_shown() { shot "$1" && [ "$(count "$1" "$(area 208 252 80 14)" lit)" -ge 20 ]; }
  eventually loading_shown "loading-$signal" || fail "no LOADING... after the click on SHOW"
  kill -0 "$zel_pid" 2>/dev/null || fail "zel ended before the signal"
  kill -s "$signal" "$zel_pid"
  await_zel_exit 5 "SIG$signal did not end zel while it read the pipe"
  status=$?
  [ "$status" -eq 0 ] || fail "exit status $status after SIG$signal"
done
echo "PASSED: SIGTERM and SIGINT end zel while it waits on a pipe"
