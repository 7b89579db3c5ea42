#!/usr/bin/env bash
# Installs every Debian package the build, the content pack and the tests need, and the
# comma-decimal locale one test plays the game under.
# --dev adds what only developers and CI use: Clang with its sanitizer and fuzzer runtimes.
# Idempotent: asks apt only for what is missing, and refreshes the package lists only then.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config git python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  rapidjson-dev libpugixml-dev libbox2d-dev libcurl4-openssl-dev
  librsvg2-bin sox libsox-fmt-mp3 lame fonts-quicksand fonts-comfortaa fonts-dejavu-core
  clang-format ca-certificates openssl
  default-jdk-headless
  locales
  # the menu entry and metainfo checks
  desktop-file-utils appstream
  # the desktop game opens the publisher's and the social pages through it
  xdg-utils
)
dev_packages=(clang libclang-rt-14-dev)
comma_locale=de_DE.UTF-8

for arg in "$@"; do
  case "$arg" in
    --dev) packages+=("${dev_packages[@]}") ;;
    *) echo "setup: unknown option $arg (only --dev)" >&2; exit 2 ;;
  esac
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    sh -c "$1"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo sh -c "$1"
  else
    echo "setup: run as root: $1"
    exit 1
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
else
  # Another apt (a second checkout's set-up) may hold the lock for a while: wait for it.
  as_root "apt-get -o DPkg::Lock::Timeout=600 update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 ${missing[*]}"
fi

# Listed in locale.gen, so that a later reconfiguration of the locales package keeps it.
if ! locale -a 2>/dev/null | grep -qix "de_DE.utf8"; then
  as_root "grep -qx '$comma_locale UTF-8' /etc/locale.gen 2>/dev/null || echo '$comma_locale UTF-8' >>/etc/locale.gen; locale-gen"
  echo "setup: generated the locale $comma_locale"
fi
