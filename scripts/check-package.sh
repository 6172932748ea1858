#!/usr/bin/env bash
# Checks a Debian package of Orvane the safe way, on any machine: its
# dependencies are runtime packages only (no -dev package) and all known to
# apt, and the files it holds, extracted with dpkg-deb, give a working client
# and library. Installing it for real with `apt-get install ./PACKAGE.deb`
# changes the machine, so that part runs only when asked (ORVANE_APT_INSTALL=1)
# or in CI as root, and removes the package again afterwards.
# Usage: check-package.sh PACKAGE.deb
set -euo pipefail
deb=$(readlink -f "$1")
fail() { echo "check-package: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

depends=$(dpkg-deb -f "$deb" Depends)
echo "check-package: Depends: $depends"
for needed in libpng libspng libdeflate libturbojpeg libfreetype libfontconfig libcurl fonts-liberation2; do
  grep -q "$needed" <<<"$depends" || fail "no dependency on $needed"
done
! grep -q -- '-dev' <<<"$depends" || fail "a -dev package among the dependencies"
for package in $(tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/|.*//; s/ //g'); do
  apt-cache show "$package" >/dev/null 2>&1 || dpkg-query -W "$package" >/dev/null 2>&1 ||
    fail "dependency $package is not a known package"
done

dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/orvane usr/include/orvane/c_api.h usr/share/man/man1/orvane.1 usr/lib/python3/dist-packages/orvane/__init__.py; do
  [ -e "$work/root/$f" ] || fail "the package lacks /$f"
done
library=$(find "$work/root" -name liborvane.so.3 | head -1)
[ -n "$library" ] || fail "the package lacks liborvane.so.3"
"$work/root/usr/bin/orvane" --version | grep -q '^orvane ' || fail "the packaged client does not run"
# A 2 x 1 BMP, one red and one blue pixel, for the client to animate.
python3 -c 'import struct, sys
pixels = bytes([0, 0, 255, 255, 0, 0, 0, 0])
header = struct.pack("<2sIHHIIiiHHIIiiII", b"BM", 54 + len(pixels), 0, 0, 54, 40, 2, 1, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(header + pixels)' "$work/two.bmp"
"$work/root/usr/bin/orvane" make -d 20 -o "$work/anim.gif" "$work/two.bmp" "$work/two.bmp" ||
  fail "the packaged client cannot make a GIF"
"$work/root/usr/bin/orvane" info "$work/anim.gif" | grep -q '2 frames' || fail "orvane info on the packaged client"

if [ "${ORVANE_APT_INSTALL:-}" = 1 ] || { [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; }; then
  DEBIAN_FRONTEND=noninteractive apt-get install -o DPkg::Lock::Timeout=600 -y -qq "$deb" >/dev/null ||
    fail "apt-get install $deb"
  trap 'DEBIAN_FRONTEND=noninteractive apt-get remove -o DPkg::Lock::Timeout=600 -y -qq orvane >/dev/null || true; rm -rf "$work"' EXIT
  /usr/bin/orvane --version | grep -q '^orvane ' || fail "the installed orvane does not run"
  /usr/bin/orvane make -o "$work/installed.gif" "$work/two.bmp" && /usr/bin/orvane info "$work/installed.gif" |
    grep -q '1 frame' || fail "the installed orvane cannot make a GIF"
  man -w orvane >/dev/null 2>&1 || [ -e /usr/share/man/man1/orvane.1 ] || fail "no manual page installed"
  echo "check-package: installed with apt-get, used, removed"
fi
echo "check-package: $deb is fine"
