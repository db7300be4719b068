#!/usr/bin/env bash
# Packs the build directory as a Debian package and checks it as a user's machine would see
# it: the files are there, the programs run from the unpacked tree alone, the desktop data and
# man pages are valid, and lintian finds no error.
# usage: check_package.sh BUILD_DIR VERSION CPACK
set -euo pipefail
build_dir=$1 version=$2 cpack=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# man drops root's rights to read a page; let it into the folder.
chmod 755 "$work"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" ||
    { cat "$work/cpack.log" >&2; exit 1; }
deb="$work/tamvela_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { cat "$work/cpack.log" >&2; echo "FAIL: no $deb" >&2; exit 1; }
root="$work/root"
dpkg-deb -x "$deb" "$root"

# Control fields: the version of the project, dependencies found in the binaries and the fonts.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libhwy1; do
    [[ $depends == *"$lib "* || $depends == *"$lib," || $depends == *"$lib" ]] ||
        fail "Depends lacks $lib: $depends"
done
# The faces of the layout's widths, which the window asks for by name.
[[ $depends == *"fonts-urw-base35 | fonts-liberation2"* ]] ||
    fail "Depends lacks fonts-urw-base35 | fonts-liberation2: $depends"

id=io.github.tamvela.Tamvela
files=(
    usr/bin/tamvela usr/bin/tamvela-map
    usr/share/applications/$id.desktop
    usr/share/metainfo/$id.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/$id.svg
    usr/share/man/man1/tamvela.1.gz usr/share/man/man1/tamvela-map.1.gz
    usr/share/doc/tamvela/copyright usr/share/doc/tamvela/changelog.gz
)
for size in 16 32 48 64 128 256; do
    files+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${files[@]}"; do
    [ -f "$root/$f" ] || fail "missing /$f"
done
for size in 16 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || continue
    file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not $size x $size"
done
for program in tamvela tamvela-map; do
    [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done
grep -q "^License: Expat" "$root/usr/share/doc/tamvela/copyright" || fail "copyright names no licence"
zcat "$root/usr/share/doc/tamvela/changelog.gz" | head -n 1 | grep -qF "tamvela ($version)" ||
    fail "changelog does not start with version $version"

# The programs find every library in the system, nothing through a run path.
for program in tamvela tamvela-map; do
    binary="$root/usr/bin/$program"
    if readelf -d "$binary" | grep -qE '\((RPATH|RUNPATH)\)'; then
        fail "$program has a run path: $(readelf -d "$binary" | grep -E 'RPATH|RUNPATH')"
    fi
    if ldd "$binary" | grep -E '=>' | grep -vqE '=> /(usr/)?lib'; then
        fail "$program resolves a library outside the system: $(ldd "$binary")"
    fi
done

# The unpacked tool runs on its own, from a folder outside the build tree.
map_tool="$root/usr/bin/tamvela-map"
cd "$work"
version_line=$("$map_tool" --version 2>&1) || fail "--version failed: $version_line"
[ "$version_line" = "tamvela-map $version" ] ||
    fail "--version printed '$version_line', not 'tamvela-map $version'"
if env -i PATH=/usr/bin:/bin "$map_tool" --size 100x60 -o "$work/map.png"; then
    file -b "$work/map.png" | grep -q "PNG image data, 100 x 60," || fail "map.png is not a 100 x 60 PNG"
else
    fail "tamvela-map -o map.png failed"
fi
at=$(env -i PATH=/usr/bin:/bin "$map_tool" --at 800,50) || fail "tamvela-map --at failed"
[[ $at == *uV* || $at == *µV* ]] || fail "tamvela-map --at printed no voltage: $at"

# Desktop entry and AppStream data, as the menu and the software centre check them.
out=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1) || true
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log"; fail "appstreamcli validate"; }
grep -qE '^[EW]:' "$work/as.log" && { cat "$work/as.log"; fail "appstreamcli reports warnings"; }
appstreamcli validate-tree --no-net "$root" >"$work/tree.log" 2>&1 ||
    { cat "$work/tree.log"; fail "appstreamcli validate-tree"; }

# Man pages render without a complaint; the tool's page has every option of its --help.
for page in tamvela tamvela-map; do
    text=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>"$work/man.err") ||
        fail "man -l $page failed"
    [ -s "$work/man.err" ] && fail "man -l $page warns: $(cat "$work/man.err")"
    grep -q "^NAME" <<<"$text" || fail "man page $page has no NAME section"
    [ "$page" = tamvela-map ] && map_page=$text
done
for option in $("$map_tool" --help | grep -oE '(^|[[:space:]])--?[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"${map_page:-}" || fail "man page of tamvela-map lacks $option"
done

# lintian: no error. Its warnings are printed for the log.
lintian --fail-on error "$deb" || fail "lintian reports an error"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "package $(basename "$deb") checked"
