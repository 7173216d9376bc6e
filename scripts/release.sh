#!/usr/bin/env bash
# Builds the release into dist/: for i686 (the release: the game is 32-bit) and for x86_64 one zip each,
# startgrid-nitrokit-VERSION-ARCH.zip, holding startgrid.exe, nitrokit.exe, startgrid-cli.exe, the players'
# guide (README.txt) and the licence (LICENSE.txt), with CR LF line ends; the Linux startgrid-cli with the guide
# and the licence in startgrid-nitrokit-VERSION-linux-x86_64.tar.gz; and SHA256SUMS over the three.
# The archives are reproducible: one commit gives the same bytes in any folder at any time. The programs carry
# no link time and no build folder, and every file in an archive is stamped with the commit's time.
# The programs of the i686 zip, what players download, are then run from the zip under a 32-bit Wine
# (tests/wine/release_zip_wine.py; where that Wine cannot be set up, the release says so and goes on).
#
# Usage: scripts/release.sh            build dist/
#        scripts/release.sh --verify   build the current commit twice, from two clones in two temporary
#                                      folders, and say whether the archives are identical
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(head -n 1 "$root/VERSION")
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "VERSION must hold MAJOR.MINOR.PATCH, not '$version'" >&2
  exit 1
fi
archs=(i686:win32 x86_64:win64)  # zip name : build tree
programs=(startgrid/pages/startgrid.exe nitrokit/window/nitrokit.exe startgrid/cli/startgrid-cli.exe)
linux=linux-x86_64  # the tar.gz's name, built in the tree linux64

in_git() { git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; }

warn_if_changed() {
  if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "warning: the tree has uncommitted changes; $1" >&2
  fi
}

# The time stamped on the zips' files: the commit's, or SOURCE_DATE_EPOCH outside a git checkout.
release_time() {
  if in_git; then
    git -C "$root" log -1 --format=%ct
  elif [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  else
    echo "not a git checkout: set SOURCE_DATE_EPOCH to the release's time (seconds since 1970)" >&2
    return 1
  fi
}

build_release() {
  local epoch stage dist arch tree program folder
  epoch=$(release_time)
  if in_git; then warn_if_changed "these zips cannot be rebuilt from commit $(git -C "$root" rev-parse --short HEAD)"; fi
  bash "$root/scripts/setup-deps.sh"
  bash "$root/scripts/build.sh" win32 win64 linux64
  stage="$root/build/release"
  dist="$root/dist"
  rm -rf "$stage" "$dist"
  mkdir -p "$stage" "$dist"
  for arch in "${archs[@]}"; do
    tree=${arch#*:}
    arch=${arch%%:*}
    mkdir -p "$stage/$arch"
    for program in "${programs[@]}"; do
      # strip writes the current time into a PE header unless SOURCE_DATE_EPOCH names one: keep the linker's 0.
      SOURCE_DATE_EPOCH=0 "$arch-w64-mingw32-strip" -o "$stage/$arch/${program##*/}" "$root/build/$tree/$program"
    done
  done
  mkdir -p "$stage/$linux"
  strip -o "$stage/$linux/startgrid-cli" "$root/build/linux64/startgrid/cli/startgrid-cli"
  # The programs as they ship: the release version, no link time, no build folder.
  python3 "$root/tests/check_release_binaries.py" "$root" "$stage/i686" "$stage/x86_64"
  python3 "$root/scripts/release_package.py" guide "$root/README.md" "$root/VERSION" "$stage/README.txt"
  python3 "$root/scripts/release_package.py" guide "$root/README.md" "$root/VERSION" "$stage/$linux/README.txt" --lf
  sed 's/\r*$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
  for arch in "${archs[@]}"; do
    arch=${arch%%:*}
    folder="startgrid-nitrokit-$version-$arch"
    python3 "$root/scripts/release_package.py" zip "$dist/$folder.zip" "$epoch" "$folder" \
      "startgrid.exe=$stage/$arch/startgrid.exe" "nitrokit.exe=$stage/$arch/nitrokit.exe" \
      "startgrid-cli.exe=$stage/$arch/startgrid-cli.exe" "README.txt=$stage/README.txt" "LICENSE.txt=$stage/LICENSE.txt"
  done
  folder="startgrid-nitrokit-$version-$linux"
  python3 "$root/scripts/release_package.py" tar "$dist/$folder.tar.gz" "$epoch" "$folder" \
    "startgrid-cli=$stage/$linux/startgrid-cli" "README.txt=$stage/$linux/README.txt" "LICENSE.txt=$root/LICENSE"
  python3 "$root/scripts/release_package.py" list "$dist" "$version"
  (cd "$dist" && sha256sum -- *.zip *.tar.gz >SHA256SUMS)
  echo "Release $version in $dist:"
  cat "$dist/SHA256SUMS"
  run_i686_zip "$dist/startgrid-nitrokit-$version-i686.zip"
}

# The i686 zip's programs under the 32-bit Wine of the tests: --version, a profile made and read back, each
# window's first page. A check that fails fails the release; one that cannot run here is told.
run_i686_zip() {
  local runner="$root/tests/wine/wine32.sh" status=0
  if [ "${RELEASE_RUN_I686_ZIP:-yes}" = no ]; then
    echo "The i686 zip was not run under Wine (RELEASE_RUN_I686_ZIP=no)."
    return 0
  fi
  echo "Running the programs of ${1##*/} under a 32-bit Wine ..."
  bash "$runner" setup || status=$?
  if [ $status -eq 0 ]; then
    WINE32_BIND="$root" bash "$runner" run python3 "$root/tests/wine/release_zip_wine.py" "$1" || status=$?
  fi
  case $status in
    0) echo "The i686 zip's programs ran under Wine." ;;
    77) echo "warning: the i686 zip's programs were NOT run under Wine: this machine cannot (see above)." >&2 ;;
    *) echo "The i686 zip's programs failed under Wine (see above)." >&2
       exit 1 ;;
  esac
}

