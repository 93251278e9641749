# bash completion for zel, zelsetup, zelimport and zel_make_model. Installed once for each
# command's name, so bash-completion loads it when any of them is first completed.
# Only bash builtins are used, so the file also works without the bash-completion package.

_zel_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$1")
}

# What zel opens as a model: model files (.zel, .dat) and the meshes its import library reads (a
# test keeps this list equal to the library's), case ignored; and folders, to go on from.
_zel_model_endings="zel dat 3d 3ds 3mf ac ac3d acc amf ase ask assbin b3d blend bsp bvh cob csm dae
  dxf enff fbx glb gltf hmp ifc ifczip iqm irr irrmesh lwo lws lxo md2 md3 md5anim md5camera
  md5mesh mdc mdl mesh mesh.xml mot ms3d ndo nff obj off ogex pk3 ply pmx prj q3o q3s raw scn sib
  smd step stl stp ter uc vta x x3d x3db xgl xml zae zgl"

# One regular expression of them all, so that a folder of many files is answered at once.
# shellcheck disable=SC2086  # split into its endings on purpose
_zel_model_pattern=$(printf '%s|' $_zel_model_endings)
_zel_model_pattern="\\.(${_zel_model_pattern%|})\$"

_zel_models() {
  compopt -o filenames 2>/dev/null
  local name
  COMPREPLY=()
  while IFS= read -r name; do
    if [ -d "$name" ] || [[ ${name,,} =~ $_zel_model_pattern ]]; then
      COMPREPLY+=("$name")
    fi
  done < <(compgen -f -- "$1")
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
    --output-format) _zel_words "png gif svg hpgl" "$cur"; return ;;
    --page)
      _zel_words "a4 a3 a5 letter a4-landscape a3-landscape a5-landscape letter-landscape" "$cur"
      return ;;
    --margin | --dash | --min-length | --pen-width) return ;;
    --input-format) _zel_words "stl obj ply off gltf glb 3ds dae fbx" "$cur"; return ;;
    --size) _zel_words "1280x960 640x480 800x600 1024x768 1600x1200" "$cur"; return ;;
    --frames) return ;;
    --hidden) _zel_words "show remove dashed" "$cur"; return ;;
    --angle) return ;;
    --up) _zel_words "+x -x +y -y +z -z" "$cur"; return ;;
  esac
  if [[ $cur == -* ]]; then
    _zel_words "--adapter --ortho --perspective --view --output --output-format --native --size
      --crop --page --margin --dash --min-length --pen-width --frames --input-format --no-readout --watch --show --phosphor --hidden
      --angle --up -h
      --help -V
      --version" "$cur"
  else
    _zel_models "$cur"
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
    --input-format) _zel_words "stl obj ply off gltf glb 3ds dae fbx" "$cur"; return ;;
  esac
  if [[ $cur == -* ]]; then
    _zel_words "--up --angle --colour --input-format -h --help -V --version" "$cur"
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
