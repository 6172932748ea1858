# The two commands of the README, and a few for developers.
#   make run    install dependencies, build Release, run the demo through the client
#   make test   install dependencies, build Debug with ASan and UBSan, run every test
.PHONY: run test bench fuzz deps configure-release release debug clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
DEBUG_DIR := build/debug
FUZZ_DIR := build/fuzz

deps:
	@bash scripts/install-deps.sh

configure-release: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF >/dev/null

release: configure-release
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

debug: deps
	@cmake -S . -B $(DEBUG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=OFF >/dev/null
	@cmake --build $(DEBUG_DIR) -j $(JOBS)

# Only what the demo needs, so a first run does not wait for the benchmarks.
# The library is named by its file: the client program is called `orvane` too.
run: configure-release
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target liborvane.so orvane_tool
	@bash scripts/run-demo.sh $(RELEASE_DIR)

test: debug
	@cd $(DEBUG_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

bench: release
	@bash scripts/run-bench.sh $(RELEASE_DIR)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@bash scripts/run-fuzz.sh $(FUZZ_DIR) $${FUZZ_SECONDS:-60}

clean:
	rm -rf build
