#!/usr/bin/env bash
# Installs a build into a scratch folder, as `make install DESTDIR=...` does, and checks the list of
# files against what an installed zel must have: nothing missing, nothing extra. Then checks what
# the list alone cannot show: the programs run from there, the man pages are compressed without a
# name or time stamp, each icon has the size of its folder, and the desktop entry names a program
# and an icon that are installed.
#   install_tree_test.sh BUILD SOURCE PROGRAM...
set -u

build=${1:?usage: install_tree_test.sh BUILD SOURCE PROGRAM...}
source=${2:?usage: install_tree_test.sh BUILD SOURCE PROGRAM...}
shift 2
programs=("$@")

status=0
fail() {
  echo "FAILED: $*"
  status=1
}

root=$(mktemp -d "${TMPDIR:-/tmp}/zel-install-tree.XXXXXX")
trap 'rm -rf "$root"' EXIT

if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$root.log" 2>&1; then
  cat "$root.log"
  rm -f "$root.log"
  echo "FAILED: cmake --install $build"
  exit 1
fi
rm -f "$root.log"

share=usr/share
expected=(
  "$share/applications/zel.desktop"
  "$share/doc/zel/README.md"
  "$share/doc/zel/changelog.gz"
  "$share/doc/zel/copyright"
  "$share/icons/hicolor/scalable/apps/zel.svg"
  "$share/metainfo/org.zelviewer.zel.metainfo.xml"
  "$share/mime/packages/zel.xml"
  "$share/thumbnailers/zel.thumbnailer"
  "$share/thumbnailers/zel-model.thumbnailer"
)
libdir=$(cmake -LA -N "$build" 2>/dev/null | sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p')
expected+=("usr/$libdir/zel/zel_sdl.so" "usr/$libdir/zel/zel_mesh.so" "usr/$libdir/zel/zel_assimp.so")
for size in 16 32 48 64 128 256; do
  expected+=("$share/icons/hicolor/${size}x$size/apps/zel.png")
done
for program in "${programs[@]}"; do
  expected+=("usr/bin/$program" "$share/man/man1/$program.1.gz"
    "$share/bash-completion/completions/$program")
done
models=()
for model in "$source"/models/*.zel "$source"/models/*.obj; do
  [ -e "$model" ] && models+=("$(basename "$model")")
done
for model in "${models[@]}"; do
  expected+=("$share/zel/models/$model")
done
[[ " ${models[*]} " == *" globe.zel "* ]] || fail "no models/globe.zel to install (the README opens it)"
[[ " ${models[*]} " == *" cube.obj "* ]] || fail "no models/cube.obj to install (the package test opens it)"

actual=$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
  fail "the installed files differ from the expected list (< expected, > installed):"
  diff <(echo "$wanted") <(echo "$actual") | grep '^[<>]'
fi

for program in "${programs[@]}"; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done
if [ -x "$root/usr/bin/zel" ]; then
  version=$("$root/usr/bin/zel" --version 2>&1) || fail "installed zel --version: status $?"
  [[ $version == zel\ * ]] || fail "installed zel --version printed: $version"
fi
# The installed zel finds its mesh module by the installed layout and opens the installed mesh.
mesh=$root/$share/zel/models/cube.obj
if [ -x "$root/usr/bin/zel" ] && [ -e "$mesh" ]; then
  picture=$(mktemp -d "${TMPDIR:-/tmp}/zel-install-picture.XXXXXX")
  if "$root/usr/bin/zel" --output "$picture/cube.png" "$mesh" >"$picture/log" 2>&1; then
    [ "$(head -c 4 "$picture/cube.png" | od -An -c | tr -d ' ')" = "211PNG" ] ||
      fail "installed zel --output cube.png wrote no PNG"
  else
    fail "installed zel --output cube.png $mesh: $(cat "$picture/log")"
  fi
  rm -rf "$picture"
fi

# The thumbnailers' commands as a file manager runs them, %i, %o and %s filled in, with the
# installed zel in place of the zel they name: a square PNG of the asked size from a model (the
# model files' thumbnailer) and from a mesh (the meshes').
for pair in "zel-model.thumbnailer $root/$share/zel/models/house.zel" "zel.thumbnailer $mesh"; do
  read -r name input <<<"$pair"
  thumbnailer=$root/$share/thumbnailers/$name
  [ -x "$root/usr/bin/zel" ] && [ -e "$thumbnailer" ] || continue
  command=$(sed -n 's/^Exec=//p' "$thumbnailer")
  [[ $command == 'zel '* ]] || fail "$name runs \"$command\", not zel"
  thumbnails=$(mktemp -d "${TMPDIR:-/tmp}/zel-install-thumbnails.XXXXXX")
  read -ra words <<<"${command#zel }"
  for i in "${!words[@]}"; do
    case ${words[$i]} in
      %i) words[i]=$input ;;
      %o) words[i]=$thumbnails/out.png ;;
      *%s*) words[i]=${words[i]//%s/128} ;;
    esac
  done
  if "$root/usr/bin/zel" "${words[@]}" >"$thumbnails/log" 2>&1; then
    size=$(file -b "$thumbnails/out.png" | grep -oE '[0-9]+ x [0-9]+' | tr -d ' ')
    [ "$size" = 128x128 ] || fail "$name made $(file -b "$thumbnails/out.png") of $input"
    [ -s "$thumbnails/log" ] && fail "$name's zel said: $(cat "$thumbnails/log")"
  else
    fail "$name's zel ${words[*]}: $(cat "$thumbnails/log")"
  fi
  rm -rf "$thumbnails"
done

# gzip -n leaves the name flag (byte 3, bit 3) clear and the time stamp (bytes 4 to 7) zero.
for page in "$root/$share"/man/man1/*.gz "$root/$share"/doc/zel/*.gz; do
  [ -e "$page" ] || continue
  header=$(od -An -tx1 -N8 "$page" | tr -d ' \n')
  [[ $header == 1f8b08[0-9a-f][0-7]00000000 ]] || fail "$page: not gzip -n (header $header)"
  gzip -t "$page" || fail "$page: damaged"
done

for png in "$root/$share"/icons/hicolor/*/apps/zel.png; do
  [ -e "$png" ] || continue
  folder=$(basename "$(dirname "$(dirname "$png")")")
  size=$(file -b "$png" | grep -oE '[0-9]+ x [0-9]+' | tr -d ' ')
  [ "$size" = "$folder" ] || fail "$png is $size, not $folder"
done

desktop=$root/$share/applications/zel.desktop
if [ -e "$desktop" ]; then
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -x "$root/usr/bin/$exec_program" ] || fail "the desktop entry runs $exec_program, not installed"
  [ -e "$root/$share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "the desktop entry's icon $icon is not installed"
fi

for completion in "$root/$share"/bash-completion/completions/*; do
  [ -e "$completion" ] || continue
  cmp -s "$completion" "$source/packaging/completion/zel.bash" ||
    fail "$completion differs from packaging/completion/zel.bash"
done

[ $status -eq 0 ] && echo "install tree: ${#expected[@]} files as expected"
exit $status
