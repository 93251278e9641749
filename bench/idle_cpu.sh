#!/usr/bin/env bash
# CPU use of zel in a view with no mouse motion: the share of one core it takes over five seconds,
# under a virtual X server.
#   bench/idle_cpu.sh [ZEL [MODEL [OPTION...]]]    (defaults: build/bin/zel, models/globe.zel)
# The options go to zel before the model, e.g. --watch.
set -u

root=$(dirname "$(realpath "$0")")/..
zel=$(realpath "${1:-$root/build/bin/zel}")
model=$(realpath "${2:-$root/models/globe.zel}")
seconds=5
options=("${@:3}")

for tool in Xvfb xdotool xwd convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "idle_cpu: $tool is not installed" >&2; exit 1; }
done
[ -x "$zel" ] || { echo "idle_cpu: no zel at $zel (build it first)" >&2; exit 1; }

# shellcheck source=SCRIPTDIR/../tests/host/window/x_session.sh
. "$root/tests/host/window/x_session.sh"
work=$(mktemp -d)
trap 'stop_session; rm -rf "$work"' EXIT
fail() {
  echo "idle_cpu: $*" >&2
  exit 1
}

# CPU seconds (user and system) the process has used so far.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.3f\n", ($12 + $13) / hz }' \
    "/proc/$1/stat"
}

cp "$model" "$work/model.dat" || fail "cannot copy $model"
start_xvfb
start_zel "$zel" "${options[@]}" model.dat
eventually options_shown options || fail "the options screen did not appear"
click_cell 22 21  # SHOW
eventually readout_shown view || fail "no view after the click on SHOW: $(cat "$work/zel.err")"
xdotool mousemove_relative -- 40 10  # one turn, then the mouse rests
sleep 1

before=$(cpu_seconds "$zel_pid")
sleep "$seconds"
after=$(cpu_seconds "$zel_pid")
awk -v a="$before" -v b="$after" -v s="$seconds" \
  'BEGIN { printf "zel idle in a view: %.2f%% of one core (%.3f CPU seconds in %d s)\n", (b - a) * 100 / s, b - a, s }'

xdotool click 1
sleep 0.5
click_cell 43 21  # EXIT
await_zel_exit 20 "EXIT did not end zel" || true
