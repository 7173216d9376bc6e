#!/usr/bin/env bash
# Builds both programs for Windows, i686 (the release) and x86_64, into dist/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-deps.sh"
bash "$root/scripts/build.sh" win32 win64
rm -rf "$root/dist"
mkdir -p "$root/dist/i686" "$root/dist/x86_64"
for arch in i686:win32 x86_64:win64; do
  dir=${arch%%:*}; tree=${arch#*:}
  for exe in startgrid nitrokit startgrid-cli; do
    src=$(find "$root/build/$tree" -name "$exe.exe" -print -quit)
    [ -n "$src" ] || { echo "missing $exe.exe in build/$tree" >&2; exit 1; }
    "$dir-w64-mingw32-strip" -o "$root/dist/$dir/$exe.exe" "$src"
  done
done
ls -l "$root"/dist/*/
