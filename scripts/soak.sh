#!/usr/bin/env bash
# The soak: the bot plays MINUTES of game time (default 90, 324,000 frames) at 1080 x 1920 on
# the AddressSanitizer + LeakSanitizer build, round every screen, on a fresh data folder.
# Fails on a sanitizer report, a leak, an error line in the log, a screen never visited, or
# resident memory that keeps growing (the last quarter's peak more than 10 % above the first
# quarter's, counted from the moment every screen has been seen, smoothed over 2 s). On a plain
# build (no sanitizers: BUILD_DIR=build) it also fails on a logic step after the first hub frame
# over the frame budget (16.7 ms; the main thread's processor time, or its wall time with
# SOAK_BUDGET_CLOCK=wall) and on memory growing faster than 2 MiB per hour of game time (judged
# when at least 20 minutes are left after every screen was seen; the rate comes from two quarters'
# peaks, and on an hour's soak one office character more in view, 0.9 MiB, already reads as
# 1.4 MiB per hour, hence the 90 minutes). Prints the figures either way.
# Usage: scripts/soak.sh [MINUTES]   (env: BUILD_DIR, default build-san; SOAK_SEED, default 1;
#        SOAK_FRAME_BUDGET_MS, default 16.7; SOAK_GROWTH_MIB_PER_HOUR, default 2)
set -uo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-90}"
case "$minutes" in '' | *[!0-9]*) echo "soak: MINUTES must be a whole number" >&2; exit 2 ;; esac
build="${BUILD_DIR:-build-san}"
bin="$build/poseling-dash"
if [ ! -x "$bin" ]; then
  case "$build" in *san*) sanitize=ON ;; *) sanitize=OFF ;; esac
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSELING_SANITIZE=$sanitize >/dev/null &&
    cmake --build "$build" -j "${JOBS:-6}" --target poseling-dash >/dev/null || { echo "soak: build failed" >&2; exit 1; }
fi
frames=$((minutes * 3600 + 120))  # the 2 s splash comes first
work="$(mktemp -d)"
trap '[ -n "${SOAK_KEEP:-}" ] && cp "$samples" "$SOAK_KEEP"; rm -rf "$work"' EXIT
log="$work/log.txt"
dump="$work/dump.json"
sanitized=0
grep -q '^POSELING_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null && sanitized=1
budget_ms="${SOAK_FRAME_BUDGET_MS:-16.7}"
growth_goal="${SOAK_GROWTH_MIB_PER_HOUR:-2}"
samples="$work/rss.txt"
mkdir "$work/data"

# A small quarantine: ASan's own store of freed blocks would otherwise look like growth.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=8:allocator_release_to_os_interval_ms=500:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
start=$(date +%s)
"$bin" --headless --size 1080x1920 --seed "${SOAK_SEED:-1}" --clock 1767225600 --data-dir "$work/data" \
  --frames "$frames" --autoplay-lateness 3 --autoplay-run-limit 1800 --stats --dump-state "$dump" >"$log" 2>&1 &
pid=$!
# Memory is judged from the moment the bot has seen every screen: the first visit of a screen
# fills caches once (the coins tube's pictures alone take tens of MiB under ASan, and its first
# gift is only due after 5 minutes), which is not memory that keeps growing.
warm=0
while kill -0 "$pid" 2>/dev/null; do
  awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null >>"$samples"
  if [ "$warm" -eq 0 ] && grep -q '^autoplay: every screen seen' "$log"; then warm=$(wc -l <"$samples"); fi
  sleep 0.2
done
wait "$pid"
status=$?
elapsed=$(($(date +%s) - start))

failed=0
fail() { echo "soak: FAIL: $*"; failed=1; }
[ "$status" -eq 0 ] || fail "exit status $status"
if grep -qE 'Sanitizer|runtime error:' "$log"; then
  fail "sanitizer report:"
  grep -E -m 20 'ERROR: |SUMMARY: |runtime error:' "$log"
fi
errors=$(grep -viE 'Sanitizer|runtime error:' "$log" | grep -iE 'error|fatal|abort|assert|fail|crash' | grep -v '^autoplay:' || true)
[ -z "$errors" ] || { fail "error lines in the log:"; echo "$errors" | head -20; }

# Quarters' peaks of the memory smoothed over about 2 s (a running median of 11 samples): a
# share card's render buffer, held for a moment, is no growth either.
read -r first last peak count < <(awk -v from="$warm" 'NR > from { v[++n] = $1 } END {
  for (i = 1; i <= n; i++) {
    k = 0
    for (j = i - 5; j <= i + 5; j++) if (j >= 1 && j <= n) w[++k] = v[j]
    for (a = 2; a <= k; a++) { x = w[a]; for (b = a - 1; b >= 1 && w[b] > x; b--) w[b + 1] = w[b]; w[b + 1] = x }
    m[i] = w[int((k + 1) / 2)]
  }
  q = int(n / 4); if (q < 1) q = 1
  f = 0; l = 0; p = 0
  for (i = 1; i <= n; i++) { if (v[i] > p) p = v[i]; if (i <= q && m[i] > f) f = m[i]; if (i > n - q && m[i] > l) l = m[i] }
  print f, l, p, n }' "$samples")
