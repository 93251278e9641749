# shellcheck shell=bash
# The start the window tests share, sourced after `set -u` with two lists of tools:
#   . window_test_start.sh "TOOLS WITHOUT WHICH THE TEST IS SKIPPED" "TOOLS IT CANNOT DO WITHOUT"
# Skips (status 77) without the first, fails without the second, then makes the scratch folder
# $work (removed at the end unless a failure keeps it), defines fail and sources x_session.sh.

for tool in $1; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (make test installs it)"
    exit 77
  fi
done
for tool in $2; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAILED: $tool is needed for the screenshots (Debian packages x11-apps, imagemagick)"
    exit 1
  fi
done

# shellcheck source=SCRIPTDIR/x_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

work=$(mktemp -d)
cleanup() {
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT

# Says what failed, with the screenshots and zel's messages, and keeps the files for a person.
# zel is killed outright: a failure may be that it no longer answers a signal.
fail() {
  echo "FAILED: $*"
  for f in "$work"/*.png; do [ -e "$f" ] && echo "  screenshot: $f"; done
  [ -s "$work/zel.err" ] && sed 's/^/  zel: /' "$work/zel.err"
  trap - EXIT
  [ -n "${zel_pid:-}" ] && kill -KILL "$zel_pid" 2>/dev/null
  stop_session
  echo "  (files kept in $work)"
  exit 1
}

# In a sanitizer build the leak check would only report what the window's system libraries (D-Bus,
# GL drivers) keep to the end; the unit tests check our own code for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
