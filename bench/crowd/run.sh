#!/usr/bin/env bash
# The crowd benchmark: the same workload on Godot 3.2 (headless) and on our engine, one core each
# (taskset -c 0), for N = 10, 100, 300 and 1000 agents over 120 game seconds. Prints per N both
# speeds (x real time), microseconds per physics step, path queries and trigger events, and the
# ratio of the speeds. A failed sanity check on either side fails the run.
#
#   bench/crowd/run.sh [SECONDS] [N ...]      (from the repository root; defaults: 120, 10 100 300 1000)
#
# REPEAT=k (default 3) runs each engine k times per N, alternating, and keeps each one's fastest
# run: on a shared machine the slow runs are the ones something else got in the way of.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-120}
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(10 100 300 1000)

bash "$root/scripts/setup"
bash "$here/setup"
(cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench -j "${JOBS:-6}" --target stackshop-crowd >/dev/null)
ours="$root/build/bench/bench/stackshop-crowd"

repeat=${REPEAT:-3}
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
# The fastest of two RESULT lines (a missing one loses).
faster() {
  if [ -z "$1" ]; then echo "$2"; return; fi
  if [ -z "$2" ]; then echo "$1"; return; fi
  awk -v a="$(field x_real_time "$1")" -v b="$(field x_real_time "$2")" 'BEGIN { exit !(a >= b) }' && echo "$1" || echo "$2"
}
run_godot() {
  CROWD_AGENTS=$1 CROWD_SECONDS=$seconds taskset -c 0 godot3-server --path "$here/godot" --fixed-fps 60 2>/dev/null |
    grep -E '^(RESULT|FAILED)'
}

status=0
printf '%6s | %12s %10s %8s %9s | %12s %10s %8s %9s | %8s\n' agents "godot x rt" "us/step" queries triggers \
  "ours x rt" "us/step" queries triggers ratio
for n in "${counts[@]}"; do
  g=; s=
  for ((k = 0; k < repeat; ++k)); do
    gk=$(run_godot "$n") || true
    sk=$(taskset -c 0 "$ours" "$n" "$seconds") || true
    for out in "$gk" "$sk"; do
      if ! grep -q '^RESULT' <<<"$out" || [ "$(field failures "$(grep '^RESULT' <<<"$out")")" != 0 ]; then
        echo "$out" >&2
        status=1
      fi
    done
    g=$(faster "$g" "$(grep '^RESULT' <<<"$gk" || true)")
    s=$(faster "$s" "$(grep '^RESULT' <<<"$sk" || true)")
  done
  g=$(grep '^RESULT' <<<"$g" || echo "RESULT"); s=$(grep '^RESULT' <<<"$s" || echo "RESULT")
  gx=$(field x_real_time "$g"); sx=$(field x_real_time "$s")
  ratio=$(awk -v a="${sx:-0}" -v b="${gx:-0}" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }')
  printf '%6s | %12s %10s %8s %9s | %12s %10s %8s %9s | %8s\n' "$n" "$gx" "$(field us_per_step "$g")" \
    "$(field queries "$g")" "$(( $(field enters "$g") + $(field leaves "$g") ))" \
    "$sx" "$(field us_per_step "$s")" "$(field queries "$s")" "$(( $(field enters "$s") + $(field leaves "$s") ))" "$ratio"
done
exit $status
