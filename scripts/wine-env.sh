#!/usr/bin/env bash
# A private, quiet Wine environment inside the build folder, and a bounded way to run programs in it.
#
# Source it (functions kzo_wine_*), or run it:
#   scripts/wine-env.sh prepare                    create the prefix once (reused afterwards)
#   scripts/wine-env.sh run SECONDS PROGRAM ARGS   run a Windows program with a timeout
#   scripts/wine-env.sh shell                      print the exports, for a shell to eval
#
# Everything lives under KZO_WINE_ROOT (default build/wine): the 32-bit prefix, HOME with its ALSA
# configuration, TMPDIR, XDG_RUNTIME_DIR, and the native helper programs. KZO_WINE_ARCH=win64
# makes it a 64-bit prefix instead (default root build/wine64), run by Wine's 64-bit loader.
#
# Sound: Wine's DirectSound plays into ALSA's default device, a `plug` to 16-bit stereo 48 kHz in
# front of a `file` device. The file comes from KZO_WINE_CAPTURE at the time the device opens:
#   unset                  the mix is thrown away
#   a path                 the mix is written there as raw samples (Wine runs faster than real time)
#   kzo_wine_paced PATH    the same through the pacing reader, so the mix plays in real time

KZO_REPO_ROOT=${KZO_REPO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
KZO_WINE_ARCH=${KZO_WINE_ARCH:-win32}
if [ "$KZO_WINE_ARCH" = win64 ]; then
  KZO_WINE_ROOT=${KZO_WINE_ROOT:-$KZO_REPO_ROOT/build/wine64}
  # Debian's "wine" runs the 32-bit loader whenever it is installed; a 64-bit prefix needs wine64.
  KZO_WINE_LOADER=${KZO_WINE_LOADER:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
else
  KZO_WINE_ROOT=${KZO_WINE_ROOT:-$KZO_REPO_ROOT/build/wine}
  KZO_WINE_LOADER=${KZO_WINE_LOADER:-wine}
fi
KZO_WINE_PREFIX=$KZO_WINE_ROOT/prefix
KZO_WINE_HOME=$KZO_WINE_ROOT/home
KZO_WINE_BIN=$KZO_WINE_ROOT/bin
# The ALSA file device's rate in bytes: 48000 frames of two 16-bit samples.
KZO_WINE_BYTES_PER_SECOND=192000

# Exports the environment every Wine run of the suite uses.
kzo_wine_env() {
  mkdir -p "$KZO_WINE_HOME" "$KZO_WINE_ROOT/tmp" "$KZO_WINE_ROOT/run" "$KZO_WINE_BIN"
  chmod 700 "$KZO_WINE_ROOT/run"
  export WINEPREFIX=$KZO_WINE_PREFIX
  export WINEARCH=$KZO_WINE_ARCH
  export WINEDEBUG=${KZO_WINE_DEBUG:--all}
  # No Mono or Gecko installer prompts, no desktop menu entries.
  # KZO_WINE_OVERRIDES: more, for one run (e.g. "xmllite=d" to take a system DLL away).
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${KZO_WINE_OVERRIDES:+;$KZO_WINE_OVERRIDES}"
  export HOME=$KZO_WINE_HOME
  export TMPDIR=$KZO_WINE_ROOT/tmp
  export XDG_RUNTIME_DIR=$KZO_WINE_ROOT/run
  export XDG_CONFIG_HOME=$KZO_WINE_HOME/.config
  export XDG_DATA_HOME=$KZO_WINE_HOME/.local/share
  export XDG_CACHE_HOME=$KZO_WINE_HOME/.cache
  unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER PULSE_RUNTIME_PATH ALSA_CONFIG_PATH
  kzo_wine_write_asoundrc
}

kzo_wine_write_asoundrc() {
  cat >"$KZO_WINE_HOME/.asoundrc.new" <<'EOF'
# Wine's DirectSound plays here: converted to 16-bit stereo 48 kHz, then written to a file.
pcm.!default {
  type plug
  slave {
    pcm "kzo_capture"
    format S16_LE
    rate 48000
    channels 2
  }
}
pcm.kzo_capture {
  type file
  slave.pcm "null"
  file {
    @func getenv
    vars [ KZO_WINE_CAPTURE ]
    default "/dev/null"
  }
  format "raw"
}
EOF
  mv -f "$KZO_WINE_HOME/.asoundrc.new" "$KZO_WINE_HOME/.asoundrc"
}

# The value of KZO_WINE_CAPTURE that writes the mix to PATH in real time.
kzo_wine_paced() {
  kzo_wine_build_pace_reader || return 1
  printf '|%s %s %s' "$KZO_WINE_BIN/pace_reader" "$1" "$KZO_WINE_BYTES_PER_SECOND"
}

kzo_wine_build_pace_reader() {
  local src=$KZO_REPO_ROOT/tests/wine/pace_reader.c out=$KZO_WINE_BIN/pace_reader
  mkdir -p "$KZO_WINE_BIN"
  if [ ! -x "$out" ] || [ "$src" -nt "$out" ]; then
    cc -O2 -Wall -Wextra -Werror -o "$out.new" "$src" && mv -f "$out.new" "$out"
  fi
}

# Creates the prefix once: 32-bit (or 64-bit), null graphics driver, ALSA audio. Later calls reuse it.
kzo_wine_prepare() {
  kzo_wine_env
  local stamp=$KZO_WINE_PREFIX/.kzo-ready
  [ -f "$stamp" ] && return 0
  command -v "$KZO_WINE_LOADER" >/dev/null ||
    { echo "$KZO_WINE_LOADER is not installed (scripts/setup-deps.sh installs it)" >&2; return 1; }
  (
    exec 9>"$KZO_WINE_ROOT/prefix.lock"
    flock -w 300 9 || { echo "wine prefix: lock busy" >&2; exit 1; }
    [ -f "$stamp" ] && exit 0
    rm -rf "$KZO_WINE_PREFIX"
    echo "wine: creating the prefix in $KZO_WINE_PREFIX" >&2
    timeout -k 10 240 "$KZO_WINE_LOADER" wineboot -i >/dev/null 2>&1 || { echo "wine prefix: wineboot failed" >&2; exit 1; }
    timeout -k 10 60 "$KZO_WINE_LOADER" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f >/dev/null 2>&1 &&
      timeout -k 10 60 "$KZO_WINE_LOADER" reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d alsa /f >/dev/null 2>&1 ||
      { echo "wine prefix: registry settings failed" >&2; exit 1; }
    # The driver settings apply once the server has restarted.
    timeout -k 10 60 wineserver -w || { echo "wine prefix: server did not stop" >&2; exit 1; }
    touch "$stamp"
  )
}

# The shared facts (the SimConnect assembly's identity), generated from cmake/kzo_facts.cmake by
# configuring any preset.
kzo_facts=
for kzo_preset in "$KZO_WINE_ARCH" native win32 win64; do
  if [ -f "$KZO_REPO_ROOT/build/$kzo_preset/generated/kzo_facts.sh" ]; then
    kzo_facts=$KZO_REPO_ROOT/build/$kzo_preset/generated/kzo_facts.sh
    break
  fi
done
if [ -z "$kzo_facts" ]; then
  echo "wine: no build/<preset>/generated/kzo_facts.sh; run cmake --preset native (or win32) first" >&2
  return 1 2>/dev/null || exit 1
fi
source "$kzo_facts"
unset kzo_facts kzo_preset

# kzo_wine_install_simconnect DLL [VERSION [TOKEN]]: installs DLL into the prefix as the side-by-side
# assembly KZO_SIMCONNECT_NAME (default identity: the one the module's manifest names), replacing
# any stand-in installed before.
kzo_wine_install_simconnect() {
  local dll=$1 version=${2:-$KZO_SIMCONNECT_VERSION} token=${3:-$KZO_SIMCONNECT_TOKEN}
  [ -f "$dll" ] || { echo "wine: no stand-in library $dll" >&2; return 1; }
  kzo_wine_remove_simconnect
  local sxs=$KZO_WINE_PREFIX/drive_c/windows/winsxs
  local id=${KZO_SIMCONNECT_ARCH}_${KZO_SIMCONNECT_NAME_LOWER}_${token}_${version}_none_kzo
  mkdir -p "$sxs/manifests" "$sxs/$id"
  cp "$dll" "$sxs/$id/SimConnect.dll"
  cat >"$sxs/manifests/$id.manifest" <<EOF2
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="$KZO_SIMCONNECT_TYPE" name="$KZO_SIMCONNECT_NAME" version="$version" processorArchitecture="$KZO_SIMCONNECT_ARCH" publicKeyToken="$token"/>
  <file name="SimConnect.dll"/>
</assembly>
EOF2
}

kzo_wine_remove_simconnect() {
  local id=${KZO_SIMCONNECT_ARCH}_${KZO_SIMCONNECT_NAME_LOWER}
  rm -rf "$KZO_WINE_PREFIX"/drive_c/windows/winsxs/"$id"_*_none_kzo \
    "$KZO_WINE_PREFIX"/drive_c/windows/winsxs/manifests/"$id"_*_none_kzo.manifest
}

# Keeps one server running for a series of runs (started by us, stopped by kzo_wine_stop).
kzo_wine_start_server() {
  kzo_wine_env
  wineserver -p 60 >/dev/null 2>&1 || true
}

kzo_wine_stop() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  timeout -k 5 20 wineserver -k >/dev/null 2>&1 || true
  timeout -k 5 20 wineserver -w >/dev/null 2>&1 || true
}

# kzo_wine_run SECONDS PROGRAM ARGS...: runs a Windows program in the prefix; its exit code, or 124
# when it ran out of time (the prefix's server is then stopped, so nothing is left running).
kzo_wine_run() {
  local seconds=$1
  shift
  kzo_wine_env
  local rc=0
  timeout -k 5 "$seconds" "$KZO_WINE_LOADER" "$@" || rc=$?
  if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
    echo "wine: '$*' did not finish within ${seconds}s" >&2
    kzo_wine_stop
    rc=124
  fi
  return "$rc"
}

# Converts a path to the form Windows programs in the prefix see (Z: maps /).
kzo_wine_path() {
  local p
  p=$(realpath -m "$1")
  printf 'Z:%s' "${p//\//\\}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case "${1:-}" in
    prepare) kzo_wine_prepare ;;
    run) shift; kzo_wine_prepare; kzo_wine_run "$@" ;;
    shell)
      kzo_wine_env
      for v in WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES HOME TMPDIR XDG_RUNTIME_DIR XDG_CONFIG_HOME \
               XDG_DATA_HOME XDG_CACHE_HOME; do
        printf 'export %s=%q\n' "$v" "${!v}"
      done
      echo "unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER PULSE_RUNTIME_PATH ALSA_CONFIG_PATH"
      ;;
    *) echo "usage: $0 prepare | run SECONDS PROGRAM [ARGS...] | shell" >&2; exit 2 ;;
  esac
fi
