#!/usr/bin/env bash
# The main job: sets up a fresh Debian machine, builds the Windows programs and starts the startgrid wizard
# under Wine. It uses the Wine prefix in WINEPREFIX (default ~/.wine) when the game's save folder is there;
# otherwise it offers a scratch prefix with an empty save folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-deps.sh"
bash "$root/scripts/build.sh" win64

export PATH="$PATH:/usr/lib/wine"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
user=${USER:-$(id -un)}

# The wizard finds the save folder under any user of the prefix (a Proton prefix's is steamuser's), never Public.
has_save_folder() {  # prefix
  local u
  for u in "$1"/drive_c/users/*; do
    [ "${u##*/}" != Public ] || continue
    [ -e "$u/AppData/Local/NFS Underground 2" ] || [ -e "$u/AppData/Roaming/NFS Underground 2" ] ||
      [ -e "$u/Lokale Einstellungen/Anwendungsdaten/NFS Underground 2" ] ||
      [ -e "$u/Local Settings/Application Data/NFS Underground 2" ] && return 0
  done
  return 1
}

prefix=${WINEPREFIX:-$HOME/.wine}
if ! has_save_folder "$prefix"; then
  scratch="$root/build/scratch-prefix"
  echo "The game's save folder (NFS Underground 2) was not found in the Wine prefix $prefix."
  answer=y
  if [ -t 0 ]; then
    read -r -p "Use a scratch Wine prefix with an empty save folder ($scratch)? [Y/n] " answer || answer=y
  fi
  case "${answer:-y}" in
    [nN]*) echo "Nothing started."; exit 1 ;;
  esac
  prefix=$scratch
  if [ ! -e "$prefix/.initialised" ]; then
    echo "Creating the scratch prefix (takes about 20 s)..."
    mkdir -p "$prefix"
    WINEPREFIX="$prefix" wine64 wineboot --init >/dev/null 2>&1
    WINEPREFIX="$prefix" wineserver -w
    touch "$prefix/.initialised"
  fi
  mkdir -p "$prefix/drive_c/users/$user/AppData/Local/NFS Underground 2"
fi
export WINEPREFIX=$prefix
echo "Wine prefix: $WINEPREFIX"

xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  # No screen: run on a virtual one so the program still works (useful over ssh with x11vnc, for instance).
  exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
  xvfb_pid=$!
  read -r number <&3
  export DISPLAY=":$number"
  echo "No DISPLAY set: running on the virtual screen $DISPLAY (Xvfb pid $xvfb_pid)."
fi
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

exe=$(find "$root/build/win64" -name startgrid.exe -print -quit)
if [ -n "$exe" ]; then
  echo "Starting $exe"
  wine64 "$exe"
else
  cli=$(find "$root/build/win64" -name startgrid-cli.exe -print -quit)
  echo "The wizard is not built yet; the command-line front end: $cli --help"
  wine64 "$cli" --help
fi
