#!/usr/bin/env bash
# A plotter's page of a mesh at its full resolution beside f3d's shaded picture of it: the geodesic
# sphere of about 1M triangles with 1% noise (zel_make_sphere, binary STL), drawn by
# `zel --output page.svg --page a4 --hidden remove` (every edge at --angle 1, cut exactly where
# faces hide it, joined and ordered for the pen) and by `f3d --output` at 1280x960, through one X
# server started before any timing; hyperfine medians. Prints the ratio beside its goal (at most
# 1.5) and zel's peak memory a triangle (goal at most 200 bytes), the largest of zel and its import
# child.
# Usage: bench/compare_page.sh BUILD_DIR WORK_DIR   (COMPARE_RUNS: runs a command, default 5)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(cd "$1" && pwd)
work=$2
runs=${COMPARE_RUNS:-5}
mkdir -p "$work"
cd "$work"

n=1000000
stl=sphere-$n.stl
[ -s "$stl" ] || "$build/bin/zel_make_sphere" "$n" "$stl"
triangles=$(od -An -t u4 -j 80 -N 4 "$stl" | tr -d ' ')

# A virtual X server on a display number it picks, DISPLAY exported once it takes clients.
# shellcheck source=SCRIPTDIR/../tests/host/window/x_session.sh
. "$here/../tests/host/window/x_session.sh"
fail() {
  echo "compare_page: $*" >&2
  exit 1
}
work=$(pwd)
trap stop_session EXIT
start_xvfb

f3d_command="f3d --output f3d-$n.png --resolution 1280,960 $stl"
page_command="$build/bin/zel --output page-$n.svg --page a4 --hidden remove $stl"
show_command="$build/bin/zel --output show-$n.svg --page a4 $stl"
$page_command
$f3d_command 2>/dev/null
hyperfine -N -w 1 -r "$runs" --export-json "page-times.json" "$f3d_command" "$page_command" \
  "$show_command" >&2
f3d_time=$(jq '.results[0].median' page-times.json)
page_time=$(jq '.results[1].median' page-times.json)
show_time=$(jq '.results[2].median' page-times.json)
peak_kib=$(/usr/bin/time -f %M $page_command 2>&1 >/dev/null | tail -n 1)
awk -v n="$triangles" -v z="$page_time" -v s="$show_time" -v f="$f3d_time" -v k="$peak_kib" 'BEGIN {
  printf "page of %d triangles, --hidden remove: zel %.3f s (without hidden lines %.3f s), ", n, z, s
  printf "f3d %.3f s, zel/f3d %.2f (goal at most 1.50); ", f, z / f
  printf "zel peaks at %.1f MiB, %.0f bytes a triangle (goal at most 200)\n", k / 1024, k * 1024 / n
}'
