#!/usr/bin/env bash
# Frames per second of the desktop game at 1280x720 under software GL (llvmpipe), pinned to two
# cores, with the real `stackshop` binary, several runs and their median. Two scenes:
#   store  (default) the store level in play from a save where everything is bought
#          (scripts/store-save --how bought): staff at work, the cashier at the register and
#          customers walking in, buying, queueing and sitting at the tables. The first WARMUP
#          frames (the store filling up with customers) are left out of the rate.
#   crowd  a generated, crowded store: 36 stocked shelves, tables, plants and 48 people walking
#          (about 500 shapes, 900 drawn pieces), shown with --scene; a stress well past the level.
#
#   bench/desktop-fps.sh [BUILD_DIR] [store|crowd]   (default build/release store; FRAMES, RUNS,
#                                                      WARMUP and LEVELS, the levels folder, override)
set -euo pipefail
build=${1:-build/release}
what=${2:-store}
exe="$build/app/desktop/stackshop"
frames=${FRAMES:-600}
runs=${RUNS:-5}
[ -x "$exe" ] || { echo "desktop-fps: $exe is not built (configure with -DSTACKSHOP_DESKTOP=ON)" >&2; exit 1; }
case "$what" in store|crowd) ;; *) echo "desktop-fps: the scene is store or crowd, got \"$what\"" >&2; exit 2 ;; esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$what" = store ]; then
  # Customers come every few seconds; a minute of game time fills the store. The tap on the main
  # menu comes first, nothing after the run's last frame.
  warmup=${WARMUP:-3600}
  levels=${LEVELS:-$(dirname "$0")/../levels}
  "$(dirname "$0")/../scripts/store-save" --build "$build" --levels "$levels" --how bought "$work/store.sqlite" >/dev/null
  echo "1 tap BtnTapToStart" > "$work/play.txt"
  args=(--levels "$levels" --warmup "$warmup" --script "$work/play.txt")
  total=$(( warmup + frames ))
else
  shape() {  # kind size offset colour
    printf '{"type": "Shape", "kind": "%s", "size": [%s], "offset": [%s], "color": [%s, 1]}' "$1" "$2" "$3" "$4"
  }
  {
    echo '{"objects": ['
    echo '{"name": "Camera", "position": [0, 22, -21], "rotation": [50, 0, 0], "components": [{"type": "CameraView", "fieldOfView": 55}]},'
    echo "{\"name\": \"Floor\", \"position\": [0, -0.1, 0], \"components\": [$(shape Box "32, 0.2, 32" "0, 0, 0" "0.93, 0.89, 0.81")]},"
    colours=("0.24, 0.48, 0.90" "0.92, 0.26, 0.30" "0.62, 0.34, 0.84" "0.95, 0.78, 0.22")
    for i in $(seq 0 5); do
      for j in $(seq 0 5); do
        x=$(( i * 5 - 13 )); z=$(( j * 5 - 10 ))
        c=${colours[$(( (i + j) % 4 ))]}
        items=""
        for k in 0 1 2 3 4 5; do
          items+=", $(shape Box "0.45, 0.2, 0.35" "$(( k % 3 - 1 )).$(( k / 3 * 0 )), 1.2, $(( k / 3 ))" "$c")"
        done
        items+=", $(shape Capsule "0.26, 0.5, 0.26" "-0.8, 1.45, -0.6" "0.30, 0.74, 0.46"), $(shape Capsule "0.26, 0.5, 0.26" "0.8, 1.45, -0.6" "0.30, 0.74, 0.46")"
        echo "{\"name\": \"Shelf$i$j\", \"position\": [$x, 0, $z], \"components\": [$(shape Box "2.6, 1.1, 0.8" "0, 0.55, 0" "0.72, 0.50, 0.32")$items]},"
      done
    done
    for i in $(seq 0 7); do
      x=$(( i * 4 - 14 ))
      echo "{\"name\": \"Table$i\", \"position\": [$x, 0, -15], \"components\": [$(shape Cylinder "1.9, 0.12, 1.9" "0, 0.78, 0" "0.20, 0.58, 0.34"), $(shape Cylinder "2.05, 0.08, 2.05" "0, 0.72, 0" "0.55, 0.34, 0.20"), $(shape Cylinder "0.25, 0.72, 0.25" "0, 0.36, 0" "0.40, 0.26, 0.16")]},"
      echo "{\"name\": \"Plant$i\", \"position\": [$x, 0, 15], \"components\": [$(shape Cylinder "0.6, 0.6, 0.6" "0, 0.3, 0" "0.80, 0.46, 0.32"), $(shape Sphere "0.95, 0.95, 0.95" "0, 0.95, 0" "0.34, 0.70, 0.36")]},"
    done
    # Tagged as players, so the scene preview walks them all with the stick.
    for p in $(seq 0 47); do
      x=$(( p % 8 * 4 - 14 )); z=$(( p / 8 * 5 - 12 ))
      echo "{\"name\": \"Walker$p\", \"tag\": \"Player\", \"position\": [$x, 0, $z.5], \"components\": [$(shape Person "0.62, 1.8, 0.46" "0, 0.9, 0" "${colours[$(( p % 4 ))]}"), {\"type\": \"Animator\"}]},"
    done
    echo '{"name": "End"}'
    echo ']}'
  } > "$work/Crowd.json"

  # Back and forth, so the crowd stays in view; nothing past the run's end (60 frames a second).
  last=$(( (frames - 1) / 60 ))
  {
    for t in $(seq 0 2 "$last"); do
      if [ $(( t / 2 % 2 )) = 0 ]; then echo "$t stick 1 0.2"; else echo "$t stick -1 -0.2"; fi
    done
  } > "$work/walk.txt"

  args=(--levels "$work" --scene Crowd --script "$work/walk.txt")
  total=$frames
fi

rates=()
for r in $(seq 1 "$runs"); do
  save="$work/save-$r.sqlite"
  if [ "$what" = store ]; then cp "$work/store.sqlite" "$save"; fi
  line=$(taskset -c 0,1 env LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" \
         SDL_AUDIODRIVER=dummy "$exe" --size 1280x720 --frames "$total" --save "$save" "${args[@]}")
  echo "run $r: $line"
  rates+=("$(sed -E 's/.*: ([0-9.]+) frames per second.*/\1/' <<<"$line")")
done
median=$(printf '%s\n' "${rates[@]}" | sort -g | sed -n "$(( (runs + 1) / 2 ))p")
echo "desktop-fps: $what: median $median frames per second at 1280x720, software GL on 2 cores ($runs runs of $frames frames)"
