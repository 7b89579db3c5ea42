#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the tree and plays it headless from an
# unrelated folder: the installed game must find its pack next to itself, keep its saves in the
# player's data folder and leave the tree and the working folder alone.
# Usage: relocated_install_test.sh BUILD_DIR CMAKE
set -euo pipefail
build=$1
cmake=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/poseling-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$tmp/first" > "$tmp/install.log" || fail "cmake --install: $(cat "$tmp/install.log")"

# Only what a player needs is installed: no tests, benchmarks or fuzz programs.
cd "$tmp/first"
unexpected=$(find . -type f -o -type l | sort | grep -Ev '^\./(games/poseling-dash|share/poseling-dash/content/.+|share/applications/org\.poseling\.dash\.desktop|share/metainfo/org\.poseling\.dash\.metainfo\.xml|share/icons/hicolor/(scalable|[0-9]+x[0-9]+)/apps/org\.poseling\.dash\.(svg|png)|share/man/man6/poseling-dash\.6\.gz|share/doc/poseling-dash/(copyright|changelog\.gz))$' || true)
[ -z "$unexpected" ] || fail "installed files that are not the game's: $unexpected"
# The pack's top folders are the ones its manifest names, none of the build's own files.
allowed=$(awk '!/^#/ && NF { if ($1 == "art") print "SD\nHD\nHDR"; else { split($2, p, "/"); print p[1] } }' \
    share/poseling-dash/content/manifest.txt | sort -u)
for entry in share/poseling-dash/content/*; do
    name=${entry##*/}
    [ "$name" = manifest.txt ] && continue
    grep -qxF "$name" <<< "$allowed" || fail "the installed pack holds $name, which its manifest does not name"
done
ls share/icons/hicolor | grep -qx 256x256 || fail "no 256x256 icon"

# Moved, deeper than it was installed, and started through a link from a folder on no path.
mkdir -p "$tmp/moved" "$tmp/links" "$tmp/elsewhere" "$tmp/home" "$tmp/xdg"
mv "$tmp/first" "$tmp/moved/tree"
tree=$tmp/moved/tree
ln -s "$tree/games/poseling-dash" "$tmp/links/poseling-dash"
snapshot() { (cd "$tree" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

cd "$tmp/elsewhere"
export HOME=$tmp/home XDG_DATA_HOME=$tmp/xdg SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$tmp/links/poseling-dash" --headless --frames 260 --screenshot shot.png > run.log 2>&1 ||
    fail "the moved game did not run: $(cat run.log)"
[ "$(head -c 8 shot.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "shot.png is not a PNG"
[ -s "$tmp/xdg/poseling-dash/UserDefault.store" ] || fail "no save in XDG_DATA_HOME: $(ls -R "$tmp/xdg")"
[ -z "$(ls -A "$tmp/home")" ] || fail "with XDG_DATA_HOME set the game wrote into HOME: $(ls -AR "$tmp/home")"
[ "$(ls -A | sort | tr '\n' ' ')" = "run.log shot.png " ] || fail "the game wrote into its working folder: $(ls -A)"
[ "$before" = "$(snapshot)" ] || fail "the game changed its installed tree"

# Without XDG_DATA_HOME the saves go to ~/.local/share.
XDG_DATA_HOME='' "$tree/games/poseling-dash" --headless --frames 5 > home.log 2>&1 || fail "$(cat home.log)"
[ -s "$tmp/home/.local/share/poseling-dash/UserDefault.store" ] || fail "no save in ~/.local/share/poseling-dash"

# A pack that is not there: one line naming where the game looked, status 2.
mv "$tree/share/poseling-dash/content" "$tmp/pack"
status=0
"$tree/games/poseling-dash" --headless --frames 5 > missing.log 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a missing pack exits with $status, not 2: $(cat missing.log)"
[ "$(wc -l < missing.log)" -eq 1 ] || fail "a missing pack says more than one line: $(cat missing.log)"
grep -qF "$tree/share/poseling-dash/content/" missing.log || fail "the message does not name the folder: $(cat missing.log)"
# --content-dir still finds a pack anywhere.
"$tree/games/poseling-dash" --headless --frames 5 --content-dir "$tmp/pack" > named.log 2>&1 ||
    fail "--content-dir: $(cat named.log)"
echo "the moved tree ran from $tree"
