# What a person types. Everything builds into build/ (build-san/ with SANITIZE, build-tsan/ with
# SANITIZE=thread, build-release/ for benchmarks, build-fuzz/ for the fuzz targets, build-win/ and
# build-win32/ for the Windows programs, build-web/ for the browser's); `make run`, `make test` and
# the Windows and browser targets install what they need first. The thread-sanitizer build holds
# and runs only the tests that start threads.
SANITIZE ?=
FUZZ_SECONDS ?= 600
MINUTES ?= 60
LISTEN_SECONDS ?= 30
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
BUILD_TARGET :=
TEST_LABEL :=
ifeq ($(SANITIZE),)
BUILD := build
else ifeq ($(SANITIZE),thread)
BUILD := build-tsan
BUILD_TARGET := --target thread_tests
TEST_LABEL := -L threads
else
BUILD := build-san
endif
# PART=players builds and runs only the players' tests and the thread tests (tests/CMakeLists.txt):
# CI runs the address build so, as the whole of it takes longer than CI can give it.
PART ?=
ifeq ($(PART),players)
BUILD_TARGET := --target player_tests
TEST_LABEL := -L 'players|threads'
endif

.PHONY: deps build run test install deb screenshots bench fuzz soak sound-check host-tools \
        windows windows32 test-windows test-windows32 web test-web bench-web clean

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DSANITIZE=$(SANITIZE)
	cmake --build $(BUILD) -j $(JOBS) $(BUILD_TARGET)

run: build
	$(BUILD)/quillmark

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $(TEST_LABEL)

# The README's pictures in docs/, rendered by quilltool; a test fails when they go stale.
screenshots: build
	tools/screenshots.sh $(BUILD)/quilltool docs

# The program, quilltool, the desktop entry, the icon and the manual pages under PREFIX (DESTDIR
# is honoured too).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in build/, its dependencies worked out from the binaries.
deb: build
	cd $(BUILD) && cpack -G DEB

bench: deps
	@tools/install-deps.sh tools/bench-packages.txt
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBENCHMARK_FROM_SOURCE=ON
	cmake --build build-release -j $(JOBS) --target benchmarks quilltool quillmark
	mkdir -p build
	build-release/bench/benchmarks --benchmark_out=build/bench.json --benchmark_out_format=json \
	    --benchmark_counters_tabular=true
	tools/bench-songs.py build-release/quilltool tools/bench-packages.txt
	bench/reader_share.sh build-release/quillmark 800x600
	bench/reader_share.sh build-release/quillmark 1920x1080

# The real program under a random stream of the reader's input for MINUTES, its memory watched.
soak: build
	tests/soak/soak.sh $(BUILD)/quillmark $(MINUTES)

# The program's sound through a private sound server with two busy processes beside it:
# LISTEN_SECONDS of the intro's tune and of song 1, failing on any dropout. Not part of
# `make test`: on a virtual machine whose host takes its processors away for tens of
# milliseconds (the script prints that stolen time), no buffer the intro's stream can feed
# holds, and the figure is the host's, not the program's.
sound-check: build
	tests/e2e/sound_under_load.sh $(BUILD)/quillmark $(LISTEN_SECONDS) 2

# Builds the libFuzzer targets with clang and runs them side by side for FUZZ_SECONDS each.
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	tools/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# The asset tools the Windows builds run on this machine, from the native build in build/, and
# the native quilltool their tests compare the Windows one with.
host-tools: deps
	cmake -S . -B build -DSANITIZE=
	cmake --build build -j $(JOBS) --target scenegen pagec artgen tunescore xmwrite quilltool

# The Windows programs, cross-built with mingw-w64 into build-win/ (quillmark.exe, quilltool.exe).
windows: host-tools
	@tools/install-deps.sh tools/windows-packages.txt
	cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw64.cmake \
	    -DHOST_TOOLS_DIR=$(CURDIR)/build/tools -DNATIVE_QUILLTOOL=$(CURDIR)/build/quilltool
	cmake --build build-win -j $(JOBS)

# The same for 32-bit Windows, into build-win32/.
windows32: host-tools
	@tools/install-deps.sh tools/windows32-packages.txt
	cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw32.cmake \
	    -DHOST_TOOLS_DIR=$(CURDIR)/build/tools -DNATIVE_QUILLTOOL=$(CURDIR)/build/quilltool
	cmake --build build-win32 -j $(JOBS)

# The unit tests under wine64, then the program end to end under wine64 on a virtual screen.
test-windows: windows
	tools/test-windows.sh build-win $(JOBS)

# The same tests of the 32-bit programs, under wine's 32-bit loader.
test-windows32: windows32
	tools/test-windows.sh build-win32 $(JOBS)

# The browser build into build-web/: index.html, quillmark.js and quillmark.wasm are all a static
# host needs. Debian's emscripten needs node to find its own modules.
WEB_ENV := NODE_PATH=/usr/share/nodejs
web: host-tools
	@tools/install-deps.sh tools/web-packages.txt
	$(WEB_ENV) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
	    -DHOST_TOOLS_DIR=$(CURDIR)/build/tools -DNATIVE_QUILLTOOL=$(CURDIR)/build/quilltool
	$(WEB_ENV) cmake --build build-web -j $(JOBS) --target quillmark

# The unit tests under node, then the page end to end in the headless browser, with the test's
# npm packages installed into build-web/.
test-web: web
	tools/test-web.sh build-web $(JOBS)

# The browser build's speed and size against the native build's (tools/bench-web.sh).
bench-web: web
	@tools/install-deps.sh tools/bench-packages.txt
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBENCHMARK_FROM_SOURCE=ON
	cmake --build build-release -j $(JOBS) --target speed
	$(WEB_ENV) cmake --build build-web -j $(JOBS) --target speed speed_page
	tools/bench-web.sh build-release build-web

clean:
	rm -rf build build-san build-tsan build-release build-fuzz build-win build-win32 build-web
