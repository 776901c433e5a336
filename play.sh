#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (missing packages), builds the game and its
# sample data, and starts the game. Without a display it runs headless.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/setup.sh" "$here/build"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${VELKOR_HEADLESS:-}" ]; then
    echo "No display found: running headless (VELKOR_HEADLESS=1) for 10 seconds."
    export VELKOR_HEADLESS=1
    export VELKOR_EXIT_AFTER_STEPS=${VELKOR_EXIT_AFTER_STEPS:-600}
fi
cd "$here/build"
exec ./velkor2 "$@"
