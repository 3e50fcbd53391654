#!/bin/bash
# The Debian package as a user gets it: built by CPack with its computed dependencies, unpacked
# into a scratch root, its quilltool and its program run from there (the program through the whole
# end-to-end Escape path), and lintian finding no error or warning in it.
# Usage: package.sh BUILD_DIR
set -u
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

cpack -G DEB -B "$scratch" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
    fail "cpack: $(tail -n 1 "$scratch/cpack.log")"
deb=$(ls "$scratch"/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2 libstdc++6; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
for file in usr/games/quillmark usr/games/quilltool usr/lib/quillmark/quilltool-display \
    usr/share/applications/quillmark.desktop usr/share/icons/hicolor/128x128/apps/quillmark.png \
    usr/share/man/man6/quillmark.6.gz usr/share/man/man1/quilltool.1.gz \
    usr/share/doc/quillmark/copyright; do
    [ -e "$root/$file" ] || fail "the package lacks /$file"
done
# The helper is out of the user's path; quilltool finds it from its own directory.
for dir in usr/bin usr/games; do
    [ -e "$root/$dir/quilltool-display" ] && fail "quilltool-display is in /$dir"
done
"$root/usr/games/quilltool" --help | grep -q "usage: quilltool COMMAND" || fail "quilltool --help"
"$root/usr/games/quilltool" asset icon --out "$scratch/icon.png" || fail "installed quilltool asset"
[ "$(identify -format '%wx%h' "$scratch/icon.png")" = "128x128" ] || fail "icon size"
cmp -s "$scratch/icon.png" "$root/usr/share/icons/hicolor/128x128/apps/quillmark.png" ||
    fail "the packaged icon is not the one quilltool draws"
zcat "$root/usr/share/man/man6/quillmark.6.gz" | grep -q '^\.TH QUILLMARK 6' || fail "manual page"

lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
    fail "lintian: $(grep '^[EW]:' "$scratch/lintian.log" | head -n 3)"

"$(dirname "$0")/program_flow.sh" "$root/usr/games/quillmark" 24 || fail "installed program"
echo "package: built, unpacked and run"
