# The 32-bit flavour (libOrvaneLib.so): the machine's own compiler with -m32,
# against Debian's i386 multiarch packages (scripts/install-deps.sh installs
# them). Floating point goes through SSE2 as on x86-64, not through the x87
# unit with its 80-bit intermediates, so both builds compute the same results.
# File sizes and offsets are 64-bit as on x86-64, so files past 2 GiB are
# measured and refused like anywhere else instead of failing to be opened.
set(ORVANE_I386_FLAGS "-m32 -msse2 -mfpmath=sse -D_FILE_OFFSET_BITS=64")
set(CMAKE_C_FLAGS_INIT "${ORVANE_I386_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${ORVANE_I386_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# Libraries and pkg-config files of the 32-bit packages only: a 64-bit one
# found by mistake would fail only at link time, far from the cause.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
