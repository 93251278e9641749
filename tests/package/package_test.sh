#!/usr/bin/env bash
# The Debian package as a user gets it: installed with apt-get, its installed files used (not the
# build tree's), checked by lintian and the validators, then purged, leaving nothing behind.
#   package_test.sh DEB
# Needs root or sudo without a password: exit status 77 (skipped) with a line saying so otherwise.
# Refuses to run while a zel package is installed, which it would replace and then remove.
set -u

deb=${1:?usage: package_test.sh DEB}
deb=$(realpath "$deb")

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "SKIPPED: installing the package needs root or sudo without a password"
  exit 77
fi
if dpkg-query -W -f='${Status}' zel 2>/dev/null | grep -q 'installed'; then
  echo "FAILED: a zel package is installed already; this test would replace and purge it"
  echo "  (apt-get purge zel, then run the test again)"
  exit 1
fi

for tool in convert compare file; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAILED: $tool is needed to look at the pictures (Debian packages imagemagick, file)"
    exit 1
  fi
done

status=0
fail() {
  echo "FAILED: $*"
  status=1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/zel-package.XXXXXX")
chmod 755 "$work"
installed=0
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  if [ "$installed" -eq 1 ]; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q zel >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap cleanup EXIT

version=$(dpkg-deb -f "$deb" Version)
echo "package: $(basename "$deb"), version $version"
# The window's and the mesh import's libraries and the fonts are needed at run time however they
# are loaded.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libassimp5 libmeshoptimizer2d console-setup-linux; do
  [[ $depends == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done

echo "lintian:"
if lintian --fail-on error,warning --info "$deb" >"$work/lintian" 2>&1; then
  sed 's/^/  /' "$work/lintian"
else
  sed 's/^/  /' "$work/lintian"
  fail "lintian reports errors or warnings"
fi

if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "$deb" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAILED: apt-get install $deb"
  exit 1
fi
installed=1
dpkg-query -L zel | LC_ALL=C sort >"$work/files"
echo "installed: $(wc -l <"$work/files") paths"

for program in zel zelsetup zel_make_model zelimport; do
  [ -x "/usr/bin/$program" ] || fail "/usr/bin/$program is not installed"
done
models=/usr/share/zel/models
[ -f $models/globe.zel ] || fail "$models/globe.zel is not installed"

got=$(/usr/bin/zel --version 2>&1)
[ "$got" = "zel $version" ] || fail "zel --version: \"$got\", expected \"zel $version\""

# An installed sample model drawn by the installed viewer with the installed fonts. The script's
# snapshot has the size of the mode shown: 320x200 is CGA low resolution, chosen by its circle
# (13, 13) before SHOW (22, 21); the text screen, where a failed load leaves the viewer, is 640x350.
cat >"$work/low.zs" <<'END'
click 13 13
click 22 21
snap shown.png
END
cat >"$work/show.zs" <<'END'
click 22 21
snap shown.png
END
png_size() {
  file -b "$1" 2>/dev/null | grep -oE '[0-9]+ x [0-9]+' | tr -d ' '
}
# Prints the size of the snapshot; what went wrong goes to stderr.
view() {
  rm -f "$work/shown.png"
  if ! (cd "$work" && ZEL_SCRIPT=$1 "$2" "$3" >show.log 2>&1); then
    echo "$2 $3 in a script: status $?: $(cat "$work/show.log")" >&2
  elif grep -q 'rror' "$work/show.log"; then
    echo "$2 $3 in a script: $(cat "$work/show.log")" >&2
  else
    png_size "$work/shown.png"
  fi
}
[ "$(view low.zs /usr/bin/zel $models/globe.zel)" = 320x200 ] ||
  fail "zel does not show $models/globe.zel in CGA low resolution"

# The personal default adapter of the man page: a copy of the installed viewer, set by zelsetup.
mkdir "$work/bin"
(cd "$work/bin" && cp /usr/bin/zel zel.exe && zelsetup 2 >../setup.log 2>&1) ||
  fail "cp /usr/bin/zel zel.exe; zelsetup 2: $(cat "$work/setup.log")"
[ "$(view show.zs bin/zel.exe $models/globe.zel)" = 640x200 ] ||
  fail "after zelsetup 2 the copy does not start in CGA high resolution"
cmp -s /usr/bin/zel "$work/bin/zel.exe" && fail "zelsetup 2 left the copy unchanged"

# A picture from the command line of the installed model: 4:3 at 1280x960, in the colours of the
# adapter's own picture of the same view, and that picture pixel for pixel the script's snapshot
# of the first frame after SHOW.
/usr/bin/zel --help 2>&1 | grep -q -- '--output' || fail "zel --help does not list --output"
colours() {
  convert "$1" -unique-colors -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' | sort
}
if /usr/bin/zel --output "$work/globe.png" $models/globe.zel >"$work/output.log" 2>&1 &&
  /usr/bin/zel --output "$work/native.png" --native $models/globe.zel >>"$work/output.log" 2>&1; then
  [ "$(png_size "$work/globe.png")" = 1280x960 ] ||
    fail "zel --output globe.png: $(file -b "$work/globe.png" 2>&1)"
  [ "$(png_size "$work/native.png")" = 640x350 ] ||
    fail "zel --output native.png --native: $(file -b "$work/native.png" 2>&1)"
  ega="000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF FF5555"
  ega="$ega FF55FF FFFF55 FFFFFF"
  shown=$(colours "$work/globe.png" | tr '\n' ' ')
  for colour in $shown; do
    [[ " $ega " == *" $colour "* ]] || fail "zel --output globe.png holds $colour, not an EGA colour"
  done
  [ "$(echo "$shown" | wc -w)" -ge 3 ] || fail "zel --output globe.png holds only: $shown"
  [ "$shown" = "$(colours "$work/native.png" | tr '\n' ' ')" ] ||
    fail "globe.png holds $shown, the native picture $(colours "$work/native.png" | tr '\n' ' ')"
  [ "$(view show.zs /usr/bin/zel $models/globe.zel)" = 640x350 ] ||
    fail "zel does not show $models/globe.zel in EGA"
  differing=$(compare -metric AE "$work/native.png" "$work/shown.png" null: 2>&1)
  [ "$differing" = 0 ] || fail "the native picture and the snapshot differ in $differing pixels"
else
  fail "zel --output: $(cat "$work/output.log")"
fi

# The installed mesh, opened by zel itself (through its mesh module) and converted by zelimport:
# the same picture, byte for byte, of more than the background; and shown in a script.
mesh=$models/cube.obj
if [ ! -f $mesh ]; then
  fail "$mesh is not installed"
elif /usr/bin/zelimport $mesh "$work/cube.zel" 2>"$work/import.log" &&
  /usr/bin/zel --output "$work/mesh.png" --native $mesh >"$work/mesh.log" 2>&1 &&
  /usr/bin/zel --output "$work/converted.png" --native "$work/cube.zel" >>"$work/mesh.log" 2>&1; then
  [ "$(png_size "$work/mesh.png")" = 640x350 ] ||
    fail "zel --output mesh.png --native $mesh: $(file -b "$work/mesh.png" 2>&1)"
  [ "$(colours "$work/mesh.png" | wc -l)" -ge 2 ] || fail "zel --output of $mesh drew nothing"
  cmp -s "$work/mesh.png" "$work/converted.png" ||
    fail "the pictures of $mesh and of its zelimport file differ"
  [ "$(view low.zs /usr/bin/zel $mesh)" = 320x200 ] || fail "zel does not show $mesh in a script"
else
  fail "zelimport and zel --output of $mesh: $(cat "$work/import.log" "$work/mesh.log")"
fi

# Previews as a file manager makes them: GNOME's thumbnail factory runs the installed thumbnailers
# in their sandbox for a model file and for meshes: OBJ, PLY and Collada (the last two of types
# zel's MIME file gives, which the desktop now tells by their names). Each thumbnail is a square of
# the factory's large size, holds the colours of zel's own picture of the same view, and is cropped
# to the drawing: its lit pixels reach across at least 90% of the side in one direction.
thumbnail_colours() {
  convert "$1" -alpha off -unique-colors -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' |
    sort | tr '\n' ' '
}
if ! /usr/bin/python3 -c 'import gi; gi.require_version("GnomeDesktop", "4.0")' 2>/dev/null ||
  ! command -v bwrap >/dev/null 2>&1; then
  fail "the thumbnail test needs python3-gi, gir1.2-gnomedesktop-4.0 and bubblewrap"
else
  cp $models/house.zel "$work/house.zel"
  cp $mesh "$work/cube.obj"
  fixtures=$(dirname "$(realpath "$0")")/fixtures
  cp "$fixtures/cube.ply" "$fixtures/tetra.dae" "$work/"
  command -v gio >/dev/null 2>&1 || fail "the type check needs gio (libglib2.0-bin)"
  for pair in "cube.ply model/x-ply" "tetra.dae model/vnd.collada+xml"; do
    read -r name type <<<"$pair"
    known=$(gio info -a standard::content-type "$work/$name" 2>&1 | sed -n 's/^ *standard::content-type: //p')
    [ "$known" = "$type" ] || fail "the desktop takes $name for ${known:-nothing}, not $type"
  done
  inputs=("$work/house.zel" application/x-zel-model "$work/cube.obj" model/obj
    "$work/cube.ply" model/x-ply "$work/tetra.dae" model/vnd.collada+xml)
  bunny=/usr/share/glmark2/models/bunny.obj
  [ -f $bunny ] && inputs+=("$bunny" model/obj)
  if XDG_CACHE_HOME=$work/cache /usr/bin/python3 "$(dirname "$(realpath "$0")")/thumbnail_factory.py" \
    "${inputs[@]}" >"$work/thumbnails" 2>"$work/factory.log"; then
    while read -r input thumbnail seconds; do
      echo "thumbnail of $(basename "$input"): $seconds s"
      [ "$(png_size "$thumbnail")" = 256x256 ] ||
        fail "the thumbnail of $input: $(file -b "$thumbnail" 2>&1)"
      /usr/bin/zel --output "$work/view.png" --native --no-readout --adapter ega --view 20,30 \
        "$input" >"$work/view.log" 2>&1 || fail "zel --output of $input: $(cat "$work/view.log")"
      wanted=$(thumbnail_colours "$work/view.png")
      got=$(thumbnail_colours "$thumbnail")
      [ "$(echo "$got" | wc -w)" -ge 2 ] || fail "the thumbnail of $input is empty: $got"
      [ "$got" = "$wanted" ] || fail "the thumbnail of $input holds $got, zel's picture $wanted"
      drawn=$(convert "$thumbnail" -alpha off -trim -format '%w %h' info: 2>&1)
      read -r drawn_w drawn_h <<<"$drawn"
      [ "${drawn_w:-0}" -ge 230 ] || [ "${drawn_h:-0}" -ge 230 ] ||
        fail "the thumbnail of $input is not cropped to its drawing: the drawing is $drawn"
    done <"$work/thumbnails"
  else
    fail "GNOME's thumbnail factory: $(cat "$work/thumbnails" "$work/factory.log")"
  fi
fi

for page in /usr/share/man/man1/zel*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/page")
  [ -z "$warnings" ] || fail "man -l $page: $warnings"
  [ -s "$work/page" ] || fail "man -l $page shows nothing"
done
for program in zel zelsetup zel_make_model zelimport; do
  [ "$(man -w "$program" 2>/dev/null)" = "/usr/share/man/man1/$program.1.gz" ] ||
    fail "man $program does not find /usr/share/man/man1/$program.1.gz"
done

out=$(desktop-file-validate /usr/share/applications/zel.desktop 2>&1) ||
  fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net /usr/share/metainfo/org.zelviewer.zel.metainfo.xml \
  >"$work/appstream" 2>&1 || fail "appstreamcli validate: $(cat "$work/appstream")"

# The package's triggers told the MIME database and the desktop menu about it.
grep -qx 'application/x-zel-model:\*\.zel' /usr/share/mime/globs ||
  fail "the MIME database has no application/x-zel-model for *.zel"
if command -v update-desktop-database >/dev/null 2>&1; then
  grep -q '^application/x-zel-model=.*zel\.desktop' /usr/share/applications/mimeinfo.cache ||
    fail "the desktop database does not open application/x-zel-model with zel.desktop"
fi

# The completion as bash-completion loads it: by the command's name.
for program in zel zelsetup zel_make_model zelimport; do
  bash -c "source /usr/share/bash-completion/completions/$program && complete -p $program" \
    >/dev/null 2>&1 || fail "no bash completion for $program"
done

if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q zel \
  >"$work/purge.log" 2>&1; then
  cat "$work/purge.log"
  fail "apt-get purge zel"
fi
installed=0
dpkg-query -W zel >/dev/null 2>&1 && fail "zel is still known to dpkg after the purge"
while read -r path; do
  [ -d "$path" ] && continue
  [ -e "$path" ] || [ -L "$path" ] && fail "left after the purge: $path"
done <"$work/files"
for folder in /usr/share/zel /usr/share/doc/zel; do
  [ -e $folder ] && fail "left after the purge: $folder"
done
grep -q 'x-zel-model' /usr/share/mime/globs && fail "the MIME database still has x-zel-model"
if [ -e /usr/share/applications/mimeinfo.cache ]; then
  grep -q 'zel\.desktop' /usr/share/applications/mimeinfo.cache &&
    fail "the desktop database still names zel.desktop"
fi

[ $status -eq 0 ] && echo "package installed, used, validated and purged clean"
exit $status
