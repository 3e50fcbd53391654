# What a person types. Everything builds into build/ (build-san/ with SANITIZE, build-release/ for
# benchmarks); `make run` and `make test` install what they need first.
SANITIZE ?=
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),)
BUILD := build
else
BUILD := build-san
endif

.PHONY: deps build run test bench clean

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DSANITIZE=$(SANITIZE)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/quillmark

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
	cmake --build build-release -j $(JOBS) --target benchmarks
	mkdir -p build
	build-release/bench/benchmarks --benchmark_out=build/bench.json --benchmark_out_format=json \
	    --benchmark_counters_tabular=true

clean:
	rm -rf build build-san build-release
