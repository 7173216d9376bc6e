#!/usr/bin/env bash
# Runs the fuzz targets of startgrid/fuzz long: each for SECONDS (default 600), one after another, from its
# committed seeds, the seeds made from the program's data, and what its earlier runs found, which stays in
# build/fuzz/corpus/NAME, out of git. An input that crashes a target or breaks its property is kept in
# build/fuzz/findings; the script then goes on with the next target and fails at the end.
# Usage: scripts/fuzz.sh [SECONDS] [NAME...]   NAME: profile_reader car_table money profile_name (default all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree="$root/build/fuzz"
seconds=600
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
names=("$@")
((${#names[@]})) || names=(profile_reader car_table money profile_name)

bash "$root/scripts/build.sh" fuzz
"$tree/startgrid/fuzz/fuzz_make_seeds" "$tree/seeds"
mkdir -p "$tree/findings"
failed=()
for name in "${names[@]}"; do
  target="$tree/startgrid/fuzz/fuzz_$name"
  [ -x "$target" ] || { echo "no fuzz target $name" >&2; exit 2; }
  seeds=("$root/startgrid/fuzz/corpus/$name")
  [ -d "$tree/seeds/$name" ] && seeds+=("$tree/seeds/$name")
  mkdir -p "$tree/corpus/$name"
  echo "== fuzz_$name for $seconds s"
  "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$tree/findings/fuzz_$name-" \
    "$tree/corpus/$name" "${seeds[@]}" || failed+=("$name")
done
if ((${#failed[@]})); then
  echo "Found inputs that fail: ${failed[*]} (kept in $tree/findings)" >&2
  exit 1
fi
echo "No target failed."