growth=$(awk -v f="$first" -v l="$last" 'BEGIN { if (f > 0) printf "%.1f", (l - f) * 100 / f; else print "n/a" }')
if [ "$count" -lt 20 ]; then
  echo "soak: note: too short to judge memory growth ($count samples)"
elif awk -v f="$first" -v l="$last" 'BEGIN { exit !(l > f * 1.10) }'; then
  fail "resident memory grew by $growth %"
fi

if [ "$sanitized" -eq 0 ] && [ "$count" -ge 20 ]; then
  warm_frame=$(sed -n 's/^autoplay: every screen seen by frame \([0-9]*\)$/\1/p' "$log")
  span_min=$(awk -v f="$frames" -v w="${warm_frame:-$frames}" 'BEGIN { printf "%.1f", (f - w) / 3600 }')
  # The quarters' peaks stand three quarters of the span apart.
  rate=$(awk -v f="$first" -v l="$last" -v m="$span_min" 'BEGIN { if (m > 0) printf "%.2f", (l - f) / 1024 / (0.75 * m / 60); else print "n/a" }')
  echo "soak: memory growth ${rate} MiB per hour of game time over ${span_min} min after every screen was seen (goal ${growth_goal})"
  if awk -v m="$span_min" 'BEGIN { exit !(m >= 20) }'; then
    awk -v r="$rate" -v g="$growth_goal" 'BEGIN { exit !(r + 0 > g + 0) }' && fail "resident memory grew by $rate MiB per hour"
  else
    echo "soak: note: under 20 min after every screen was seen, growth per hour not judged"
  fi
fi
if [ "$sanitized" -eq 0 ]; then
  wall_us=$(sed -n 's/.*"worst_after_start":\([0-9.]*\).*/\1/p' "$dump")
  cpu_us=$(sed -n 's/.*"worst_after_start_cpu":\([0-9.]*\).*/\1/p' "$dump")
  if [ -z "$wall_us" ] || [ -z "$cpu_us" ]; then
    fail "no worst_after_start in the state dump"
  else
    echo "soak: worst logic step after the first hub frame $(awk -v u="$wall_us" 'BEGIN { printf "%.2f", u / 1000 }') ms, in processor time $(awk -v u="$cpu_us" 'BEGIN { printf "%.2f", u / 1000 }') ms (budget $budget_ms ms)"
    # A shared machine stretches frames by what other programs take: the main thread's own
    # processor time is judged unless SOAK_BUDGET_CLOCK=wall.
    judged="$cpu_us"
    [ "${SOAK_BUDGET_CLOCK:-cpu}" = wall ] && judged="$wall_us"
    awk -v u="$judged" -v b="$budget_ms" 'BEGIN { exit !(u / 1000 > b) }' && fail "a frame took over the $budget_ms ms budget"
  fi
fi

screens=$(sed -n 's/^autoplay: screens visited \[\(.*\)\]$/\1/p' "$log")
for screen in menu playing pause game_over shop gift ad share background; do
  case " $screens " in
    *" $screen "*) ;;
    # Shorter soaks may not earn a character or wait out the first gift.
    *) if [ "$minutes" -ge 10 ]; then fail "the bot never reached the $screen screen"; else echo "soak: note: no $screen screen in $minutes min"; fi ;;
  esac
done

echo "soak: $minutes min of game time, $frames frames, in ${elapsed} s on $build"
total=$(wc -l <"$samples")
echo "soak: resident memory peak $((peak / 1024)) MiB after every screen was seen ($(sed -n 's/^autoplay: every screen seen by frame \([0-9]*\)$/frame \1/p' "$log")); first quarter's peak $((first / 1024)) MiB, last quarter's $((last / 1024)) MiB ($growth %), $count of $total samples"
echo "soak: resident memory peak of the whole run $(($(sort -n "$samples" | tail -1) / 1024)) MiB"
grep -E '^(stats|autoplay):' "$log" | sed 's/^/soak: /'
if grep -q 'LeakSanitizer' "$log"; then echo "soak: leaks: reported"; else echo "soak: leaks: none reported"; fi
if [ "$failed" -ne 0 ]; then
  echo "soak: FAILED (log: last lines below)"
  tail -n 20 "$log"
  exit 1
fi
echo "soak: passed"
