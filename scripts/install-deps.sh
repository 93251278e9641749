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
# The browser build and its test in Chromium. The page's simplification is meshoptimizer compiled
# by emscripten from Debian's source package, which apt-get source fetches and dpkg-source unpacks.
web_packages=(cmake make console-setup-linux emscripten dpkg-dev)
# npm installs assimpjs, the import library the page loads for other formats, from the lock file.
web_packages+=(nodejs npm)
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

# Debian's source packages for the browser build: a deb-src entry beside each entry of Debian's
# archive that the machine has, when there is none yet.
add_debian_sources() {
  apt-cache showsrc meshoptimizer 2>/dev/null | grep -q '^Package:' && return 0
  local list=/etc/apt/sources.list.d/zel-deb-src.sources
  echo "zel: adding Debian's source packages to apt ($list)"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      # Each stanza of Debian's archive that gives binary packages, given again for sources.
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
        /(^|\n)Types:[^\n]*deb/ && /debian/ && !/(^|\n)Types:[^\n]*deb-src/ {
          sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
    done
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*debian[^ ]*\) \([^ ]*\) \(.*\)$/Types: deb-src\nURIs: \2\nSuites: \3\nComponents: \4\n/p' \
        /etc/apt/sources.list
    fi
  } > /tmp/zel-deb-src.sources
  "${sudo[@]}" install -m 644 /tmp/zel-deb-src.sources "$list"
  rm -f /tmp/zel-deb-src.sources
  "${sudo[@]}" apt-get update
}

missing=()
for p in "${wanted[@]}"; do
  # A nodejs package from outside Debian (NodeSource) brings its own npm and conflicts with Debian's.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  [ "${1:-run}" = web ] || exit 0
  apt-cache showsrc meshoptimizer 2>/dev/null | grep -q '^Package:' && exit 0
fi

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
[ "${1:-run}" = web ] && add_debian_sources
[ ${#missing[@]} -eq 0 ] && exit 0
echo "zel: installing missing packages: ${missing[*]}"
if ! "${sudo[@]}" apt-get update || ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  echo "zel: could not install: ${missing[*]}" >&2
  echo "zel: install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
