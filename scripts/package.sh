#!/usr/bin/env bash
# Builds the desktop game's Debian package in Release (build-package/, or BUILD_DIR) and checks
# it: the menu entry and the AppStream metainfo with their validators, the .deb with lintian
# (no error may remain). Prints the package's path last. JOBS limits the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build_dir="${BUILD_DIR:-build-package}"

# dpkg-shlibdeps reads the executable's libraries through file and dpkg-dev.
tools=(dpkg-dev fakeroot file lintian desktop-file-utils appstream xz-utils)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt=(apt-get -o DPkg::Lock::Timeout=600)
  cmd="${apt[*]} update && DEBIAN_FRONTEND=noninteractive ${apt[*]} install -y --no-install-recommends ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    sh -c "$cmd"
  elif command -v sudo > /dev/null 2>&1 && sudo -n true 2> /dev/null; then
    sudo sh -c "$cmd"
  else
    echo "package: missing packages: ${missing[*]}; run as root: $cmd" >&2
    exit 1
  fi
fi

# Debian's own hardening flags; CMake's Release level sets the optimisation, and the
# package is stripped, so dpkg's -O2 and -g are left out.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_CFLAGS_MAINT_STRIP="-O2 -g" DEB_CXXFLAGS_MAINT_STRIP="-O2 -g"
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CFLAGS="$(dpkg-buildflags --get CFLAGS) $CPPFLAGS"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOSELING_SANITIZE=OFF -DPOSELING_BUILD_TESTS=OFF \
  -DPOSELING_BUILD_BENCH=OFF
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}"
rm -f "$build_dir"/poseling-dash_*.deb
(cd "$build_dir" && cpack -G DEB)
deb=$(ls "$build_dir"/poseling-dash_*.deb)

staged=$(mktemp -d)
trap 'rm -rf "$staged"' EXIT
dpkg-deb -x "$deb" "$staged"
desktop-file-validate "$staged/usr/share/applications/org.poseling.dash.desktop"
appstreamcli validate --no-net "$staged/usr/share/metainfo/org.poseling.dash.metainfo.xml"
echo "package: lintian"
lintian --fail-on error --display-info "$deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
echo "package: $deb"
