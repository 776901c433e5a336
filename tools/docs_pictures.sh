#!/usr/bin/env bash
# Makes the pictures of the README and docs/ again, from scripted runs of the
# game in BUILD_DIR (the scripts are in tools/docs_pictures/):
#
#     tools/docs_pictures.sh BUILD_DIR
#
# Each run plays headless in lockstep, in a scratch folder of its own (its
# log, settings and saves stay there), and grabs its frames; the chosen ones
# land in docs/pictures/ as race.png, menus.png and minigame.png. With
# VELKOR_KEEP_PICTURES=FOLDER every grab of the runs and their logs are kept
# there, to look at the frames not chosen.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
[ -x "$build/velkor2" ] || { echo "$0: no game program $build/velkor2" >&2; exit 2; }
scripts="$here/tools/docs_pictures"
out="$here/docs/pictures"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velkor_docs_pictures.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out"

# play NAME START_MODE LOCKSTEP [SETTING...]: tools/docs_pictures/NAME.txt in
# its own folder, started in START_MODE.
play() {
    local name=$1 mode=$2 lockstep=$3
    shift 3
    local dir="$scratch/$name"
    mkdir -p "$dir"
    echo "$name: $mode, lockstep $lockstep"
    if ! (cd "$dir" && VELKOR_HEADLESS=1 VELKOR_LOCKSTEP="$lockstep" VELKOR_RUN_DIR="$dir" \
            VELKOR_INSTANCE_NAME="velkor_docs_${name}_$$" VELKOR_AUDIO=null VELKOR_SCRIPT="$scripts/$name.txt" \
            LP_NUM_THREADS="${LP_NUM_THREADS:-2}" "$build/velkor2" main/start_mode="$mode" "$@" >"$dir/stdout.txt" 2>&1); then
        echo "$0: the $name run failed; its log:" >&2
        tail -n 20 "$dir/velkor.log" >&2 || true
        exit 1
    fi
}

play race game 2
play menus frontend 1
play pinball pinball 1

if [ -n "${VELKOR_KEEP_PICTURES:-}" ]; then
    mkdir -p "$VELKOR_KEEP_PICTURES"
    for dir in "$scratch"/*/; do
        name=$(basename "$dir")
        for f in "$dir"*.png; do cp "$f" "$VELKOR_KEEP_PICTURES/${name}_$(basename "$f")"; done
        cp "$dir/velkor.log" "$VELKOR_KEEP_PICTURES/$name.log"
    done
fi

# Each grab repacked as RGB (the screen has no alpha) at deflate's best.
python3 "$scripts/repack_png.py" "$scratch/race/race.png" "$out/race.png"
python3 "$scripts/repack_png.py" "$scratch/menus/menus.png" "$out/menus.png"
python3 "$scripts/repack_png.py" "$scratch/pinball/minigame.png" "$out/minigame.png"
for f in race menus minigame; do
    size=$(stat -c %s "$out/$f.png")
    echo "docs/pictures/$f.png: $size bytes"
    if [ "$size" -gt 300000 ]; then
        echo "$0: docs/pictures/$f.png is over 300 KB" >&2
        exit 1
    fi
done
