#!/usr/bin/env bash
# Installs the Debian packages a make command needs, by group:
#   build  compiling, running the demo and the client, installing, packaging
#   test   the peers, pytest, the web page's server and browser
#   bench  Google Benchmark and the peers the benchmarks compare against
#   serve  the WSGI server for the web page example
#   fuzz   clang's libFuzzer and sanitizer runtimes
#   windows  mingw-w64, for compiling the Windows check
# Usage: install-deps.sh [GROUP...]   (no group: all of them)
# Quick when everything is present: it asks dpkg first and only calls apt-get
# (with a single `apt-get update`) when something is missing.
set -euo pipefail

declare -A groups
groups[build]="g++ cmake ninja-build make pkg-config
  libpng-dev libspng-dev libdeflate-dev libturbojpeg0-dev libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  libcurl4-openssl-dev python3 help2man dpkg-dev file"
# Independent GIF and picture peers (giflib, Pillow, gifsicle, ImageMagick)
# are used only as test oracles and benchmark baselines.
groups[test]="googletest libgtest-dev libgmock-dev
  python3-pil python3-pytest python3-build python3-setuptools python3-wheel python3-venv python3-pip
  libgif-dev gifsicle imagemagick gunicorn chromium
  openssl"  # certificates for the HTTPS test server, made at test time
groups[bench]="libbenchmark-dev libgif-dev python3-pil gunicorn"
groups[serve]="gunicorn"
groups[fuzz]="clang libclang-rt-14-dev"
# mingw-w64 for `make windows-check` (the posix-threads flavour has std::mutex).
groups[windows]="g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix"
# The 32-bit flavour (`make test32`): the compiler's -m32 runtimes, sanitizers
# included, and the i386 development packages of what the build links.
groups[i386]="g++-multilib libpng-dev:i386 libspng-dev:i386 libdeflate-dev:i386 libturbojpeg0-dev:i386 libfreetype-dev:i386
  libfontconfig-dev:i386 libcurl4-openssl-dev:i386 libgtest-dev:i386 libgmock-dev:i386 libgif-dev:i386"

wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=(build test bench serve fuzz windows)
packages=()
for g in "${wanted[@]}"; do
  if [ -z "${groups[$g]+set}" ]; then
    echo "install-deps: unknown group '$g' (build, test, bench, serve, fuzz, windows, i386)" >&2
    exit 2
  fi
  read -r -a list <<<"$(echo ${groups[$g]})"
  packages+=("${list[@]}")
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# The i386 packages come from Debian's multiarch archive, which dpkg has to be
# told about once; the package list is then updated below.
if [[ " ${wanted[*]} " == *" i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "install-deps: adding the i386 architecture"
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "${missing[@]}"
