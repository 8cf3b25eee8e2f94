#!/usr/bin/env bash
# The store benchmarks on one core (taskset -c $CORE where there is taskset; CORE defaults to 0),
# best of REPEAT runs (default 3; on a shared machine the slow runs are the ones something else
# got in the way of):
#   - stress: 1000 customers and 10 employees in the store, the simulation's ms per 60 fps frame;
#   - speed: the store at its own caps, everything bought, game seconds per wall second;
#   - autoplay: the same save played by stackshop-sim --autoplay, when the runner has the bot.
#
#   bench/store/run.sh [BUILD_DIR]      (default build/bench; `make bench` builds it and runs this)
#
# Side by side: with several build folders, ROUNDS rounds (default 3) each run every benchmark of
# every build in turn, so that a busy spell of the machine falls on all of them alike, and each
# RESULT line also names the build and the round and gives cpu_ms, the least CPU time (user and
# system) of the process over the REPEAT runs: on a loaded machine the wall time mostly tells how
# long the process waited for its core, the CPU time much less so.
#
#   bench/store/run.sh BUILD_A BUILD_B [...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -eq 0 ] && set -- "$root/build/bench"
repeat=${REPEAT:-3}
rounds=1
[ $# -gt 1 ] && rounds=${ROUNDS:-3}
pin=()
command -v taskset >/dev/null && pin=(taskset -c "${CORE:-0}")

field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
# Whether a is better than b, the least (order min) or the most (order max).
better() { awk -v a="$1" -v b="$2" -v o="$3" 'BEGIN { exit !(o == "max" ? a > b : a < b) }'; }

# One pinned run of a command: its output in $out, its CPU time in ms in $cpu.
run() {
  local t TIMEFORMAT='%3U %3S'
  t=$({ time "${pin[@]}" "$@" >"$tmp/out" 2>"$tmp/err"; } 2>&1)
  out=$(<"$tmp/out")
  cat "$tmp/err" >&2
  cpu=$(awk -v u="${t% *}" -v s="${t#* }" 'BEGIN { printf "%.0f", (u + s) * 1000 }')
}
# The best of `repeat` RESULT lines of a command: the least of field $1 (or the most, with $2 = max),
# with the least CPU time of the runs added when builds are compared.
best() {
  local key=$1 order=$2 line top="" least=""
  shift 2
  for _ in $(seq "$repeat"); do
    run "$@"
    line=$(grep '^RESULT' <<<"$out")
    if [ -z "$top" ] || better "$(field "$key" "$line")" "$(field "$key" "$top")" "$order"; then top=$line; fi
    if [ -z "$least" ] || better "$cpu" "$least" min; then least=$cpu; fi
  done
  if [ "$compare" = 1 ]; then top="RESULT build=$name round=$round ${top#RESULT } cpu_ms=$least"; fi
  echo "$top"
}
# The owned save played by the bot, best of `repeat` (a fresh copy of the save every run).
autoplay() {
  local top="" least="" x
  for _ in $(seq "$repeat"); do
    rm -f "$tmp"/owned.sqlite*
    "$store" save "$tmp/owned.sqlite"
    run "$sim" --autoplay --save "$tmp/owned.sqlite" --seconds 3600
    x=$(sed -n 's/.* \([0-9.]*\)x real time.*/\1/p' <<<"$out")
    if [ -z "$top" ] || better "$x" "$top" max; then top=$x; fi
    if [ -z "$least" ] || better "$cpu" "$least" min; then least=$cpu; fi
  done
  if [ "$compare" = 1 ]; then
    echo "RESULT build=$name round=$round mode=autoplay seconds=3600 x_real_time=$top cpu_ms=$least"
  else
    echo "RESULT mode=autoplay seconds=3600 x_real_time=$top"
  fi
}

compare=0
[ $# -gt 1 ] && compare=1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for round in $(seq "$rounds"); do
  for dir in "$@"; do
    name=$dir
    store="$dir/bench/stackshop-store"
    sim="$dir/app/sim/stackshop-sim"
    [ "$compare" = 1 ] && echo "== round $round of $rounds: $dir"
    echo "== store: stress (1000 customers, 10 employees; ms per frame of 16.7)"
    best ms_per_frame min "$store" stress 1000 10 60
    echo "== store: speed (everything bought, the level's caps; game seconds per wall second)"
    best x_real_time max "$store" speed 3600
    if "$sim" --help 2>/dev/null | grep -q -- '--autoplay'; then
      echo "== store: autoplay on the same save (stackshop-sim --autoplay, 3600 game seconds)"
      autoplay
    fi
  done
done
