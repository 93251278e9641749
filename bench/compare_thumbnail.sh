#!/usr/bin/env bash
# The thumbnail part of `make compare`: the meshes' thumbnailer's own command (its Exec line, %i,
# %o and %s filled in as a file manager fills them, at the large size 256) on glmark2's bunny,
# beside f3d's 256x256 picture of the same file, timed in the same run (medians). The goal: at
# most half of f3d's time.
#
#   bench/compare_thumbnail.sh BUILD_DIR WORK_DIR   (BUILD_DIR: a Release build)
set -euo pipefail
here=$(dirname "$(realpath "$0")")

RUNS=${RUNS:-15}
bunny=/usr/share/glmark2/models/bunny.obj

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR WORK_DIR" >&2
  exit 2
fi
bin=$(cd "$1/bin" && pwd)
thumbnailer=$(dirname "$(realpath "$0")")/../packaging/zel.thumbnailer
mkdir -p "$2"
cd "$2"
[ -f "$bunny" ] || { echo "compare_thumbnail: $bunny is not installed (glmark2-data)" >&2; exit 1; }

exec_line=$(sed -n 's/^Exec=zel //p' "$thumbnailer")
zel="$bin/zel ${exec_line//%s/256}"
zel=${zel//%o/t.png}
zel=${zel//%i/$bunny}
f3d="f3d --output f.png --resolution 256,256 $bunny"

# A virtual X server on a display number it picks, DISPLAY exported once it takes clients.
# shellcheck source=SCRIPTDIR/../tests/host/window/x_session.sh
. "$here/../tests/host/window/x_session.sh"
fail() {
  echo "compare_thumbnail: $*" >&2
  exit 1
}
work=$(pwd)
trap stop_session EXIT
start_xvfb

hyperfine -N -w 2 -r "$RUNS" --style none --export-json times.json "$zel" "$f3d" > /dev/null
median() {
  jq --arg command "$1" '.results[] | select(.command == $command) | .median * 1000' times.json
}
zel_ms=$(median "$zel")
f3d_ms=$(median "$f3d")
awk -v z="$zel_ms" -v f="$f3d_ms" 'BEGIN {
  printf "thumbnail of the bunny, 256x256: zel %.0f ms, f3d %.0f ms, zel/f3d %.2f (goal at most 0.50)\n",
    z, f, z / f }'
