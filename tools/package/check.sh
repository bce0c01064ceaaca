#!/bin/sh
# Checks the Debian package that `make package` wrote: its fields and files, the desktop entry,
# the AppStream metadata and the manual page; then runs the game unpacked into a temporary root,
# from another folder, and compares its screenshot with the build tree's.
#   tools/package/check.sh [BUILD_DIR]
set -u
build=$(cd "${1:-build}" && pwd) || exit 2
id=io.github.tessary.Tessary
version=$("$build/tessary" --version | cut -d' ' -f2)
deb="$build/tessary_${version}-1_$(dpkg --print-architecture).deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {  # check WHAT COMMAND...: runs the command, counts and reports the outcome
    what=$1
    shift
    if out=$("$@" 2>&1); then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $what"
        [ -n "$out" ] && echo "$out" | sed 's/^/  /'
    fi
}
field() { dpkg-deb -f "$deb" "$1"; }

if ! dpkg-deb -x "$deb" "$work/root"; then
    echo "FAILED: no package at $deb (make package)"
    echo "package: 0 passed, 1 failed"
    exit 1
fi
usr="$work/root/usr"

check "section games" test "$(field Section)" = games
check "dependencies found by shlibdeps (SDL2, libepoxy)" \
    sh -c "dpkg-deb -f '$deb' Depends | grep -q libsdl2 && dpkg-deb -f '$deb' Depends | grep -q libepoxy"
check "GL runtime recommended" sh -c "dpkg-deb -f '$deb' Recommends | grep -q libgl1"
check "the files" sh -c "cd '$usr' && ls bin/tessary share/tessary/gfx.bin share/tessary/sfx.bin \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/tessary.6.gz \
    share/doc/tessary/copyright >/dev/null"
for size in 32 64 128 256; do
    check "icon $size px" sh -c "file '$usr/share/icons/hicolor/${size}x$size/apps/$id.png' |
        grep -q 'PNG image data, $size x $size, 8-bit/color RGBA'"
done
check "licence" grep -q "MIT License" "$usr/share/doc/tessary/copyright"
check "desktop entry" desktop-file-validate "$usr/share/applications/$id.desktop"
check "AppStream metadata" appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml"
check "manual page formats without warnings" \
    sh -c "zcat '$usr/share/man/man6/tessary.6.gz' | groff -man -Tutf8 -ww -z 2>&1 | (! grep .)"
zcat "$usr/share/man/man6/tessary.6.gz" >"$work/tessary.6"
for option in $("$build/tessary" --help | grep -o -- '--[a-z-]*' | sort -u); do
    check "manual page names $option" grep -qF "\\fB$(printf '%s' "$option" | sed 's/-/\\-/g')" "$work/tessary.6"
done

# The installed game from elsewhere, with no data in the XDG folders: it must find its own.
mkdir "$work/elsewhere" "$work/empty"
run="--headless --renderer soft --step 33 --frames 40 --screenshot"
check "installed game runs without a warning" sh -c "cd '$work/elsewhere' &&
    XDG_DATA_HOME='$work/empty' XDG_DATA_DIRS='$work/empty' '$usr/bin/tessary' $run installed.png 2>&1 |
    (! grep .)"
check "build tree game runs" sh -c "cd '$work' && '$build/tessary' $run built.png"
check "installed game shows what the build tree shows" cmp "$work/elsewhere/installed.png" "$work/built.png"

echo "package: $passed passed, $failed failed"
[ "$failed" = 0 ]
