#!/usr/bin/env bash
# Benchmarks (figures, not tests) of the i686 programs against the x86_64 ones, both run by the same Wine, the
# chroot's of tests/wine/wine32.sh: launch to the wizard's name page (startgrid/pages/tests/bench_launch.py), and
# the trainer's idle CPU time and key-down to memory latency (nitrokit/fakegame/bench_wine.py).
#   bash tests/wine/bench_i686.sh [LAUNCHES]     after scripts/build.sh win32 win64 and tests/wine/wine32.sh setup
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
launches=${1:-5}
for arch in i686 x86_64; do
  echo "=== $arch build, $(bash "$root/tests/wine/wine32.sh" status | head -n 1)"
  for bench in startgrid/pages/tests/bench_launch.py nitrokit/fakegame/bench_wine.py; do
    args=()
    [[ $bench != *bench_launch.py ]] || args=("$launches")
    WINE32_BIND=$root WINE_ARCH=$arch WIN32_BUILD_DIR=$root/build/win32 WIN64_BUILD_DIR=$root/build/win64 \
      WINE_WORK_DIR=$root/build/bench-$arch bash "$root/tests/wine/wine32.sh" run python3 "$root/$bench" "${args[@]}"
  done
done
