#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window against the
# built-in emulator. Extra arguments go to meridot.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
if [ -x build/bin/meridot ]; then
  exec build/bin/meridot --simulate "$@"
fi
exec build/bin/meridot-cli --simulate kyrin2 "${@:-version}"
