#!/usr/bin/env bash
# Times the native startgrid-cli creating a profile with all four unlock packs against a flushed
# copy of a 54966-byte file into a new folder (dd conv=fsync), and prints the medians and their ratio.
#
#   bench_create.sh [PATH/TO/startgrid-cli] [RUNS] [WORK_FOLDER]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-$here/../../build/native/startgrid/cli/startgrid-cli}
runs=${2:-21}
work=$(mktemp -d "${3:-${TMPDIR:-/tmp}}/sg_bench_XXXXXX")
trap 'rm -rf "$work"' EXIT
[[ -x $cli ]] || { echo "no startgrid-cli at $cli" >&2; exit 2; }

source_file=$work/source.bin
head -c 54966 "$here/../assets/data/base_profile.bin" > "$source_file"
mkdir -p "$work/saves" "$work/copies"

now_us() { local t=${EPOCHREALTIME/./}; echo "$t"; }

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

cli_times=() dd_times=()
for ((i = 0; i < runs; i++)); do
  start=$(now_us)
  "$cli" create --save-folder "$work/saves" --name "p$i" --car 12 --money 400 \
      --pack 1 --pack 2 --pack 3 --pack 4 > /dev/null 2>&1
  end=$(now_us)
  cli_times+=($((end - start)))

  start=$(now_us)
  mkdir "$work/copies/p$i"
  dd if="$source_file" of="$work/copies/p$i/p$i" bs=54966 conv=fsync status=none
  end=$(now_us)
  dd_times+=($((end - start)))
done

cli_median=$(printf '%s\n' "${cli_times[@]}" | median)
dd_median=$(printf '%s\n' "${dd_times[@]}" | median)
[[ $(stat -c %s "$work/saves/p0/p0") == 54966 ]] || { echo "profile has the wrong size" >&2; exit 1; }
echo "runs: $runs (folder $work on $(df -P "$work" | awk 'NR == 2 { print $1 }'))"
echo "startgrid-cli create, 4 packs: median $cli_median us"
echo "mkdir + dd conv=fsync copy:    median $dd_median us"
awk -v a="$cli_median" -v b="$dd_median" 'BEGIN { printf "ratio: %.2f (goal <= 1.1)\n", a / b }'
