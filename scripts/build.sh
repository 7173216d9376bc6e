#!/usr/bin/env bash
# Configures and builds the three trees: native (core, tests, command line), Windows x86_64 and Windows i686.
# Usage: scripts/build.sh [native|win64|win32]...   (default: all three)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
jobs=$(nproc)
targets=("$@")
((${#targets[@]})) || targets=(win64 win32 native)
for t in "${targets[@]}"; do
  case "$t" in
    win64) cmake -S "$root" -B "$build/win64" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" ;;
    win32) cmake -S "$root" -B "$build/win32" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" ;;
    native) cmake -S "$root" -B "$build/native" -G Ninja -DWIN64_BUILD_DIR="$build/win64" -DWIN32_BUILD_DIR="$build/win32" ;;
    *) echo "unknown build: $t" >&2; exit 2 ;;
  esac
  cmake --build "$build/$t" -j "$jobs"
done
