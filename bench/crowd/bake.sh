#!/usr/bin/env bash
# Bakes the Godot scene's navigation mesh (godot/navmesh.tres) with the headless editor: Godot 3.2
# bakes only in the editor, so a copy of the project is opened with the navbake plugin switched
# on, which bakes from the level's colliders, saves and quits. Run once after changing the level.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/setup"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$here/godot/." "$tmp/"
rm -f "$tmp/navmesh.tres" "$tmp/Main.tscn"  # the scene needs the mesh; the bake does not need the scene
printf '\n[editor_plugins]\n\nenabled=PoolStringArray( "navbake" )\n' >> "$tmp/project.godot"
timeout 120 godot3-server --editor --path "$tmp" >"$tmp/bake.log" 2>&1 || true
grep -E 'BAKED|SCRIPT ERROR' "$tmp/bake.log" || true
[ -s "$tmp/navmesh.tres" ] || { echo "bake: no navmesh.tres was written" >&2; exit 1; }
cp "$tmp/navmesh.tres" "$here/godot/navmesh.tres"
echo "bake: wrote $here/godot/navmesh.tres"
