#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (as root), or says what to install.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
          g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64
          binutils-mingw-w64-x86-64 sox alsa-utils zip libexpat1-dev
          libopenal-dev libsdl2-dev libspeexdsp-dev libsoxr-dev)
# wine runs the 32-bit prefix through wine32, wine64 the 64-bit one.
wine_packages=(wine wine32:i386 wine64)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
need_wine=0
if [ "${KZO_WITH_WINE:-1}" = 1 ]; then
  for p in "${wine_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || { missing+=("$p"); need_wine=1; }
  done
fi

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  [ $need_wine = 1 ] && echo "Wine needs the i386 architecture first: dpkg --add-architecture i386 && apt-get update" >&2
  echo "Install them as root: apt-get install -y ${missing[*]}" >&2
  exit 1
fi

if [ $need_wine = 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
