#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a new user
# would: the files in place, a C program built with pkg-config, a C++ program
# built with find_package(Orvane), the client, its manual page and the
# Python package, each from the installed copy only.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR CC CXX SANITIZER_FLAGS
set -euo pipefail
build=$1 source=$2 cc=$3 cxx=$4 flags=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'liborvane.so.3' | head -1)")
[ -n "$libdir" ] && [ -e "$libdir/liborvane.so" ] || fail "no liborvane.so.3 with its link"
[ "$(readelf -d "$libdir/liborvane.so.3" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')" = liborvane.so.3 ] || fail "soname"
for f in include/orvane/c_api.h include/orvane/export.h bin/orvane share/man/man1/orvane.1; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
grep -q '^\.TH ORVANE' "$prefix/share/man/man1/orvane.1" || fail "orvane.1 is not a manual page"
grep -q 'orvane make' "$prefix/share/man/man1/orvane.1" || fail "the manual page lacks the commands"
"$prefix/bin/orvane" --version | grep -q '^orvane 3\.' || fail "orvane --version"
export LD_LIBRARY_PATH="$libdir"

# C, through pkg-config.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046,SC2086
"$cc" $flags -Wall -Wextra -Werror -o "$work/make_gif" "$source/examples/c/make_gif.c" $(pkg-config --cflags --libs orvane)
"$work/make_gif" "$work/two.gif" | grep -q '2 frames' || fail "the C example"

# C++, through the CMake package.
cmake -S "$source/examples/cpp" -B "$work/cpp" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="$flags -Wall -Wextra -Werror" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cpp" >/dev/null || fail "building the C++ example"
out=$("$work/cpp/frame_count" "$work/two.gif") && grep -q "2 frames" <<<"$out" || fail "the C++ example: $out"

# Python, with its library from the prefix.
package=$(dirname "$(find "$prefix" -path '*/orvane/__init__.py' | head -1)")
[ -e "$package/__init__.pyi" ] && [ -e "$package/py.typed" ] || fail "no type stubs"
PYTHONPATH="$(dirname "$package")" LD_PRELOAD="${PYTHON_PRELOAD:-}" ASAN_OPTIONS=detect_leaks=0 /usr/bin/python3 - "$prefix" "$work/two.gif" <<'PY' || fail "the Python package"
import sys
import orvane
prefix, gif = sys.argv[1], sys.argv[2]
assert orvane.__file__.startswith(prefix), orvane.__file__
assert orvane._lib()._name.startswith(prefix), orvane._lib()._name
g = orvane.Gif()
g.ReadStream(open(gif, "rb").read())
assert g.FrameCount == 2
PY
echo "install test: $prefix used by C, C++, the client and Python"
