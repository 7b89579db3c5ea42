#!/usr/bin/env bash
# Plays the same seeded headless sessions on two builds of the game (the host's and a cross
# build's) and compares their state dumps byte for byte: the same game on every CPU.
#
#   scripts/compare-dumps.sh HOST_EXE OTHER_EXE CONTENT_DIR OUT_DIR
#
# The sessions: a scripted run, an autoplay session with late taps that goes round the
# screens, and a second launch on a kept folder whose gift is ready (the coins tube's film
# and a purchase). Prints each session's verdict and the first differing fields.
set -euo pipefail
host_exe=$1 other_exe=$2 content=$3 out=$4
clock=1767225600
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

cat >"$out/script.txt" <<'SCRIPT'
250 key back
260 tap 540 1200
300 tap 540 1200
341 tap 540 1200
383 tap 540 1200
430 tap 540 1200
470 tap 540 1200
900 dump DIR/mid.json
1200 tap 540 1200
1230 tap 540 1200
1290 tap 540 1200
SCRIPT

# play WHICH EXE: every session of one build into $out/WHICH.
play() {
  local which=$1 exe=$2 d="$out/$1"
  mkdir -p "$d/scripted" "$d/autoplay" "$d/gift"
  sed "s|DIR|$d/scripted|" "$out/script.txt" >"$d/script.txt"
  local run=("$exe" --headless --content-dir "$content")
  "${run[@]}" --seed 1 --clock $clock --frames 1500 --script "$d/script.txt" --data-dir "$d/scripted" \
    --dump-state "$d/scripted.json" >"$d/scripted.log" 2>&1
  "${run[@]}" --seed 7 --clock $clock --frames 7200 --autoplay-lateness 2 --autoplay-run-limit 1200 \
    --data-dir "$d/autoplay" --dump-state "$d/autoplay.json" >"$d/autoplay.log" 2>&1
  "${run[@]}" --seed 5 --clock $clock --frames 600 --autoplay --data-dir "$d/gift" \
    --dump-state "$d/gift-first.json" >"$d/gift-first.log" 2>&1
  "${run[@]}" --seed 6 --clock $((clock + 1000)) --frames 4000 --autoplay-run-limit 600 --data-dir "$d/gift" \
    --dump-state "$d/gift.json" >"$d/gift.log" 2>&1
}

play host "$host_exe" &
host_pid=$!
play other "$other_exe"
wait "$host_pid"

same=0 differ=0
for dump in scripted/mid scripted autoplay gift-first gift; do
  if cmp -s "$out/host/$dump.json" "$out/other/$dump.json"; then
    same=$((same + 1))
    echo "dump $dump: same"
  else
    differ=$((differ + 1))
    echo "dump $dump: DIFFERS"
    python3 - "$out/host/$dump.json" "$out/other/$dump.json" <<'PY'
import json, sys

def walk(a, b, path, found):
    if len(found) >= 8:
        return
    if isinstance(a, dict) and isinstance(b, dict):
        for k in sorted(set(a) | set(b)):
            walk(a.get(k), b.get(k), path + "." + k, found)
    elif isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        for i, (x, y) in enumerate(zip(a, b)):
            walk(x, y, "%s[%d]" % (path, i), found)
    elif a != b:
        found.append("  %s: host %s, other %s" % (path, json.dumps(a)[:80], json.dumps(b)[:80]))

try:
    found = []
    walk(json.load(open(sys.argv[1])), json.load(open(sys.argv[2])), "", found)
    print("\n".join(found))
except (OSError, ValueError) as e:
    print("  unreadable dump:", e)
PY
  fi
done
echo "dumps: $same same, $differ differ"
[ "$differ" -eq 0 ]
