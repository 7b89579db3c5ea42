#!/usr/bin/env bash
# Sets up, builds and starts the game: a window when a display exists, otherwise a short
# headless run that writes a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target poseling-dash
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/poseling-dash "$@"
else
  shot="$PWD/build/headless-screenshot.png"
  SDL_AUDIODRIVER=dummy ./build/poseling-dash --headless --frames 300 --screenshot "$shot" "$@"
  echo "No display found: ran headless; screenshot written to $shot"
fi
