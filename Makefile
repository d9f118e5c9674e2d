# The front door: `make run` starts TARQ, `make test` runs every test of both builds.
# The builds print their progress, warnings and errors, not the makes that
# CMake runs in its build folder.
MAKEFLAGS += --no-print-directory
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=
# The folder `make run` starts TARQ in, with copies of the examples.
RUN_DIR ?= run

.PHONY: all deps deps-test build build-all run run87 run-dir test format test-sanitize \
  bench bench-peer bench-figure fuzz-build fuzz valgrind clean install install-files uninstall

all: build

# What building and running needs; `deps-test` adds what the tests need.
deps:
	@./scripts/deps.sh

deps-test:
	@./scripts/deps.sh --test

# The Makefile's builds are developer builds: warnings are errors, and no
# "Built target" line for each of the dozens of targets.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTARQ_WERROR=ON \
  -DCMAKE_TARGET_MESSAGES=OFF

# The two programs only. The tests are configured when their packages are
# there, but not built.
build: deps
	@$(CONFIGURE) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target tarq tarq87

# Everything: programs, tests, benchmarks.
build-all: deps-test
	@$(CONFIGURE) -DTARQ_TESTS=ON -DTARQ_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Copies each example that the run folder does not hold yet: a file the
# user changed there is kept, one deleted comes back.
run-dir:
	@mkdir -p "$(RUN_DIR)"
	@for f in examples/*; do \
	  [ -e "$(RUN_DIR)/$${f##*/}" ] || [ -L "$(RUN_DIR)/$${f##*/}" ] || cp -p "$$f" "$(RUN_DIR)/"; \
	done

run: build run-dir
	@cd "$(RUN_DIR)" && exec "$(abspath $(BUILD))/tarq"

run87: build run-dir
	@cd "$(RUN_DIR)" && exec "$(abspath $(BUILD))/tarq87"

# A test that fails is run once more: the real-terminal and X display tests
# wait on other processes and can miss a deadline on a loaded machine.
test: build-all
	@./scripts/check_format.sh
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --repeat until-pass:2

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize \
	  CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARQ_SANITIZE=ON -DTARQ_BENCH=OFF"

# The fuzz targets: clang, libFuzzer and the sanitizers, in their own build.
FUZZ_SECONDS ?= 60
fuzz-build: deps-test
	@cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

# Every fuzz target of both builds for FUZZ_SECONDS seconds, all at once.
fuzz: fuzz-build
	@./fuzz/run.sh $(FUZZ_SECONDS) build-fuzz

# Valgrind memcheck over the end-to-end tests of both builds.
valgrind: build-all
	@./scripts/valgrind.sh $(BUILD)

bench: build-all
	@for b in $(BUILD)/bench/*; do echo "== $$b"; $$b; done

# The seven locus benchmarks of both builds next to the numpy.roots loop on
# the same polynomials, with the ratios; BENCH_REFERENCE names a folder of
# exact roots for the accuracy columns.
BENCH_REPETITIONS ?= 9
bench-peer: build-all
	@/usr/bin/python3 bench/peer.py --build $(BUILD) --repetitions $(BENCH_REPETITIONS) \
	  $(if $(BENCH_REFERENCE),--reference $(BENCH_REFERENCE))

# The batch run's report figure of system e next to Octave's rlocus and
# print on the same system, with the ratio.
bench-figure: build-all
	@./bench/figure_peer.sh $(BUILD) $(BENCH_REPETITIONS)

clean:
	rm -rf build build-sanitize build-fuzz

# Installs both programs, the man page, the manual and the examples, by
# CMake's install rules; the man page and the manual get the PREFIX's
# paths written in. install-files only installs what $(BUILD) already
# holds, without building.
install: build
	@$(MAKE) --no-print-directory install-files

install-files:
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

BINDIR = $(DESTDIR)$(PREFIX)/bin
MAN1DIR = $(DESTDIR)$(PREFIX)/share/man/man1
DOCDIR = $(DESTDIR)$(PREFIX)/share/doc/tarq

uninstall:
	rm -f "$(BINDIR)/tarq" "$(BINDIR)/tarq87" "$(MAN1DIR)/tarq.1" "$(MAN1DIR)/tarq87.1"
	rm -rf "$(DOCDIR)"

# Formats every C++ file of the tree with the repository's .clang-format.
format:
	@git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | xargs clang-format -i
