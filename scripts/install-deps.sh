#!/usr/bin/env bash
# Installs the Debian packages zel needs, only when some are missing.
#   install-deps.sh run      what building and running the viewer needs
#   install-deps.sh test     that, plus what the test suite needs
#   install-deps.sh web      what the browser build needs
#   install-deps.sh compare  that of test, plus what `make compare` measures against
set -euo pipefail

run_packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev console-setup-linux)
run_packages+=(libgif-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-apps imagemagick
  clang libclang-rt-14-dev)
# The man pages are rendered at build time; the package and its files are checked by their validators.
run_packages+=(scdoc)
test_packages+=(desktop-file-utils appstream shared-mime-info libxml2-utils lintian dpkg-dev man-db file)
# The browser build and its test in Chromium.
web_packages=(cmake make console-setup-linux emscripten)
test_packages+=(emscripten chromium nodejs npm)
# The mesh import: its libraries to build and run, real mesh files to test it on.
run_packages+=(libassimp-dev libmeshoptimizer-dev)
test_packages+=(assimp-testmodels glmark2-data)
# The SVG tests check the documents with xmllint and draw them with rsvg-convert.
test_packages+=(librsvg2-bin)
# A picture's bytes are seen reaching the disk before its name in a trace of zel's system calls.
test_packages+=(strace)
# The plot tests draw the HPGL with hp2xx, beside the page's SVG.
test_packages+=(hp2xx)
# The package test asks GNOME's thumbnail factory for previews, which runs the thumbnailer in
# bubblewrap's sandbox.
test_packages+=(python3-gi gir1.2-gnomedesktop-4.0 bubblewrap libglib2.0-bin)
# `make compare`: zel beside f3d under a virtual X server, timed by hyperfine.
compare_packages=(f3d hyperfine xvfb xauth)
# The mesh comparison reads hyperfine's results with jq and zel's peak memory with GNU time.
compare_packages+=(jq time)
# The thumbnail comparison draws glmark2's bunny.
compare_packages+=(glmark2-data)

case "${1:-run}" in
  run) wanted=("${run_packages[@]}") ;;
  test | bench | fuzz) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  compare) wanted=("${run_packages[@]}" "${test_packages[@]}" "${compare_packages[@]}") ;;
  *) echo "usage: $0 run|test|web|compare" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  # A nodejs package from outside Debian (NodeSource) brings its own npm and conflicts with Debian's.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "zel: installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "zel: these Debian packages are missing and I am not root and have no sudo:" >&2
  echo "  ${missing[*]}" >&2
  echo "zel: install them as root with: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get update || ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  echo "zel: could not install: ${missing[*]}" >&2
  echo "zel: install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
