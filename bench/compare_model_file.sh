#!/usr/bin/env bash
# The model-file half of `make compare`: a picture of the densest globe by `zel --output`, beside
# the least program that does the same job (bench/reference_picture.cpp) and beside f3d, all at
# 1280x960, timed in the same run.
#
#   bench/compare_model_file.sh BUILD_DIR WORK_DIR   (BUILD_DIR: a Release build with the benchmarks)
#
# hyperfine times the commands in ROUNDS rounds of RUNS runs each, so that a burst of load on the
# machine meets a few runs of every command rather than all runs of one; the figures are the
# medians of all runs. f3d gets an X server of its own, started once before any timing.
set -euo pipefail
here=$(dirname "$(realpath "$0")")

ROUNDS=${ROUNDS:-10}
RUNS=${RUNS:-10}

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR WORK_DIR" >&2
  exit 2
fi
bin=$(cd "$1/bin" && pwd)
mkdir -p "$2"
cd "$2"

"$bin/zel_make_model" > globe.dat
"$bin/zel_make_model" --obj > globe.obj

# A virtual X server on a display number it picks, DISPLAY exported once it takes clients.
# shellcheck source=SCRIPTDIR/../tests/host/window/x_session.sh
. "$here/../tests/host/window/x_session.sh"
fail() {
  echo "compare_model_file: $*" >&2
  exit 1
}
work=$(pwd)
trap stop_session EXIT
start_xvfb

zel="$bin/zel --output z.png --adapter ega globe.dat"
synced="$bin/zel_reference_picture globe.dat r.png"
plain="$bin/zel_reference_picture --no-sync globe.dat p.png"
f3d="f3d --output f.png --resolution 1280,960 globe.obj"

rm -f round-*.json
for round in $(seq "$ROUNDS"); do
  hyperfine -N -w 2 -r "$RUNS" --style none --export-json "round-$round.json" \
    "$zel" "$synced" "$plain" "$f3d" > /dev/null 2>> hyperfine.log
done

# The median of every run of one command over all rounds, in milliseconds.
median() {
  jq -s --arg command "$1" \
    '[.[].results[] | select(.command == $command) | .times[]] | sort
     | .[length / 2 | floor] * 1000' round-*.json
}
zel_ms=$(median "$zel")
synced_ms=$(median "$synced")
plain_ms=$(median "$plain")
f3d_ms=$(median "$f3d")

runs=$((ROUNDS * RUNS))
awk -v zel="$zel_ms" -v synced="$synced_ms" -v plain="$plain_ms" -v f3d="$f3d_ms" -v runs="$runs" '
  BEGIN {
    printf "The densest globe (5461 points, 16383 line records) at 1280x960, medians of %d runs:\n", runs
    printf "  zel --output                                   %8.1f ms\n", zel
    printf "  reference, written as zel writes (fsync)       %8.1f ms\n", synced
    printf "  reference, written without fsync               %8.1f ms\n", plain
    printf "  f3d --output                                   %8.1f ms\n", f3d
    printf "globe: zel / reference                  %6.2f   (goal: at most 1.25)\n", zel / synced
    printf "globe: zel / reference without fsync    %6.2f   (the fsync takes %.1f ms on this disk)\n",
      zel / plain, synced - plain
    printf "globe: f3d / zel                        %6.1f   (zel that many times as fast)\n", f3d / zel
  }'
