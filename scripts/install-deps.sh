#!/usr/bin/env bash
# Installs every Debian package the build, tests and benchmarks need.
# Quick when everything is present: it asks dpkg first and only calls apt-get
# (with a single `apt-get update`) when something is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  libcurl4-openssl-dev
  # Certificates for the HTTPS test server, made at test time.
  openssl
  python3 python3-pil python3-pytest
  # Independent GIF peers, used only as test oracles and benchmark baselines.
  libgif-dev gifsicle imagemagick
  # mingw-w64 for `make windows-check` (the posix-threads flavour has std::mutex).
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  # libFuzzer and the sanitizer runtimes for `make fuzz`.
  clang libclang-rt-14-dev
)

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
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "${missing[@]}"
