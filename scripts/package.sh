#!/usr/bin/env bash
# Builds the Debian package: a Release tree without tests and benchmarks in
# build-package/, then build-package/meridot_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S . -B build-package "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DMERIDOT_BUILD_TESTS=OFF -DMERIDOT_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now"
cmake --build build-package --parallel "$(nproc)"
rm -f build-package/meridot_*.deb
(cd build-package && cpack -G DEB)
ls build-package/meridot_*.deb
