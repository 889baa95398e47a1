#!/usr/bin/env bash
# The save loops at full size on a build of your choice (the sanitizer build by default): 500 damaged
# saves and 200 kill -9 runs, spread over several test processes, each printing its share's figures.
#   scripts/save-loops.sh [build-dir] [damaged] [kills] [processes]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-asan}"
damaged="${2:-500}"
kills="${3:-200}"
procs="${4:-6}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
out="$(mktemp -d)"
run_share() {  # test filter, env name of the count, total, share index
  local filter="$1" var="$2" total="$3" k="$4"
  local per=$(( (total + procs - 1) / procs ))
  local first=$(( k * per ))
  local n=$(( total - first < per ? total - first : per ))
  (( n > 0 )) || return 0
  env HK_LOOP_FIRST="$first" "$var=$n" "$build/tests/hk_tests" --gtest_filter="$filter" > "$out/$var.$k.log" 2>&1 || true
}
for k in $(seq 0 $((procs - 1))); do
  run_share 'SaveLoopsTest.DamagedSaves*' HK_DAMAGED_SAVES "$damaged" "$k" &
done
wait
for k in $(seq 0 $((procs - 1))); do
  run_share 'SaveLoopsTest.KillsDuring*' HK_KILL_RUNS "$kills" "$k" &
done
wait
grep -h "^damaged saves\|^kill -9 runs" "$out"/*.log | sort -t' ' -k3 -n
grep -h "Failure" -A3 "$out"/*.log | head -40 || true
# Totals over the shares.
awk '/^damaged saves/ {c+=$4; h+=$6; l+=$8; s+=$11; r+=substr($15,2); a+=$20; p+=$26}
     /^kill -9 runs/ {k+=$5; w+=$8; o+=substr($13,2); n+=$18}
     END {printf "damaged saves in all: %d crashes, %d hangs, %d originals lost, %d silent fresh starts (%d refused, %d set aside, %d played)\n", c, h, l, s, r, a, p;
          printf "kill -9 runs in all: %d corrupt saves, %d with a reward lost (%d old run, %d new run)\n", k, w, o, n}' "$out"/*.log
echo "logs in $out"
