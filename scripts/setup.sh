#!/usr/bin/env bash
# Installs every Debian package the build, the content pack and the tests need.
# Idempotent: asks apt only for what is missing, and refreshes the package lists only then.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config git python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  rapidjson-dev libpugixml-dev libbox2d-dev libcurl4-openssl-dev
  librsvg2-bin sox libsox-fmt-mp3 lame fonts-quicksand fonts-comfortaa
  clang-format ca-certificates openssl
  default-jdk-headless
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
  exit 0
fi

cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo sh -c "$cmd"
  else
    echo "setup: missing packages: ${missing[*]}"
    echo "setup: run as root: $cmd"
    exit 1
  fi
else
  sh -c "$cmd"
fi
