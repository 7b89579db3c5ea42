#!/usr/bin/env bash
# Sets up, builds and runs every test. POSELING_SANITIZE=ON adds ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
sanitize="${POSELING_SANITIZE:-OFF}"
build_dir="${BUILD_DIR:-build}"
[ "$sanitize" = "ON" ] && build_dir="${BUILD_DIR:-build-san}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSELING_SANITIZE="$sanitize"
cmake --build "$build_dir" -j "$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The set-up generated the comma-decimal locale: its test must run, not skip.
export POSELING_REQUIRE_LOCALES=1
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
