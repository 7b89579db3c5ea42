#!/usr/bin/env bash
# Cross-builds the whole tree for one of the phone CPUs Debian reaches and runs every test on
# that CPU: arm64 and armhf under qemu-user, i386 natively.
#
#   scripts/cross-test.sh arm64|armhf|i386
#
# Installs what the target needs (as root, only what is missing), builds in build-cross-ARCH/
# with cmake/toolchain-ARCH.cmake, takes the content pack from a host build (HOST_BUILD_DIR,
# default build/, configured and built natively when missing), runs the ctest suite, then plays
# seeded headless runs on the target and on the host and compares their dumps. Exits non-zero
# on any failed test or differing dump.
#
# Environment: JOBS (default 6), HOST_BUILD_DIR, CROSS_BUILD_DIR, CROSS_SKIP_INSTALL=1 (trust
# what is installed), CROSS_SKIP_DUMPS=1 (tests only), POSELING_SAVES_EXCHANGE (a folder the
# suite writes this CPU's save files into, under ARCH/, and reads every other CPU's from).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

arch="${1:-}"
case "$arch" in
  arm64) triplet=aarch64-linux-gnu qemu=aarch64 ;;
  armhf) triplet=arm-linux-gnueabihf qemu=arm ;;
  i386) triplet=i686-linux-gnu qemu= ;;
  *)
    echo "usage: $0 arm64|armhf|i386" >&2
    exit 2
    ;;
esac
jobs="${JOBS:-6}"
build_dir="${CROSS_BUILD_DIR:-build-cross-$arch}"
host_build="${HOST_BUILD_DIR:-build}"
started=$(date +%s)
stage() { echo "cross-test($arch): $* [$(($(date +%s) - started)) s]"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo "$@"
  else
    echo "cross-test: needs root for: $*" >&2
    return 1
  fi
}

install_target() {
  ./scripts/setup.sh
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    as_root dpkg --add-architecture "$arch"
    need_update=1
  fi
  local packages=("g++-$triplet" openjdk-17-jdk-headless:"$arch")
  [ -n "$qemu" ] && packages+=(qemu-user-static)
  # The target's builds of the libraries scripts/setup.sh installs for the host (libjack-dev
  # settles which JACK the SDL2_mixer development files pull in).
  local libs=(libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
    libsdl2-mixer-dev libpugixml-dev libbox2d-dev libcurl4-openssl-dev libjack-dev)
  for l in "${libs[@]}"; do packages+=("$l:$arch"); done
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    if [ -n "${need_update:-}" ] || ! apt-cache show "${missing[0]}" >/dev/null 2>&1; then
      as_root apt-get -o DPkg::Lock::Timeout=600 update
    fi
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
      --no-install-recommends "${missing[@]}"
  fi
}

# The tests start the game's executable themselves, so the kernel must hand ARM programs to
# qemu too, not only ctest. The F flag opens the interpreter now, so it serves every process.
register_binfmt() {
  [ -n "$qemu" ] || return 0
  local misc=/proc/sys/fs/binfmt_misc
  [ -e "$misc/register" ] || as_root mount -t binfmt_misc binfmt_misc "$misc"
  if [ ! -e "$misc/qemu-$qemu" ]; then
    as_root tee "$misc/register" <"/usr/lib/binfmt.d/qemu-$qemu.conf" >/dev/null
  fi
  [ "$(head -n1 "$misc/qemu-$qemu")" = enabled ] || echo 1 | as_root tee "$misc/qemu-$qemu" >/dev/null
}

if [ "${CROSS_SKIP_INSTALL:-}" != 1 ]; then
  stage "installing"
  install_target
fi
register_binfmt

# The content pack is the same bytes on every CPU: built once, by the host.
stage "host build ($host_build)"
mkdir -p "$host_build"
# Several targets may run at once; one of them builds the host's tree at a time.
(
  flock 9
  if [ ! -f "$host_build/CMakeCache.txt" ]; then
    cmake -S . -B "$host_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$host_build" -j "$jobs" --target poseling-dash
) 9<"$host_build"
content_dir=$(sed -n 's/^POSELING_CONTENT_DIR:PATH=//p' "$host_build/CMakeCache.txt")
content_dir=$(cd "$content_dir" && pwd)

stage "configuring $build_dir"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch.cmake" \
  -DPOSELING_BUILD_CONTENT=OFF -DPOSELING_CONTENT_DIR="$content_dir"
stage "building"
cmake --build "$build_dir" -j "$jobs"

stage "running the tests"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
if [ -n "${POSELING_SAVES_EXCHANGE:-}" ]; then
  mkdir -p "$POSELING_SAVES_EXCHANGE"
  export POSELING_SAVES_EXCHANGE=$(cd "$POSELING_SAVES_EXCHANGE" && pwd)
fi
set +e
ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 1500 2>&1 | tee "$build_dir/ctest.log"
tests_status=${PIPESTATUS[0]}
set -e
summary=$(grep -E "tests passed, [0-9]+ tests failed out of" "$build_dir/ctest.log" | tail -n1)
passed=$(grep -cE "Test +#[0-9]+: .* Passed +[0-9.]+ sec" "$build_dir/ctest.log" || true)
# A disabled test (run only as a child by another) is "Not Run (Disabled)": not a failure.
failed=$(grep -E "Test +#[0-9]+: .*(\*\*\*(Failed|Exception|Timeout)|Not Run)" "$build_dir/ctest.log" |
  grep -cv "(Disabled)" || true)
skipped=$(grep -cE "Test +#[0-9]+: .*(\*\*\*Skipped|Not Run \(Disabled\))" "$build_dir/ctest.log" || true)
stage "tests: $summary"

dumps_status=0
if [ "${CROSS_SKIP_DUMPS:-}" != 1 ]; then
  stage "comparing seeded runs with the host"
  ./scripts/compare-dumps.sh "$host_build/poseling-dash" "$build_dir/poseling-dash" "$content_dir" \
    "$build_dir/dumps" || dumps_status=1
fi

stage "done"
echo "$arch: $passed passed, $failed failed, $skipped skipped"
[ "$tests_status" -eq 0 ] && [ "$dumps_status" -eq 0 ]
