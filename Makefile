# The front door: `make run` starts TARQ, `make test` runs every test of both builds.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build run run87 test test-sanitize bench fuzz-build fuzz valgrind clean

all: build

deps:
	@./scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/tarq

run87: build
	@./$(BUILD)/tarq87

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize \
	  CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARQ_SANITIZE=ON -DTARQ_BENCH=OFF"

# The fuzz targets: clang, libFuzzer and the sanitizers, in their own build.
FUZZ_SECONDS ?= 60
fuzz-build: deps
	@cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

# Every fuzz target of both builds for FUZZ_SECONDS seconds, all at once.
fuzz: fuzz-build
	@./fuzz/run.sh $(FUZZ_SECONDS) build-fuzz

bench: build
	@for b in $(BUILD)/bench/*; do echo "== $$b"; $$b; done

clean:
	rm -rf build build-sanitize build-fuzz
