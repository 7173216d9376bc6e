#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test:
# the native unit tests and the end-to-end tests that run the x86_64 programs under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-deps.sh"
bash "$root/scripts/build.sh" win64 win32 native
cd "$root/build/native"
ctest --output-on-failure -j 2 "$@"
