#!/usr/bin/env bash
# The store benchmarks on one core (taskset -c 0 where there is taskset), best of REPEAT runs
# (default 3; on a shared machine the slow runs are the ones something else got in the way of):
#   - stress: 1000 customers and 10 employees in the store, the simulation's ms per 60 fps frame;
#   - speed: the store at its own caps, everything bought, game seconds per wall second;
#   - autoplay: the same save played by stackshop-sim --autoplay, when the runner has the bot.
#
#   bench/store/run.sh [BUILD_DIR]      (default build/bench; `make bench` builds it and runs this)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dir=${1:-$root/build/bench}
store="$dir/bench/stackshop-store"
sim="$dir/app/sim/stackshop-sim"
repeat=${REPEAT:-3}
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)

field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
# The best of `repeat` RESULT lines of a command: the least of field $1 (or the most, with $2 = max).
best() {
  local key=$1 order=$2 line top=""
  shift 2
  for _ in $(seq "$repeat"); do
    line=$("${pin[@]}" "$@" | grep '^RESULT')
    if [ -z "$top" ] || awk -v a="$(field "$key" "$line")" -v b="$(field "$key" "$top")" -v o="$order" \
      'BEGIN { exit !(o == "max" ? a > b : a < b) }'; then top=$line; fi
  done
  echo "$top"
}

echo "== store: stress (1000 customers, 10 employees; ms per frame of 16.7)"
best ms_per_frame min "$store" stress 1000 10 60
echo "== store: speed (everything bought, the level's caps; game seconds per wall second)"
best x_real_time max "$store" speed 3600

if "$sim" --help 2>/dev/null | grep -q -- '--autoplay'; then
  echo "== store: autoplay on the same save (stackshop-sim --autoplay, 3600 game seconds)"
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  top=""
  for _ in $(seq "$repeat"); do
    rm -f "$tmp"/owned.sqlite*
    "$store" save "$tmp/owned.sqlite"
    x=$("${pin[@]}" "$sim" --autoplay --save "$tmp/owned.sqlite" --seconds 3600 |
      sed -n 's/.* \([0-9.]*\)x real time.*/\1/p')
    if [ -z "$top" ] || awk -v a="$x" -v b="$top" 'BEGIN { exit !(a > b) }'; then top=$x; fi
  done
  echo "RESULT mode=autoplay seconds=3600 x_real_time=$top"
fi
