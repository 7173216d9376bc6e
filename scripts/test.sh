#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test: the native unit tests, the
# end-to-end tests that run the x86_64 programs under Wine and the i686 programs under a 32-bit Wine (set up
# by the test wine32_setup the first time), the unit tests again as 32-bit code, and brief runs of the fuzz
# targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-deps.sh"
bash "$root/scripts/build.sh" win64 win32 native native32 fuzz
status=0
(cd "$root/build/native" && ctest --output-on-failure -j 2 "$@") || status=1
# The game is 32-bit: the portable cores with the release's data model, each test under qemu-i386-static.
(cd "$root/build/native32" && ctest --output-on-failure -j 2 "$@") || status=1
# The parsers of a player's files, fuzzed briefly from their seeds (scripts/fuzz.sh runs them long).
(cd "$root/build/fuzz" && ctest --output-on-failure -j 2 "$@") || status=1
# Whether the i686 programs' Wine tests could run, and if not, why they were skipped.
bash "$root/tests/wine/wine32.sh" status | head -n 1 || true
exit $status
