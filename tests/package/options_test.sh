#!/usr/bin/env bash
# Every option a program's --help lists must be in its man page and offered by the bash completion
# for `PROGRAM -`, and every option the man page's OPTIONS section lists must be in --help.
#   options_test.sh SOURCE BIN_DIR PROGRAM...
# Options are read from the lines of --help that start with a dash (after indentation). Exit
# status 77 (skipped) when no program's --help lists any option yet.
set -u

source=${1:?usage: options_test.sh SOURCE BIN_DIR PROGRAM...}
bin=${2:?usage: options_test.sh SOURCE BIN_DIR PROGRAM...}
shift 2
# shellcheck disable=SC2034  # read by complete_words
completion=$source/packaging/completion/zel.bash

status=0
fail() {
  echo "FAILED: $*"
  status=1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/zel-options.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=SCRIPTDIR/complete_words.sh
. "$(dirname "$(realpath "$0")")/complete_words.sh"

checked=0
for program in "$@"; do
  help=$("$bin/$program" --help 2>/dev/null)
  # The option column only: what stands before the first run of two spaces (the help text after
  # it may name values such as "-x").
  options=$(echo "$help" | grep -E '^[[:space:]]*-' | sed -E 's/^[[:space:]]+//; s/ {2,}.*//' |
    tr -s ' ,=' '\n' |
    grep -oE '^--?[A-Za-z][A-Za-z0-9-]*$' | LC_ALL=C sort -u)
  if [ -z "$options" ]; then
    echo "$program: --help lists no options; nothing to compare"
    continue
  fi
  scd=$source/packaging/man/$program.1.scd
  offered=$(complete_words "_${program}" "$program" -)
  while read -r option; do
    checked=$((checked + 1))
    # The man page source marks every option in bold: *--option*.
    grep -qF -- "*$option*" "$scd" || fail "$program $option: not in $program.1.scd"
    grep -qx -- "$option" <<<"$offered" || fail "$program $option: not offered by the completion"
  done <<<"$options"
  # The entries of the OPTIONS section start a line with the bold option: *-h*, *--help*.
  documented=$(sed -n '/^# OPTIONS/,/^# /p' "$scd" | grep -E '^\*-' |
    grep -oE '\*--?[A-Za-z][A-Za-z0-9-]*\*' | tr -d '*' | LC_ALL=C sort -u)
  while read -r option; do
    [ -n "$option" ] || continue
    checked=$((checked + 1))
    grep -qx -- "$option" <<<"$options" || fail "$program $option: in $program.1.scd, not in --help"
  done <<<"$documented"
done

if [ $checked -eq 0 ] && [ $status -eq 0 ]; then
  echo "SKIPPED: no --help lists options yet"
  exit 77
fi
[ $status -eq 0 ] && echo "$checked options agree between --help, the man pages and the completion"
exit $status
