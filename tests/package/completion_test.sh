#!/usr/bin/env bash
# The bash completion's answers: option names, the words of options that take one, file names.
#   completion_test.sh SOURCE
set -u

source=${1:?usage: completion_test.sh SOURCE}
completion=$source/packaging/completion/zel.bash

status=0
fail() {
  echo "FAILED: $*"
  status=1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/zel-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=SCRIPTDIR/complete_words.sh
. "$(dirname "$(realpath "$0")")/complete_words.sh"

touch "$work/globe.zel" "$work/globe.png" "$work/Bunny.OBJ" "$work/scan.mesh.xml" "$work/notes.txt"
mkdir "$work/globes"
cases=(
  "_zel|zel --ad|--adapter"
  "_zel|zel --p|--perspective --page --pen-width --phosphor"
  "_zel|zel --dash |"
  "_zel|zel --adapter cga|cga-high cga-low"
  "_zel|zel --phosphor p|paperwhite"
  "_zel|zel --view b|back bottom"
  "_zel|zel $work/globe.z|$work/globe.zel"
  "_zel|zel $work/glo|$work/globe.zel $work/globes"
  "_zel|zel $work/|$work/Bunny.OBJ $work/globe.zel $work/globes $work/scan.mesh.xml"
  "_zel|zel --adapter ega $work/n|"
  "_zel|zel --output $work/globe.p|$work/globe.png"
  "_zelsetup|zelsetup |1 2 3 4 --help"
  "_zelsetup|zelsetup 2 |"
  "_zelimport|zelimport --up +|+x +y +z"
  "_zel_make_model|zel_make_model --|--obj --help"
  "_zel_make_model|zel_make_model 10 --|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r function line want <<<"$case"
  read -ra words <<<"$line"
  [[ $line == *' ' ]] && words+=("")
  # In any order: bash sorts what it shows.
  got=$(complete_words "$function" "${words[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  want=$(echo "$want" | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$want" ] || fail "completion of \"$line\": \"$got\", expected \"$want\""
done

[ $status -eq 0 ] && echo "${#cases[@]} completions as expected"
exit $status
