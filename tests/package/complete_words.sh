# shellcheck shell=bash disable=SC2154  # completion comes from the script that sources this
# Sourced by the completion and option tests: the answer of the bash completion in $completion.

# The completion's answer for the words given, the last being the one completed, one a line.
complete_words() {
  local function=$1
  shift
  bash -c '
    source "$1" || exit 1
    function=$2
    shift 2
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    "$function"
    printf "%s\n" "${COMPREPLY[@]}"' complete_words "$completion" "$function" "$@" 2>&1
}
