#!/usr/bin/env bash
# A 32-bit Wine for the end-to-end tests of the i686 programs, kept apart from the machine: Wine lives in a
# Debian chroot made with debootstrap, so the machine's own packages and apt sources stay as they are.
#
#   wine32.sh setup          makes the runner once (about 2 minutes, about 330 MB downloaded), removes what an
#                            interrupted set-up left, and says "ready" at once when the runner is there
#   wine32.sh run CMD [ARG]  runs CMD (a test) with the runner mounted: in a private mount and process
#                            namespace, where the chroot sees /proc, /sys, /dev and the folders of
#                            WINE32_BIND at their own paths; CMD finds the chroot in WINE32_ROOT
#   wine32.sh status         says whether the runner is ready, where it is and what it is made of
#   wine32.sh remove         deletes the runner
#
# Two routes, picked by the machine: where the kernel runs 32-bit x86 programs, Debian 12's Wine 8 with
# wine32:i386 (the classic 32-bit loader); where it runs none, Debian unstable's Wine 10, built as "new WoW64"
# (32-bit Windows programs inside a 64-bit process, amd64 packages only).
#
# Exit status 77 means "skipped": no route can run here (not root, no namespaces, no debootstrap, no network
# for the first set-up, no room), or the runner is not set up; the reason is printed. CTest counts it as a
# skipped test (SKIP_RETURN_CODE).
#
# Mounts are made only inside private namespaces (a test's with `run`, the set-up's own): the machine never
# sees them, and they vanish with the namespace's processes, which all end when its first process ends, also
# when it is killed with SIGKILL (unshare --kill-child). The set-up builds in a folder of its own and
# renames it into place when done; what an interrupted one left is removed by the next. A folder is deleted
# only when no process on the machine has anything mounted in it.
#
# Environment:
#   WINE32_HOME    where the runners live (default /var/cache/startgrid-nitrokit); one per route
#   WINE32_MODE    auto (default), bookworm or sid
#   WINE32_MIRROR  Debian mirror (default http://deb.debian.org/debian)
#   WINE32_BIND    folders (separated by colons) shown inside the chroot at the same path
set -euo pipefail

home=${WINE32_HOME:-/var/cache/startgrid-nitrokit}
mirror=${WINE32_MIRROR:-http://deb.debian.org/debian}
SKIP=77
# Room the set-up needs: the chroot holds about 1.7 GB once Wine is installed.
NEEDED_MB=2500
# A new mount and process namespace: private mounts, and every process in it ends when the first one does.
NAMESPACE=(unshare --mount --propagation private --pid --fork --kill-child --mount-proc)

say() { echo "wine32: $*"; }
skip() {
  say "skipped: $*"
  exit $SKIP
}
fail() {
  say "failed: $*" >&2
  exit 1
}

# A 356-byte static i386 ELF program that exits with status 42: does this kernel run 32-bit programs?
kernel_runs_i386() {
  local probe rc=0
  probe=$(mktemp)
  base64 -d <<'EOF' | gunzip >"$probe"
H4sICAeCH2sCA3RpbnkzMgCrd/VxY2RkZIABJgZmBhCvpIGFwwRIH4GKmzAoAOU0GFig8mAAVAPCjUAmCLOCxAQYGAKflqQwYAFsEGmGHSADdmsBibMNh92dna0UNFxSkzIT8xQMjfSM9Ax0DU20U1KTDI1KDTWhQgwMesUZxSVFJYlJDHolqRUlDHrJ+bm5qXklDMQDbiBmhLoD5D+QXl4keZi/BKFsAygf5Dd1NHUwzIwkvgKIpbCYBwDi5jiNZAEAAA==
EOF
  chmod +x "$probe"
  "$probe" 2>/dev/null || rc=$?
  rm -f "$probe"
  [[ $rc == 42 ]]
}

mode=${WINE32_MODE:-auto}
if [[ $mode == auto ]]; then
  if kernel_runs_i386; then mode=bookworm; else mode=sid; fi
fi
case $mode in
  bookworm) suite=bookworm packages="wine wine64 wine32:i386 fonts-liberation fonts-wine" ;;
  sid) suite=sid packages="wine wine64 fonts-liberation fonts-wine" ;;
  *) fail "WINE32_MODE must be auto, bookworm or sid" ;;
