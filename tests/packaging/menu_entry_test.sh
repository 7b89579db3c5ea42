#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the menu entry and the AppStream
# metainfo with their reference validators; the entry must start the installed executable.
# Exits 77 (skipped) when the validators are not installed (scripts/package.sh installs them).
# Usage: menu_entry_test.sh BUILD_DIR CMAKE
set -euo pipefail
build=$1
cmake=$2
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/poseling-menu.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# A prefix with a space: the entry's Exec must quote it.
prefix="$tmp/a prefix"
"$cmake" --install "$build" --prefix "$prefix" > "$tmp/install.log"
entry="$prefix/share/applications/org.poseling.dash.desktop"
desktop-file-validate "$entry"
grep -qxF "Exec=\"$prefix/games/poseling-dash\"" "$entry" || { echo "FAIL: Exec is $(grep ^Exec "$entry")"; exit 1; }
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || { echo "FAIL: no icon $icon"; exit 1; }
appstreamcli validate --no-net --explain "$prefix/share/metainfo/org.poseling.dash.metainfo.xml"
echo "menu entry and metainfo validate"
