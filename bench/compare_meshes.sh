#!/usr/bin/env bash
# Meshes side by side with f3d: geodesic spheres with 1% noise as binary STL (zel_make_sphere), of
# about 100k, 1M and 3M triangles, each drawn by `zel --output` and by `f3d --output` at the same
# size (1280x960), timed by hyperfine (medians). f3d renders through one X server started before any
# timing, so no run pays for a server's start. Prints each ratio beside its goal, and zel's peak
# memory (the import child's, which is the largest process) per triangle: of the whole, and above
# what zel takes for a mesh of 20 triangles; and zelimport's, the import without the picture.
# Usage: bench/compare_meshes.sh BUILD_DIR WORK_DIR   (COMPARE_RUNS: runs a command, default 5)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(cd "$1" && pwd)
work=$2
runs=${COMPARE_RUNS:-5}
mkdir -p "$work"
cd "$work"

sizes=(100000 1000000 3000000)
declare -A goal=([100000]=0.20 [1000000]=0.60 [3000000]=0.80)
for n in 20 "${sizes[@]}"; do
  [ -s "sphere-$n.stl" ] || "$build/bin/zel_make_sphere" "$n" "sphere-$n.stl"
done

# zel's peak in KiB drawing the mesh; that of the 20-triangle sphere is what zel needs for itself.
peak_of() {
  /usr/bin/time -f %M "$build/bin/zel" --output "zel-$1.png" --adapter ega "sphere-$1.stl" 2>&1 \
    >/dev/null | tail -n 1
}
own_kib=$(peak_of 20)
# zelimport's peak in KiB for the mesh: the import alone, without the picture and the viewer.
import_peak_of() {
  /usr/bin/time -f %M "$build/bin/zelimport" "sphere-$1.stl" "zelimport-$1.zel" 2>&1 | tail -n 1
}

# A virtual X server on a display number it picks, DISPLAY exported once it takes clients.
# shellcheck source=SCRIPTDIR/../tests/host/window/x_session.sh
. "$here/../tests/host/window/x_session.sh"
fail() {
  echo "compare_meshes: $*" >&2
  exit 1
}
work=$(pwd)
trap stop_session EXIT
start_xvfb

results=()
for n in "${sizes[@]}"; do
  stl=sphere-$n.stl
  triangles=$(od -An -t u4 -j 80 -N 4 "$stl" | tr -d ' ')
  f3d_command="f3d --output f3d-$n.png --resolution 1280,960 $stl"
  zel_command="$build/bin/zel --output zel-$n.png --adapter ega $stl"
  # A run that fails (zel over its bounds, f3d without a display) is no figure at all.
  $zel_command
  $f3d_command 2>/dev/null
  hyperfine -N -w 1 -r "$runs" --export-json "times-$n.json" "$f3d_command" "$zel_command" >&2
  f3d_time=$(jq '.results[0].median' "times-$n.json")
  zel_time=$(jq '.results[1].median' "times-$n.json")
  peak_kib=$(peak_of "$n")
  import_kib=$(import_peak_of "$n")
  results+=("$(awk -v n="$triangles" -v z="$zel_time" -v f="$f3d_time" -v g="${goal[$n]}" \
    -v k="$peak_kib" -v own="$own_kib" -v i="$import_kib" 'BEGIN {
      printf "mesh %d triangles: zel %.3f s, f3d %.3f s, zel/f3d %.2f (goal at most %.2f); ", n, z, f, z / f, g
      printf "zel peaks at %.1f MiB, %.0f bytes a triangle, %.0f above its own %.1f MiB ", \
        k / 1024, k * 1024 / n, (k - own) * 1024 / n, own / 1024
      printf "(goal at most 120); zelimport peaks at %.1f MiB, %.0f bytes a triangle\n", \
        i / 1024, i * 1024 / n
    }')")
done
printf '%s\n' "${results[@]}"
