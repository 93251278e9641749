# bash completion for zel, zelsetup, zelimport and zel_make_model. Installed once for each
# command's name, so bash-completion loads it when any of them is first completed.
# Only bash builtins are used, so the file also works without the bash-completion package.

_zel_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$1")
}

_zel_words() {
  mapfile -t COMPREPLY < <(compgen -W "$1" -- "$2")
}

_zel() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  case $prev in
    --adapter) _zel_words "ega cga-high cga-low hercules 1 2 3 4" "$cur"; return ;;
    --view) _zel_words "front back left right top bottom" "$cur"; return ;;
    --phosphor) _zel_words "white paperwhite green amber" "$cur"; return ;;
    --output) _zel_files "$cur"; return ;;
    --size) _zel_words "1280x960 640x480 800x600 1024x768 1600x1200" "$cur"; return ;;
    --frames) return ;;
    --hidden) _zel_words "show remove dashed" "$cur"; return ;;
    --angle) return ;;
  esac
  if [[ $cur == -* ]]; then
    _zel_words "--adapter --ortho --perspective --view --output --native --size --frames
      --no-readout --watch --show --phosphor --hidden --angle -h --help -V --version" "$cur"
  else
    _zel_files "$cur"
  fi
}

_zelsetup() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  [ "$COMP_CWORD" -eq 1 ] && _zel_words "1 2 3 4 --help" "$cur"
}

_zelimport() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  case $prev in
    --up) _zel_words "+x -x +y -y +z -z" "$cur"; return ;;
    --angle) return ;;
    --colour) _zel_words "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15" "$cur"; return ;;
  esac
  if [[ $cur == -* ]]; then
    _zel_words "--up --angle --colour -h --help -V --version" "$cur"
  else
    _zel_files "$cur"
  fi
}

_zel_make_model() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  [[ $cur == -* ]] && [ "$COMP_CWORD" -eq 1 ] && _zel_words "--obj -h --help" "$cur"
}

complete -F _zel zel zel.exe
complete -F _zelsetup zelsetup
complete -F _zelimport zelimport
complete -F _zel_make_model zel_make_model
