#!/usr/bin/env bash
# The packaging files checked by the tools that read them: desktop-file-validate on the desktop
# entry, appstreamcli (without the network) on the metainfo, update-mime-database on the MIME type
# (a .zel name must come out as application/x-zel-model), the thumbnailer's entry, man on every man page (no warnings), and
# that the version of the changelog and of the metainfo's latest release is the project's.
#   validate_test.sh SOURCE MAN_DIR VERSION
# Exit status 77 (skipped) when a validator is not installed and nothing else failed.
set -u

source=${1:?usage: validate_test.sh SOURCE MAN_DIR VERSION}
man_dir=${2:?usage: validate_test.sh SOURCE MAN_DIR VERSION}
version=${3:?usage: validate_test.sh SOURCE MAN_DIR VERSION}
packaging=$source/packaging
desktop=$packaging/zel.desktop
metainfo=$packaging/org.zelviewer.zel.metainfo.xml

status=0
skipped=()
fail() {
  echo "FAILED: $*"
  status=1
}
have() {
  command -v "$1" >/dev/null 2>&1 && return 0
  skipped+=("$1")
  return 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/zel-validate.XXXXXX")
trap 'rm -rf "$work"' EXIT

if have desktop-file-validate; then
  out=$(desktop-file-validate "$desktop" 2>&1)
  [ -z "$out" ] || fail "desktop-file-validate zel.desktop: $out"
fi

if have appstreamcli; then
  appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream")"
  grep -q '<launchable type="desktop-id">zel.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch zel.desktop"
fi
release=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the metainfo's latest release is $release, the project $version"

if have dpkg-parsechangelog; then
  logged=$(dpkg-parsechangelog -l "$packaging/changelog" -SVersion 2>&1)
  [ "$logged" = "$version" ] || fail "the changelog's latest version is $logged, the project $version"
fi

if have update-mime-database; then
  mkdir -p "$work/mime/packages"
  cp "$packaging/zel.xml" "$work/mime/packages/"
  if update-mime-database "$work/mime" >"$work/mime.log" 2>&1; then
    grep -qx 'application/x-zel-model:\*\.zel' "$work/mime/globs" ||
      fail "update-mime-database gives no application/x-zel-model for *.zel"
  else
    fail "update-mime-database: $(cat "$work/mime.log")"
  fi
fi
grep -q '^MimeType=\(.*;\)\?application/x-zel-model;' "$desktop" ||
  fail "the desktop entry does not open application/x-zel-model"

# The thumbnailers make previews of what the desktop entry opens, and take what file managers
# give them: the input's path (%i), the output's (%o) and the size (%s). A mesh's preview is a line
# drawing: its hidden lines removed, its outline drawn. A model file has no faces to hide lines
# behind, so its thumbnailer leaves --hidden out (zel would say so on every preview).
mesh_thumbnailer=$packaging/zel.thumbnailer
model_thumbnailer=$packaging/zel-model.thumbnailer
for thumbnailer in "$mesh_thumbnailer" "$model_thumbnailer"; do
  name=$(basename "$thumbnailer")
  [ "$(head -n1 "$thumbnailer")" = "[Thumbnailer Entry]" ] ||
    fail "$name does not begin with [Thumbnailer Entry]"
  grep -qx 'TryExec=zel' "$thumbnailer" || fail "$name has no TryExec=zel"
  command=$(sed -n 's/^Exec=//p' "$thumbnailer")
  for word in %i %o %s; do
    [[ $command == *"$word"* ]] || fail "the Exec of $name does not take $word: $command"
  done
done
[[ $(sed -n 's/^Exec=//p' "$mesh_thumbnailer") == *" --hidden remove "* ]] ||
  fail "the meshes' thumbnailer does not draw with --hidden remove"
[[ $(sed -n 's/^Exec=//p' "$model_thumbnailer") != *--hidden* ]] ||
  fail "the model files' thumbnailer asks for hidden lines of files that have no faces"
[ "$(sed -n 's/^MimeType=//p' "$model_thumbnailer")" = "application/x-zel-model;" ] ||
  fail "the model files' thumbnailer is not for application/x-zel-model alone"
mesh_types=$(sed -n 's/^MimeType=//p' "$mesh_thumbnailer")
[ "application/x-zel-model;$mesh_types" = "$(sed -n 's/^MimeType=//p' "$desktop")" ] ||
  fail "the thumbnailers' MIME types are not those of the desktop entry"
provided=$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1;|p' "$metainfo" | tr -d '\n')
[ "$provided" = "$(sed -n 's/^MimeType=//p' "$desktop")" ] ||
  fail "the metainfo provides the media types $provided, the desktop entry opens others"

# Every type named is the system's (a type or an alias of one) or zel's own; and every mesh kind
# zel reads (the completion's endings, which a test keeps equal to the import library's) gets one
# of the meshes' types from the system's database with zel's file added, but the endings that name
# other kinds of file too (a type for them would take those files), and the kinds that hold motion
# and no mesh.
shared_names="dat 3d bsp cob mdl mesh pk3 prj raw scn smd uc x xml step stp"
motion_only="bvh csm md5anim md5camera mot vta"
if have update-mime-database && [ -e /usr/share/mime/packages/freedesktop.org.xml ]; then
  mkdir -p "$work/merged/packages"
  cp /usr/share/mime/packages/freedesktop.org.xml "$packaging/zel.xml" "$work/merged/packages/"
  if update-mime-database "$work/merged" >"$work/merged.log" 2>&1; then
    IFS=';' read -ra named <<<"$mesh_types"
    for type in "${named[@]}"; do
      grep -qx "$type" "$work/merged/types" || grep -q "^$type " "$work/merged/aliases" ||
        fail "$type is neither the system's type nor zel's"
    done
    endings=$(sed -n '/^_zel_model_endings="/,/"$/p' "$packaging/completion/zel.bash" |
      sed 's/^_zel_model_endings="//; s/"$//' | tr ' ' '\n' | grep -v '^$')
    [ -n "$endings" ] || fail "no model endings in the completion"
    for ending in $endings; do
      [[ " zel $shared_names $motion_only " == *" $ending "* ]] && continue
      types=$(grep -i ":\*\.${ending//./\\.}$" "$work/merged/globs2" | cut -d: -f2)
      found=
      for type in $types; do
        [[ ";$mesh_types" == *";$type;"* ]] && found=$type
      done
      [ -n "$found" ] || fail "*.$ending gets ${types:-no type}, none of them the meshes' thumbnailer's"
    done
  else
    fail "update-mime-database of the system's types with zel's: $(cat "$work/merged.log")"
  fi
fi

if have man; then
  pages=("$man_dir"/*.1)
  [ -e "${pages[0]}" ] || fail "no man pages in $man_dir"
  for page in "${pages[@]}"; do
    [ -e "$page" ] || continue
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/page")
    [ -z "$warnings" ] || fail "man --warnings $(basename "$page"): $warnings"
    [ -s "$work/page" ] || fail "man -l $(basename "$page") shows nothing"
    for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO"; do
      grep -qx "$section" "$work/page" || fail "$(basename "$page") has no $section"
    done
  done
  # The viewer's page carries the whole reference: the file format with the square, the script,
  # the environment, the files, the personal default adapter.
  if [ -e "$man_dir/zel.1" ]; then
    MANWIDTH=80 man -l "$man_dir/zel.1" >"$work/zel" 2>/dev/null
    for section in OPTIONS "MODEL FILES" SCRIPTS "DEFAULT ADAPTER" ENVIRONMENT FILES EXAMPLES; do
      grep -qx "$section" "$work/zel" || fail "zel.1 has no $section"
    done
    for line in "cp /usr/bin/zel ~/bin/zel.exe; cd ~/bin && zelsetup 2" "ZEL_SCRIPT" \
      "ZEL_FONT_DIR" "snap FILE" "/usr/share/zel/models/globe.zel"; do
      grep -qF -- "$line" "$work/zel" || fail "zel.1 does not show: $line"
    done
    square=$(printf '%s\n' 4 '0 0 0' '1 0 0' '1 1 0' '0 1 0' 5 '1 0' '2 1' '3 1' '4 1' '1 1')
    sed -n '/^MODEL FILES$/,/^SCRIPTS$/p' "$work/zel" | sed 's/^ *//' | tr '\n' '|' |
      grep -qF "$(echo "$square" | tr '\n' '|')" || fail "zel.1 does not show the square model"
  fi
fi

if [ $status -eq 0 ] && [ ${#skipped[@]} -gt 0 ]; then
  echo "SKIPPED: not installed: ${skipped[*]} (make test installs them)"
  exit 77
fi
[ $status -eq 0 ] && echo "desktop entry, metainfo, MIME type, changelog and man pages valid"
exit $status
