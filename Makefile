# The two commands of the README, and a few for developers.
#   make run    install dependencies, build Release, run the demo through the client
#   make test   install dependencies, build Debug with ASan and UBSan, run every test,
#               compile for Windows (`make windows-check`), then build and test the
#               32-bit flavour (`make test32`) and compare its results with the 64-bit ones
.PHONY: run test test32 debug32 bench fuzz deps deps-build deps-test deps-bench deps-fuzz configure-release release debug windows-check clean install package serve

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
DEBUG_DIR := build/debug
# The 32-bit flavour, built beside the 64-bit one and compared with it.
DEBUG32_DIR := build/debug-i386
FUZZ_DIR := build/fuzz
WINDOWS_ARCHES := x86_64 i686

# Each command installs only the package groups it needs.
deps:
	@bash scripts/install-deps.sh

deps-build:
	@bash scripts/install-deps.sh build

deps-test:
	@bash scripts/install-deps.sh build test

deps-bench:
	@bash scripts/install-deps.sh build bench serve

deps-fuzz:
	@bash scripts/install-deps.sh build fuzz

configure-release: deps-build
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF >/dev/null

release: configure-release
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

debug: deps-test
	@cmake -S . -B $(DEBUG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF >/dev/null
	@cmake --build $(DEBUG_DIR) -j $(JOBS)

# Only what the demo needs, so a first run does not wait for the benchmarks.
# The library is named by its file: the client program is called `orvane` too.
# The build's lines go to a log; a short summary, or the log's end on failure.
run: configure-release
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target liborvane.so orvane_tool > $(RELEASE_DIR)/build.log 2>&1 \
		|| { tail -30 $(RELEASE_DIR)/build.log; echo "build failed: whole log in $(RELEASE_DIR)/build.log"; exit 1; }
	@echo "build: Release, $$(grep -c '^\[' $(RELEASE_DIR)/build.log) steps run;" \
		"library $(RELEASE_DIR)/$$(readlink $(RELEASE_DIR)/liborvane.so.3), client $(RELEASE_DIR)/orvane;" \
		"log $(RELEASE_DIR)/build.log"
	@bash scripts/run-demo.sh $(RELEASE_DIR)

test: debug windows-check
	@cd $(DEBUG_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test32

# Everything but the POSIX edge compiled for 64- and 32-bit Windows with mingw-w64,
# plainly and with <windows.h> force-included; nothing is linked or run.
windows-check:
	@bash scripts/install-deps.sh build windows
	@for arch in $(WINDOWS_ARCHES); do \
	  cmake -S . -B build/windows-$$arch -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$$arch.cmake >/dev/null && \
	  cmake --build build/windows-$$arch -j $(JOBS) || exit 1; \
	done

bench: deps-bench release
	@bash scripts/run-bench.sh $(RELEASE_DIR)

fuzz: deps-fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@bash scripts/run-fuzz.sh $(FUZZ_DIR) $${FUZZ_SECONDS:-60}

# Installs the Release build: the library, header, client, manual page,
# Python package, pkg-config file and CMake package, under PREFIX.
PREFIX ?= /usr/local
install: release
	@cmake --install $(RELEASE_DIR) --prefix $(PREFIX)

# The Debian package, built for /usr and checked (scripts/check-package.sh).
PACKAGE_DIR := build/package
package: deps-build
	@cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >/dev/null
	@cmake --build $(PACKAGE_DIR) -j $(JOBS)
	@cd $(PACKAGE_DIR) && cpack -G DEB >/dev/null
	@bash scripts/check-package.sh $(PACKAGE_DIR)/package/*.deb
	@echo "package: $$(ls $(PACKAGE_DIR)/package/*.deb)"

# The example web page on http://127.0.0.1:$(PORT)/ under gunicorn (two workers).
PORT ?= 8000
serve: configure-release
	@bash scripts/install-deps.sh serve
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target liborvane.so
	@echo "serve: http://127.0.0.1:$(PORT)/ (Ctrl-C stops it)"
	@ORVANE_LIBRARY="$(CURDIR)/$(RELEASE_DIR)/liborvane.so" PYTHONPATH="$(CURDIR)/bindings/python" PORT=$(PORT) \
		gunicorn -c examples/web/gunicorn.conf.py --chdir examples/web orvane_web:application

clean:
	rm -rf build

# The 32-bit flavour (libOrvaneLib.so): built with -m32 against Debian's i386
# packages and tested with the sanitizers; `make test` runs it after the 64-bit
# tests, whose results its flavour comparison reads.
debug32:
	@bash scripts/install-deps.sh build test i386
	@cmake -S . -B $(DEBUG32_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i386-toolchain.cmake \
		-DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF \
		-DORVANE_PEER_BINARY_DIR=$(abspath $(DEBUG_DIR)) >/dev/null
	@cmake --build $(DEBUG32_DIR) -j $(JOBS)

test32: debug32
	@cd $(DEBUG32_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)
