#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds
# the game, its tools, tests and benchmarks, and generates the sample data.
#   tools/setup.sh [--target TARGET] BUILD_DIR [extra cmake arguments...]
# --target builds that target (and what it needs) instead of everything.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
target=()
if [ "${1:-}" = "--target" ]; then
    target=(--target "$2")
    shift 2
fi
build=${1:-$here/build}
shift || true

packages=()
while read -r pkg; do
    case "$pkg" in ''|'#'*) continue ;; esac
    packages+=("$pkg")
done < "$here/tools/packages.txt"
"$here/tools/apt_missing.sh" "${packages[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
# A new build folder is generated for Ninja; one made before keeps the
# generator it was made with (CMake cannot change it in place).
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$here" -B "$build" "${generator[@]}" "$@" >/dev/null
cmake --build "$build" -j "$jobs" "${target[@]}"
