#!/bin/sh
# Installs the build into a temporary DESTDIR (no root needed) and plays from the installed tree:
# the program, its content, the desktop entry and the icons are where a desktop looks for them,
# and the installed program finds the installed content from its own location (with nothing
# pointing it there), checks it and completes the first two levels.
# Usage: install.sh BUILD_DIR
set -eu
build=$1
dest=$(mktemp -d "${TMPDIR:-/tmp}/hunt-install.XXXXXX")
trap 'rm -rf "$dest"' EXIT INT TERM

DESTDIR="$dest" cmake --install "$build" --prefix /usr > "$dest/install.log" 2>&1 || { cat "$dest/install.log"; exit 1; }
root="$dest/usr"
fail() { echo "install test: $*"; exit 1; }

[ -x "$root/bin/hunt" ] || fail "no program at $root/bin/hunt"
[ -f "$root/share/hunt/content/index.json" ] || fail "no content under $root/share/hunt/content"
[ -d "$root/share/hunt/content/navmesh" ] || fail "the baked navigation meshes were not installed"
entry="$root/share/applications/hunt.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -q '^Exec=hunt' "$entry" || fail "the desktop entry does not start hunt"
grep -q '^Icon=hunt$' "$entry" || fail "the desktop entry names no icon"
if command -v desktop-file-validate > /dev/null 2>&1; then desktop-file-validate "$entry"; fi
for size in 16 24 32 48 64 128 256; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/hunt.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # a PNG's width and height are the big-endian words at bytes 16 and 20
  width=$(od -An -tu1 -j16 -N4 "$icon" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "$width" -eq "$size" ] || fail "the ${size}x${size} icon is $width pixels wide"
done

# from a folder of its own, with no content named: the program looks beside itself
cd "$dest"
unset HUNT_CONTENT
"$root/bin/hunt" validate > validate.txt 2>&1 || { cat validate.txt; fail "hunt validate failed"; }
grep -q "no faults" validate.txt || { cat validate.txt; fail "hunt validate found faults"; }
grep -q "of $root/share/hunt/content" validate.txt || { cat validate.txt; fail "the installed program did not check the installed content"; }
"$root/bin/hunt" autoplay --levels 1-2 > autoplay.txt 2>&1 || { cat autoplay.txt; fail "hunt autoplay --levels 1-2 failed"; }
grep -q "2 of 2 levels completed" autoplay.txt || { cat autoplay.txt; fail "the levels were not completed"; }
"$root/bin/hunt" --version | grep -q "^hunt [0-9]" || fail "hunt --version says no version"
echo "installed into $root: the program, its content, the desktop entry and 7 icons; validate and levels 1-2 pass"
