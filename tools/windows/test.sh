#!/bin/sh
# make test-windows: the Windows download run under wine (Debian's wine64, on the X display
# xvfb-run gives) against the native build: the zip unpacked into a folder whose name has a
# space and letters beyond ASCII, scripted rounds whose screenshots must match the native
# build's byte for byte (software and OpenGL), --version and --help, the settings folder, and a
# copy without its data that must stop with exit status 1 and say why.
#   tools/windows/test.sh NATIVE_BUILD WINDOWS_BUILD ZIP
set -u
native=$(cd "$1" && pwd) || exit 2
out=$(cd "$2" && pwd) || exit 2
zip=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$out/test
rm -rf "$work"
mkdir -p "$work"
game="$work/Spiel Ünïcødé"
mkdir -p "$game"
unzip -q "$zip" -d "$game" || { echo "FAILED: cannot unpack $zip"; exit 1; }
folder=$(ls -d "$game"/tessary-*-windows-x64)
export WINEPREFIX="$out/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineboot -i >/dev/null 2>&1 || "$wine" wineboot -i >/dev/null 2>&1
wineserver -p 60  # one server for every run below

passed=0
failed=0
check() {  # check WHAT COMMAND...: runs the command, counts and reports the outcome
    what=$1
    shift
    if result=$("$@" 2>&1); then
        passed=$((passed + 1))
        echo "ok: $what"
    else
        failed=$((failed + 1))
        echo "FAILED: $what"
        [ -n "$result" ] && echo "$result" | sed 's/^/  /'
    fi
}
# The game under wine, started from its own folder as a player would (relative paths).
windows() { (cd "$folder" && "$wine" ./tessary.exe "$@"); }

cp "$source"/tools/assetgen/screenshot-game.txt "$work/round.txt"
cp "$source"/tools/assetgen/screenshot-game.txt "$folder/round.txt"
for renderer in soft gl; do
    run="--headless --renderer $renderer --step 33 --frames 147 --input round.txt --screenshot"
    (cd "$work" && "$native/tessary" $run "native-$renderer.png" >/dev/null 2>&1)
    check "a scripted round under wine, --renderer $renderer" windows $run "shot-$renderer.png"
    check "its screenshot is the native build's, --renderer $renderer" \
        cmp "$work/native-$renderer.png" "$folder/shot-$renderer.png"
done
version=$("$native/tessary" --version | head -1)
check "--version prints" sh -c "cd '$folder' && '$wine' ./tessary.exe --version | grep -qF '$version'"
check "--help prints" sh -c "cd '$folder' && '$wine' ./tessary.exe --help | grep -q -- '--renderer'"

# The settings go to the user's application-data folder.
check "--write-controls writes into the application-data folder" windows --write-controls
check "the controls file is there" sh -c "ls '$WINEPREFIX'/drive_c/users/*/AppData/Roaming/Tessary/controls.txt"

# Without its data the game stops with exit status 1 and names the folder it looked in.
mkdir -p "$work/no data"
cp "$folder/tessary.exe" "$folder/SDL2.dll" "$work/no data/"
check "without data: exit status 1 and the message" sh -c "
    cd '$work/no data' && '$wine' ./tessary.exe --headless --frames 1 >out.txt 2>err.txt
    [ \$? -eq 1 ] && grep -q 'nothing to start: no startup.txt .* in .*no data' err.txt"
wineserver -k 2>/dev/null
echo "test-windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
