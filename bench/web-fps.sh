#!/usr/bin/env bash
# The web build's frame rate in headless Chromium with SwiftShader on two cores, 540 x 960.
#   bench/web-fps.sh [WEB_DIR] [SECONDS]       (after make web)
set -euo pipefail
cd "$(dirname "$0")/.."
exec taskset -c 0,1 node bench/web-fps.mjs "${1:-build/web}" "${2:-10}"