esac
root="$home/wine32-$mode"
partial="$root.partial"
stamp="$root/.startgrid-wine32"
unavailable="$home/unavailable-$mode"
log="$home/setup-$mode.log"
# What the runner is made of: a runner made otherwise is made again.
recipe="suite=$suite packages=$packages"
apt_options=(-o Acquire::Retries=3 -o APT::Install-Recommends=false)
# Debian unstable's Release file may be past its date on a mirror's copy.
[[ $suite != sid ]] || apt_options+=(-o Acquire::Check-Valid-Until=false)

needs_root() {
  [[ $(id -u) == 0 ]] || skip "the 32-bit Wine runs in a chroot, which needs root (chroot, mounts)"
  "${NAMESPACE[@]}" true 2>/dev/null ||
    skip "this machine gives no private mount and process namespace (unshare), which the chroot's mounts need"
}

ready() {
  [[ -f $stamp ]] && grep -qxF "recipe=$recipe" "$stamp" && [[ -x $root/usr/bin/wine ]]
}

# Mounts the chroot's system folders and the folders of WINE32_BIND into the chroot $1. Only ever called
# inside a private namespace.
mount_into() {
  local t=$1 d b folders=() bound=() wanted
  mount -t proc proc "$t/proc"
  mount --rbind /sys "$t/sys"
  mount --rbind /dev "$t/dev"
  IFS=: read -r -a wanted <<<"${WINE32_BIND:-}"
  for d in "${wanted[@]}"; do
    [[ -z $d ]] || folders+=("$(realpath -e "$d")")
  done
  # Each folder and its view in the chroot are made peers: what a test mounts below the folder later (a
  # small file system, say) shows in the chroot too. Peers in this namespace only: it is private.
  while read -r d; do
    [[ -n $d ]] || continue
    for b in "${bound[@]}"; do [[ $d != "$b"/* ]] || continue 2; done  # inside a folder already shown
    bound+=("$d")
    mkdir -p "$t$d"
    mount --bind "$d" "$d"
    mount --make-shared "$d"
    mount --bind "$d" "$t$d"
  done < <(((${#folders[@]})) && printf '%s\n' "${folders[@]}" | sort -u)
}

# The machine's /proc, where every process shows: inside the set-up's namespace that is the one the
# set-up opened before entering it (its own /proc shows only the namespace's processes).
host_proc=/proc
[[ ${1:-} != build ]] || host_proc=/proc/self/fd/8

# Processes with anything mounted at or below the folder $1, in any namespace ("pid mount-point" lines).
mounts_below() {
  local f pid
  for f in "$host_proc"/[0-9]*/mountinfo; do
    pid=${f#"$host_proc"/}
    awk -v dir="$1" -v pid="${pid%/mountinfo}" \
      '$5 == dir || index($5, dir "/") == 1 { print pid, $5 }' "$f" 2>/dev/null || true
  done | sort -u
}

# Deletes a folder of the runner, never while something is mounted in it.
remove_folder() {
  local mounted
  [[ -e $1 ]] || return 0
  mounted=$(mounts_below "$1")
  if [[ -n $mounted ]]; then
    say "not removing $1 while something is mounted in it (process, mount point):" >&2
    head -n 5 <<<"$mounted" | sed 's/^/    /' >&2
    return 1
  fi
  rm -rf --one-file-system "$1"
}

# The first of the paths (relative to the folder $1) that is an executable file.
first_in() {
  local dir=$1 path
  shift
  for path; do
    if [[ -f $dir/$path && -x $dir/$path ]]; then
      echo "$path"
      return
    fi
  done
}

# Skips, and keeps the reason for the tests that find no runner afterwards.
unavailable() {
  echo "$*" >"$unavailable"
  skip "$*"
}

# The set-up's first part: leaves at once when the runner is ready; else removes what an earlier set-up
# left, and skips when the runner cannot be made here. Then the set-up goes on in a namespace of its own
# (build), holding the lock: whatever it starts and mounts ends with it.
setup() {
  needs_root
  mkdir -p "$home"
  exec 9>"$home/lock"
  if ! flock -n 9; then
    say "waiting until the runner's other users end ..."
    flock -w 3600 9 || fail "the runner in $home was in use for an hour"
  fi
  if ready; then
    say "ready in $root ($(sed -n 's/^version=//p' "$stamp"))"
    exit 0
  fi
  rm -f "$unavailable"
  if [[ -e $root ]]; then
    say "the runner in $root is incomplete or of another recipe: making it again"
    remove_folder "$partial" || fail "what an earlier set-up left in $partial cannot be removed yet"
    mv "$root" "$partial"
  fi
  if [[ -e $partial ]]; then
    say "removing what an earlier set-up left in $partial"
    remove_folder "$partial" || fail "what an earlier set-up left in $partial cannot be removed yet"
  fi
  command -v debootstrap >/dev/null || unavailable "debootstrap is not installed (scripts/setup-deps.sh installs it)"
  local free
  free=$(df -Pm "$home" | awk 'NR == 2 { print $4 }')
  ((free >= NEEDED_MB)) || unavailable "$home has $free MB free; the runner needs about $NEEDED_MB MB"
  wget -q --spider -T 20 -t 2 "$mirror/dists/$suite/Release" 2>/dev/null ||
    unavailable "the first set-up downloads Debian $suite's Wine from $mirror, which cannot be reached"
  exec 8</proc
  exec "${NAMESPACE[@]}" bash "$0" build
}

build() {
  local started=$SECONDS
  say "making the runner in $root: Debian $suite with $packages (log: $log)"
  mkdir -p "$partial"
  if ! debootstrap --variant=minbase --arch=amd64 "$suite" "$partial" "$mirror" >"$log" 2>&1; then
    abandon "debootstrap could not make Debian $suite"
  fi
  local downloaded
  downloaded=$(du -sm "$partial/var/cache/apt/archives" | cut -f1)  # debootstrap's packages
  cp -L /etc/resolv.conf "$partial/etc/resolv.conf"
  printf '#!/bin/sh\nexit 101\n' >"$partial/usr/sbin/policy-rc.d"  # no service starts in the chroot
  chmod +x "$partial/usr/sbin/policy-rc.d"
  local foreign=":"
  [[ $suite != bookworm ]] || foreign="dpkg --add-architecture i386"
  mount_into "$partial"
  if ! chroot "$partial" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive sh -ec "
      $foreign
      apt-get ${apt_options[*]} -q update
      apt-get ${apt_options[*]} -q -y install $packages
      apt-get clean" >>"$log" 2>&1; then
    abandon "the packages could not be installed into the chroot"
  fi
  # The 32-bit side of Windows must be there: i386 DLLs (for sid inside the amd64 package: new WoW64).
  compgen -G "$partial/usr/lib/*/wine/i386-windows/kernel32.dll" >/dev/null ||
    abandon "this Wine has no 32-bit Windows DLLs (i386-windows)"
  local version wine64 wineserver
  version=$(chroot "$partial" dpkg-query -W -f='${Version}' wine)
  wine64=$(first_in "$partial" usr/lib/wine/wine64 usr/lib/x86_64-linux-gnu/wine/wine64 usr/bin/wine)
  wineserver=$(first_in "$partial" usr/lib/wine/wineserver64 usr/lib/wine/wineserver \
    usr/lib/x86_64-linux-gnu/wine/wineserver)
  [[ -n $wine64 && -n $wineserver ]] || abandon "no wine64 loader or no wineserver in the chroot"
  # 32-bit Windows programs must run, not only be there: on some machines they stop at their first
  # instruction (a general protection fault in the new WoW64's ntdll.so), and then the tests of the i686
  # programs are skipped, saying why, instead of failing on the machine.
  local ran=0
  chroot "$partial" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp WINEPREFIX=/tmp/wine32-probe WINEDEBUG=-all \
    timeout 300 /usr/bin/wine 'C:\windows\syswow64\cmd.exe' /c exit 7 >>"$log" 2>&1 || ran=$?
  chroot "$partial" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp WINEPREFIX=/tmp/wine32-probe \
    "/$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$partial/tmp/wine32-probe"
  umount -R "$partial/proc" "$partial/sys" "$partial/dev"
  if ((ran != 7)); then
    remove_folder "$partial" || say "the next set-up removes $partial" >&2
    unavailable "32-bit Windows programs do not run under Debian $suite's Wine on this machine: its own 32-bit" \
      "cmd.exe ended with status $ran instead of 7 (log: $log)"
  fi
  # apt's downloads as it tells them ("Fetched 277 MB in 2s"), and debootstrap's.
  downloaded=$(grep -o 'Fetched [0-9.,]* [kMG]B' "$log" | tr -d , |
    awk -v mb="$downloaded" '{ mb += $2 / ($3 == "kB" ? 1000 : $3 == "GB" ? 0.001 : 1) } END { printf "%d", mb }')
  # wine runs a program; wine64 makes the prefix (a 64-bit one, as most players' Windows is).
  printf 'recipe=%s\nversion=%s %s\nwine=/usr/bin/wine\nwine64=/%s\nwineserver=/%s\n' "$recipe" "$mode" \
    "$version" "$wine64" "$wineserver" >"$partial/.startgrid-wine32"
  mv "$partial" "$root"
  say "ready in $root: Debian $suite, Wine $version; $downloaded MB downloaded, $(du -sm "$root" | cut -f1) MB on" \
    "disk, made in $((SECONDS - started)) s (log: $log)"
}

# Ends a set-up that failed half-way: what it made goes once nothing is mounted in it.
abandon() {
  tail -n 15 "$log" >&2
  umount -R "$partial/proc" "$partial/sys" "$partial/dev" 2>/dev/null || true
  remove_folder "$partial" || say "the next set-up removes $partial" >&2
  fail "$*"
}

case ${1:-} in
  setup) setup ;;
  build) build ;;
  run)
    shift
    (($#)) || fail "run needs a command"
    needs_root
    mkdir -p "$home"
    # Shared with other runs: a set-up waits until they end, and a run until a set-up ends.
    exec 9>"$home/lock"
    flock -s -w 3600 9 || fail "a set-up of the runner in $home held it for an hour"
    if ! ready; then
      [[ ! -f $unavailable ]] || skip "$(cat "$unavailable")"
      skip "the 32-bit Wine is not set up in $root: 'bash tests/wine/wine32.sh setup' makes it (scripts/test.sh does)"
    fi
    export WINE32_ROOT=$root
    exec "${NAMESPACE[@]}" bash "$0" run-in-namespace "$@"
    ;;
  run-in-namespace)
    shift
    mount_into "$WINE32_ROOT"
    set +e
    "$@"
    exit $?
    ;;
  status)
    if [[ $(id -u) != 0 ]]; then
      say "not usable: the 32-bit Wine runs in a chroot, which needs root (chroot, mounts)"
    elif ready; then
      say "ready in $root ($(sed -n 's/^version=//p' "$stamp"))"
    elif [[ -f $unavailable ]]; then
      say "not set up in $root: $(cat "$unavailable")"
    else
      say "not set up in $root"
    fi
    echo "root=$root"
    echo "recipe=$recipe"
    [[ $(id -u) == 0 ]] && ready
    ;;
  remove)
    needs_root
    exec 9>"$home/lock"
    flock -w 3600 9 || fail "the runner is in use"
    remove_folder "$partial"
    remove_folder "$root"
    rm -f "$unavailable" "$log"
    say "removed $root"
    ;;
  *)
    sed -n '2,12p' "$0"
    exit 2
    ;;
esac
