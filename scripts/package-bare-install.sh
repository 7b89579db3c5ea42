#!/usr/bin/env bash
# Installs the package with apt on a bare Debian, as a player would, and plays it headless as a
# normal user: apt must pull in every library the game needs. The bare Debian is a debootstrap
# minbase root of this machine's release from its own mirror (made once, copied fresh for each
# check). Needs root (debootstrap, chroot, mount).
# Usage: package-bare-install.sh [DEB]  (default: the package scripts/package.sh made)
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build-package/poseling-dash_*.deb 2> /dev/null | tail -1)}
[ -f "$deb" ] || { echo "bare install: no package; run scripts/package.sh first" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "bare install: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
work=${BARE_DIR:-build-package/bare}
. /etc/os-release
suite=$VERSION_CODENAME

# The first source of this release in apt's lists, in either format.
mirror_from_sources() {
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v s="$suite" 'BEGIN { RS = "" } {
            uri = ""; ok = 0; n = split($0, line, "\n")
            for (i = 1; i <= n; i++) {
                if (line[i] ~ /^URIs:/) { split(line[i], u, " "); uri = u[2] }
                if (line[i] ~ /^Suites:/) { m = split(line[i], w, " "); for (j = 2; j <= m; j++) if (w[j] == s) ok = 1 }
            }
            if (ok && uri != "") { print uri; exit }
        }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk -v s="$suite" '$1 == "deb" {
            for (i = 2; i < NF; i++) if ($i ~ /^[a-z]+:\/\// && $(i + 1) == s) { print $i; exit }
        }' "$f"
    done
    return 0
}
mirror=${MIRROR:-$(mirror_from_sources | sed -n 1p)}
[ -n "$mirror" ] || { echo "bare install: no $suite source in apt's lists; set MIRROR" >&2; exit 1; }

command -v debootstrap > /dev/null ||
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends debootstrap

mkdir -p "$work"
pristine=$work/pristine
root=$work/root
if [ ! -f "$pristine/.complete" ]; then
    rm -rf "$pristine"
    echo "bare install: debootstrap $suite from $mirror"
    debootstrap --variant=minbase "$suite" "$pristine" "$mirror" > "$work.debootstrap.log" 2>&1 ||
        { tail -20 "$work.debootstrap.log" >&2; exit 1; }
    touch "$pristine/.complete"
fi
# Never remove a root while the machine's /proc is mounted in it.
release() { if mountpoint -q "$root/proc"; then umount "$root/proc"; fi; }
trap release EXIT
release
rm -rf "$root"
cp -a "$pristine" "$root"
cp "$deb" "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The game finds its pack through /proc/self/exe.
mount -t proc proc "$root/proc"

name=$(basename "$deb")
chroot "$root" sh -c "apt-get update -q && cd /tmp && DEBIAN_FRONTEND=noninteractive apt install -y -q ./$name" \
    > "$work.apt.log" 2>&1 || { tail -30 "$work.apt.log" >&2; exit 1; }
grep -E "newly installed" "$work.apt.log"
chroot "$root" useradd -m player
chroot "$root" su - player -c '
    set -e
    cd "$(mktemp -d)"
    echo "bare install: $(command -v poseling-dash) as $(id -un)"
    poseling-dash --headless --frames 300 --screenshot shot.png > run.log 2>&1 || { cat run.log; exit 1; }
    [ "$(head -c 4 shot.png | od -An -tx1 | tr -d " \n")" = 89504e47 ] || { echo "no screenshot"; exit 1; }
    [ -s ~/.local/share/poseling-dash/UserDefault.store ] || { echo "no save in ~/.local/share"; exit 1; }
    [ "$(ls -A)" = "$(printf "run.log\nshot.png")" ] || { echo "wrote into its working folder: $(ls -A)"; exit 1; }
'
echo "bare install: $name installed with its libraries and played as a normal user"
