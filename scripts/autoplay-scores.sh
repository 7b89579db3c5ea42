#!/usr/bin/env bash
# The bot's scores: SEEDS seeds (default 20), each on a fresh data folder for 3 minutes of game
# time after the splash (10,800 frames), taps landing up to LATENESS frames late (default 3).
# Prints each seed's runs and best, then the median, worst and best of the seeds' bests.
# Usage: scripts/autoplay-scores.sh [BUILD_DIR]   (env: SEEDS, LATENESS, JOBS, FRAMES)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seeds="${SEEDS:-20}"
lateness="${LATENESS:-3}"
jobs="${JOBS:-6}"
# The splash lasts 2 s; the game time counts from its end.
frames="${FRAMES:-$((10800 + 120))}"
bin="$build/poseling-dash"
[ -x "$bin" ] || { echo "no $bin: build first (cmake --build $build)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run_seed() {
  local seed="$1"
  mkdir -p "$work/data-$seed"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --seed "$seed" --clock 1767225600 \
    --data-dir "$work/data-$seed" --frames "$frames" --autoplay-lateness "$lateness" \
    --dump-state "$work/dump-$seed.json" > "$work/out-$seed.txt" 2>&1
}
export -f run_seed
export work bin frames lateness
seq 1 "$seeds" | xargs -P "$jobs" -I{} bash -c 'run_seed {}'

python3 - "$work" "$seeds" <<'PY'
import json, sys, statistics
work, seeds = sys.argv[1], int(sys.argv[2])
bests = []
for seed in range(1, seeds + 1):
    with open(f"{work}/dump-{seed}.json") as f:
        a = json.load(f)["autoplay"]
    # A run still going at the end counts with the score it has reached.
    with open(f"{work}/dump-{seed}.json") as f:
        d = json.load(f)
    scores = list(a["scores"])
    if d.get("run") == "playing":
        scores.append(d.get("score", 0))
    best = max(scores) if scores else 0
    bests.append(best)
    print(f"seed {seed:2d}: runs {a['runs']:2d} best {best:4d} scores {scores}")
print(f"median {statistics.median(bests)}, worst {min(bests)}, best {max(bests)} over {seeds} seeds")
PY
