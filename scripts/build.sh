#!/usr/bin/env bash
# Configures and builds the four trees: native (core, tests, command line), Windows x86_64, Windows i686, and
# native32: the portable cores and their tests as 32-bit x86 Linux programs, with the i686 release's data
# model and floating point, run under qemu-i386-static. Not among the default four: linux64 builds only the
# release's Linux startgrid-cli, fuzz only the fuzz targets of startgrid/fuzz (clang, libFuzzer, sanitizers).
# Usage: scripts/build.sh [native|win64|win32|native32|linux64|fuzz]...   (default: the first four)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
jobs=$(nproc)
targets=("$@")
((${#targets[@]})) || targets=(win64 win32 native native32)
for t in "${targets[@]}"; do
  case "$t" in
    win64) cmake -S "$root" -B "$build/win64" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" ;;
    win32) cmake -S "$root" -B "$build/win32" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" ;;
    native) cmake -S "$root" -B "$build/native" -G Ninja -DWIN64_BUILD_DIR="$build/win64" -DWIN32_BUILD_DIR="$build/win32" ;;
    # GoogleTest is built in the tree from Debian's sources: the system's libraries are 64-bit.
    native32) cmake -S "$root" -B "$build/native32" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-linux-i686.cmake" \
                -DGTEST_SOURCE_DIR=/usr/src/googletest ;;
    linux64)
      cmake -S "$root" -B "$build/linux64" -G Ninja
      cmake --build "$build/linux64" -j "$jobs" --target startgrid-cli
      continue ;;
    fuzz) cmake -S "$root" -B "$build/fuzz" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
            -DSTARTGRID_FUZZ=ON ;;
    *) echo "unknown build: $t" >&2; exit 2 ;;
  esac
  cmake --build "$build/$t" -j "$jobs"
done
