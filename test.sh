#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (missing packages), builds everything and
# runs all tests: once in the normal build, once under AddressSanitizer and
# UBSan.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
export VELKOR_HEADLESS=1

"$here/tools/setup.sh" "$here/build"
(cd "$here/build" && ctest --output-on-failure -j "$jobs")

"$here/tools/setup.sh" "$here/build-sanitize" -DVELKOR_SANITIZE=ON -DVELKOR_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
(cd "$here/build-sanitize" && ctest --output-on-failure -j "$jobs")
