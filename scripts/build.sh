#!/usr/bin/env bash
# Configures and builds into build/ (Release unless BUILD_TYPE says otherwise).
# SANITIZE=1 builds into build-sanitize/ with AddressSanitizer and
# UndefinedBehaviorSanitizer instead (RelWithDebInfo, no benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
dir=build
options=(-DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}")
if [ "${SANITIZE:-0}" = 1 ]; then
  dir=build-sanitize
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERIDOT_SANITIZE=ON -DMERIDOT_BUILD_BENCH=OFF)
fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${generator[@]}" "${options[@]}"
fi
cmake --build "$dir" --parallel "$(nproc)"
