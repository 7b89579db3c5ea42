#!/usr/bin/env bash
# The bot's scores: SEEDS seeds (default 20), each on a fresh data folder for 3 minutes of game
# time after the splash (10,800 frames), taps landing up to LATENESS frames late (default 3).
# Prints each seed's runs and best, then the median, worst and best of the seeds' bests.
# Usage: scripts/autoplay-scores.sh [BUILD_DIR]   (env: SEEDS, LATENESS, JOBS, FRAMES, and
# RUN_LIMIT: the bot's --autoplay-run-limit, none by default)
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
    --dump-state "$work/dump-$seed.json" ${RUN_LIMIT:+--autoplay-run-limit "$RUN_LIMIT"} > "$work/out-$seed.txt" 2>&1
}
export -f run_seed
export work bin frames lateness RUN_LIMIT
seq 1 "$seeds" | xargs -P "$jobs" -I{} bash -c 'run_seed {}'

python3 - "$work" "$seeds" <<'PY'
import json, sys, statistics
work, seeds = sys.argv[1], int(sys.argv[2])
bests, ended = [], []
for seed in range(1, seeds + 1):
    with open(f"{work}/dump-{seed}.json") as f:
        d = json.load(f)
    a = d["autoplay"]
    # A run still going at the end counts with the score it has reached.
    scores = list(a["scores"])
    going = d.get("run") == "playing"
    if going:
        scores.append(d.get("score", 0))
    best = max(scores) if scores else 0
    bests.append(best)
    ended.append(max(a["scores"]) if a["scores"] else 0)
    note = " (the last still going)" if going else ""
    print(f"seed {seed:2d}: runs ended {a['runs']:2d}, best {best:4d}, scores {scores}{note}")
print(f"median {statistics.median(bests)}, worst {min(bests)}, best {max(bests)} over {seeds} seeds")
print(f"runs that ended only: median {statistics.median(ended)}, worst {min(ended)}, best {max(ended)}")
PY
