#!/usr/bin/env bash
# Builds the fuzz targets (Clang, libFuzzer, ASan + UBSan) and runs each for SECONDS (default
# 600) on all but two cores, several targets at once. Prints executions and faults per target,
# with its workers and the processor time they got: on a busy machine a worker gets less than a
# core, and the last column scales the executions to a whole core for the same SECONDS.
# A fault's input is minimised and kept under fuzz/regressions/<target>/, where the replay
# tests of every build pick it up.
# Environment: JOBS (fuzzer processes at once, default: cores - 2), TARGETS (names, default:
# all), BUILD_DIR (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
build_dir="${BUILD_DIR:-build-fuzz}"
cores=$(nproc)
jobs="${JOBS:-$((cores > 3 ? cores - 2 : 1))}"

./scripts/setup.sh --dev
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPOSELING_FUZZ=ON \
  -DPOSELING_BUILD_TESTS=OFF -DPOSELING_BUILD_BENCH=OFF -DPOSELING_BUILD_CONTENT=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs"

if [ -n "${TARGETS:-}" ]; then
  read -r -a targets <<<"$TARGETS"
else
  targets=()
  for f in "$build_dir"/fuzz/fuzz_*; do targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The readers write their files atomically (with a sync); a memory-backed folder keeps that fast.
[ -d /dev/shm ] && export TMPDIR="${TMPDIR:-/dev/shm}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work="$build_dir/fuzz-run"
mkdir -p "$work"

# Every input of these is a whole load, save and reload of a store file, several times what a
# reader's input costs. They start after the others, each with an equal share of the processes
# as workers on one corpus (a worker reloads the corpus every second, so it goes on from what
# the others found); on a full run that is the cores the others leave once they are done.
heavy=(file_model protected_store shop_data)

is_heavy() {
  local h
  for h in "${heavy[@]}"; do [ "$h" = "$1" ] && return 0; done
  return 1
}

# One fuzzer process of a target, until its time is spent; after a fault it starts again with
# what is left, so one fault does not end the run.
run_worker() {
  local name=$1 worker=$2 bin="$build_dir/fuzz/fuzz_$1" dir="$work/$1"
  local dict=() kept=() options=()
  [ -f "fuzz/dictionaries/$name.dict" ] && dict=(-dict="fuzz/dictionaries/$name.dict")
  # Flags of one target (one per line, # for comments), after the common ones so they win.
  [ -f "fuzz/options/$name.options" ] && mapfile -t options < <(grep -v '^#' "fuzz/options/$name.options")
  [ -d "fuzz/regressions/$name" ] && kept=("fuzz/regressions/$name")
  local start=$SECONDS execs=0 round=0 log
  while :; do
    local left=$((seconds - (SECONDS - start)))
    [ "$left" -gt 0 ] || break
    round=$((round + 1))
    log="$dir/log.$worker.$round"
    local TIMEFORMAT='%3U %3S'
    { time "$bin" "$dir/corpus" "${kept[@]}" "${dict[@]}" -max_total_time="$left" -timeout=10 \
      -rss_limit_mb=2048 -max_len=16384 -close_fd_mask=2 -print_final_stats=1 \
      -artifact_prefix="$dir/faults/" "${options[@]}" >"$log" 2>&1 || true; } 2>>"$dir/cpu.$worker"
    local n
    n=$(grep -Eo '^stat::number_of_executed_units: *[0-9]+' "$log" | tail -1 | grep -Eo '[0-9]+$' ||
      grep -Eo '^#[0-9]+' "$log" | tail -1 | tr -d '#' || echo 0)
    execs=$((execs + ${n:-0}))
    grep -q '^Done [0-9]* runs' "$log" && break
    # Only a fault is worth another round; anything else (a bad option, a missing file) ends it.
    grep -qE 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error|fuzz check failed' \
      "$log" || { echo "fuzz: $name stopped: $(tail -1 "$log")" >&2; break; }
  done
  echo "$execs" >"$dir/execs.$worker"
}

# A target's workers on one corpus and one folder of faults.
run_target() {
  local name=$1 workers=$2 dir="$work/$1" w
  rm -rf "$dir" && mkdir -p "$dir/corpus" "$dir/faults"
  cp -r fuzz/corpus/"$name"/. "$dir/corpus/" 2>/dev/null || true
  echo "$workers" >"$dir/workers"
  for ((w = 1; w <= workers; w++)); do run_worker "$name" "$w" & done
  wait
}

# The others first, then the heavy ones, each of these with an equal share of the processes.
ordered=() heavy_count=0
for t in "${targets[@]}"; do is_heavy "$t" || ordered+=("$t"); done
for t in "${targets[@]}"; do is_heavy "$t" && ordered+=("$t") && heavy_count=$((heavy_count + 1)); done
share=$((heavy_count > 0 && jobs / heavy_count > 1 ? jobs / heavy_count : 1))

echo "fuzz: ${#targets[@]} targets, ${seconds} s each, $jobs processes at once"
declare -A taking=()
busy=0
for t in "${ordered[@]}"; do
  workers=1
  is_heavy "$t" && workers=$share
  while [ "$busy" -gt 0 ] && [ $((busy + workers)) -gt "$jobs" ]; do
    wait -n -p ended || true
    busy=$((busy - ${taking[$ended]}))
    unset "taking[$ended]"
  done
  run_target "$t" "$workers" &
  taking[$!]=$workers
  busy=$((busy + workers))
done
wait || true

printf '%-18s %14s %7s %7s %7s %16s\n' target executions faults workers "cpu s" "at a whole core"
total_faults=0
for t in "${targets[@]}"; do
  dir="$work/$t"
  faults=0
  for f in "$dir"/faults/*; do
    [ -f "$f" ] || continue
    faults=$((faults + 1))
    # A fault mended while the run went on (the binary rebuilt) no longer fails: nothing to keep.
    if "$build_dir/fuzz/fuzz_$t" "$f" -runs=1 >/dev/null 2>&1; then
      echo "fuzz: $t: $(basename "$f") no longer fails" >&2
      continue
    fi
    mkdir -p "fuzz/regressions/$t"
    kept="fuzz/regressions/$t/$(basename "$f")"
    "$build_dir/fuzz/fuzz_$t" "$f" -minimize_crash=1 -max_total_time=60 -close_fd_mask=2 \
      -exact_artifact_path="$kept" >"$dir/minimise.log" 2>&1 || true
    [ -f "$kept" ] || cp "$f" "$kept"
  done
  total_faults=$((total_faults + faults))
  # A worker that never started leaves no counts: it counts as none.
  execs=$({ cat "$dir"/execs.* 2>/dev/null || true; } | awk '{ s += $1 } END { print s + 0 }')
  cpu=$({ cat "$dir"/cpu.* 2>/dev/null || true; } | awk '{ s += $1 + $2 } END { printf "%.0f", s }')
  whole=$(awk -v e="$execs" -v c="$cpu" -v s="$seconds" 'BEGIN { if (c > 0) printf "%.0f", e * s / c; else print "-" }')
  printf '%-18s %14s %7s %7s %7s %16s\n' "$t" "$execs" "$faults" "$(cat "$dir/workers" 2>/dev/null || echo 0)" "$cpu" "$whole"
done
[ "$total_faults" -eq 0 ] || echo "fuzz: faults kept under fuzz/regressions/; fix them, then replay with ctest -R fuzz_replay"
exit "$((total_faults > 0))"
