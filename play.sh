#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (missing packages), builds the game and its
# sample data, and starts the game. Without a display it runs headless. On the
# first start the launcher writes its settings for this machine beforehand.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/setup.sh" "$here/build"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${VELKOR_HEADLESS:-}" ]; then
    echo "No display found: running headless (VELKOR_HEADLESS=1) for 10 seconds."
    export VELKOR_HEADLESS=1
    export VELKOR_EXIT_AFTER_STEPS=${VELKOR_EXIT_AFTER_STEPS:-600}
fi
cd "$here/build"
# No settings file yet: the launcher sets this machine up as its own first
# run does (its survey of the graphics card and the processor, its defaults
# for them), driven by a script that only quits (button 1004) and so writes
# those defaults; the game reads them as it starts.
if [ ! -e velkor.cfg ]; then
    printf 'click 1004\n' | ./launcher --headless /dev/stdin >/dev/null || true
    if [ -s velkor.cfg ]; then
        setting() { sed -n "s|^$1 = ||p" velkor.cfg | head -n 1; }
        echo "No settings file yet: the launcher wrote its defaults for this machine to build/velkor.cfg" \
             "($(setting vmode/width) x $(setting vmode/height), detail $(setting gfx_detail)," \
             "$(setting game/max_bikes) bikes)."
    else
        echo "No settings file yet, and the launcher wrote none: the game starts at its own defaults."
    fi
fi
exec ./velkor2 "$@"
