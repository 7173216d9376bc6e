#!/bin/sh
# A brief run of one fuzz target for the tests: RUNS inputs from a fixed random seed, so that a run finds
# the same as the last one, starting from the seed folders, within a time limit for a slow machine. New
# inputs go to a scratch folder emptied first; an input that fails the target is kept in BUILD/findings.
#   brief_run.sh TARGET BUILD RUNS SEED_FOLDER...
set -eu
target=$1 build=$2 runs=$3
shift 3
name=$(basename "$target")
scratch="$build/brief-corpus/$name"
rm -rf "$scratch"
mkdir -p "$scratch" "$build/findings"
exec "$target" -seed=1 -runs="$runs" -max_total_time=20 -print_final_stats=1 \
  -artifact_prefix="$build/findings/$name-" "$scratch" "$@"
