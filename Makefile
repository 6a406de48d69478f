# Entry points for people; CMake and Ninja do the building.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
BUILD := build
RUN_BUILD := build-run
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
BENCH_BUILD := build-bench
WEB_BUILD := build-web
# Debian's emscripten runs on the first node on PATH; these are the modules it needs.
EMSCRIPTEN_NODE_PATH := /usr/share/nodejs
FUZZ_SECONDS ?= 20
GAME ?= games/1.GAM

.PHONY: all setup setup-tests build programs viewer run test test-plain test-asan fuzz test-web web bench install uninstall package clean

all: build

setup:
	@scripts/setup

# The tests also read our PGN back with chess.js, from npm.
setup-tests:
	@scripts/setup --tests

# Optimised as a release is, without debug information: it doubles the compile time, and the
# ASan build (Debug) is the one to debug a failure in.
$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
	  "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The programs and the data they read, nothing else: no tests, no test tools.
programs: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target vx_programs

# make run's own build, apart from the tests' one so that neither rebuilds the other: the viewer
# alone, no tests, each library compiled in a few large units (CMake's unity build), optimised
# only as far as -Og (a fifth less compile time than -O1; the last game of a 30,000-game file
# opens in 0.06 s instead of the release build's 0.05 s). All of it is compiler time spent
# before the window opens.
$(RUN_BUILD)/build.ninja:
	cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-Og -DNDEBUG" \
	  -DVX_TESTS=OFF -DVX_VIEWER_ONLY=ON -DCMAKE_UNITY_BUILD=ON

# The viewer and its data alone: the other programs are not needed to open a game.
viewer: setup $(RUN_BUILD)/build.ninja
	cmake --build $(RUN_BUILD) -j $(JOBS) --target vx_viewer

run: viewer
	$(RUN_BUILD)/bin/vxreader $(GAME)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_WERROR=ON

# Our tests build with warnings as errors; a plain configure leaves them warnings.
test-plain: setup-tests $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DVX_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: setup-tests $(ASAN_BUILD)/build.ninja
	cmake -S . -B $(ASAN_BUILD) -DVX_WERROR=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVX_FUZZ=ON -DVX_SANITIZE=ON -DVX_TESTS=OFF -DVX_WERROR=ON

fuzz: setup-tests $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The viewer in a web page (build-web/index.html, vxreader.js, vxreader.wasm). Its font and
# piece pictures come from the native build's generators.
$(WEB_BUILD)/build.ninja:
	NODE_PATH=$(EMSCRIPTEN_NODE_PATH) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=MinSizeRel -DVX_HOST_BUILD=$(abspath $(BUILD))

web: build
	@scripts/setup web || command -v emcc >/dev/null
	@$(MAKE) --no-print-directory $(WEB_BUILD)/build.ninja
	NODE_PATH=$(EMSCRIPTEN_NODE_PATH) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page in headless Chromium against the headless display; skipped (status 77 from the
# test, or no Emscripten) where the browser or its tools can't be had.
test-web: build
	@scripts/setup web || echo "test-web: could not install the web tools"
	@if command -v emcc >/dev/null && command -v wasm-opt >/dev/null; then \
	  $(MAKE) --no-print-directory web && \
	  { node web/browser-test.js $(WEB_BUILD) $(BUILD)/bin/vxreader . ; status=$$?; \
	    if [ $$status -eq 77 ]; then echo "test-web: skipped"; elif [ $$status -ne 0 ]; then exit $$status; fi; }; \
	else echo "test-web: skipped (no emscripten)"; fi


# All four (plain, ASan + UBSan, fuzzers, the page in a browser), ending with one line `N passed, N failed` over them.
test: setup-tests
	@scripts/run-tests $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(JOBS) $(FUZZ_SECONDS)

$(BENCH_BUILD)/build.ninja:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_BENCH=ON -DVX_TESTS=OFF

bench: setup $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bin/vx_bench

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what the last install from this build put in place (same DESTDIR, if one was used).
uninstall:
	cmake --build $(BUILD) --target uninstall

# The Debian package, in $(BUILD): vxreader_VERSION_ARCH.deb.
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WEB_BUILD)