# Lists the files that differ between two archives of the same name.
differing_members() {
  python3 "$root/scripts/release_package.py" compare "$1" "$2"
}

verify() {
  local commit clones clone i zip
  if ! in_git; then
    echo "--verify builds a commit: run it in a git checkout" >&2
    exit 1
  fi
  commit=$(git -C "$root" rev-parse HEAD)
  warn_if_changed "verifying commit ${commit:0:12} without them"
  bash "$root/scripts/setup-deps.sh"
  base=$(mktemp -d "${TMPDIR:-/tmp}/startgrid-release-verify.XXXXXX")  # global: the exit trap removes it
  trap 'rm -rf "$base"' EXIT
  # Two folders of different names and depths, built one after the other.
  clones=("$base/first/startgrid-nitrokit" "$base/second/somewhere/deeper/nfsu2-tools")
  for i in 0 1; do
    clone=${clones[$i]}
    echo "Build $((i + 1)) of 2 in $clone ..."
    git clone --quiet --no-hardlinks --no-checkout "$root" "$clone"
    git -C "$clone" fetch --quiet "$root" HEAD  # the commit, even when no branch holds it
    git -C "$clone" checkout --quiet --detach "$commit"
    # The clones' zips are compared, not run: the release's own are.
    if ! RELEASE_RUN_I686_ZIP=no bash "$clone/scripts/release.sh" >"$base/build$((i + 1)).log" 2>&1; then
      tail -n 30 "$base/build$((i + 1)).log" >&2
      echo "Build $((i + 1)) failed." >&2
      exit 1
    fi
    sed 's/^/  /' "$clone/dist/SHA256SUMS"
  done
  if cmp -s "${clones[0]}/dist/SHA256SUMS" "${clones[1]}/dist/SHA256SUMS"; then
    echo "IDENTICAL: both builds of commit ${commit:0:12} gave the same archives (the hashes above)."
    return 0
  fi
  echo "DIFFERENT: the two builds of commit ${commit:0:12} gave different archives." >&2
  for archive in "${clones[0]}"/dist/*.zip "${clones[0]}"/dist/*.tar.gz; do
    if ! cmp -s "$archive" "${clones[1]}/dist/${archive##*/}"; then
      echo "${archive##*/}:" >&2
      differing_members "$archive" "${clones[1]}/dist/${archive##*/}" >&2
    fi
  done
  exit 1
}

case "${1:-}" in
  "") build_release ;;
  --verify) verify ;;
  *)
    echo "usage: scripts/release.sh [--verify]" >&2
    exit 2
    ;;
esac
