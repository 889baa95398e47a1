#!/usr/bin/env bash
# Builds the game if needed and starts it; every argument goes to the game (see README for the flags).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" --target hakoniwa-tap hk_content
exec "${BUILD_DIR:-$root/build}/src/hakoniwa-tap" "$@"
