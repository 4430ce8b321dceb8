#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (all labels).
# ./test.sh --sanitize runs them all built with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-sanitize/. Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
dir=build
if [ "${1:-}" = "--sanitize" ]; then
  shift
  export SANITIZE=1
  dir=build-sanitize
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
fi
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)" "$@"
