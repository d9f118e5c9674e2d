# The front door: `make run` starts TARQ, `make test` runs every test of both builds.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps build run run87 test format test-sanitize bench bench-peer fuzz-build fuzz valgrind clean \
  install install-files uninstall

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

# A test that fails is run once more: the real-terminal and X display tests
# wait on other processes and can miss a deadline on a loaded machine.
test: build
	@./scripts/check_format.sh
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --repeat until-pass:2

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

# Valgrind memcheck over the end-to-end tests of both builds.
valgrind: build
	@./scripts/valgrind.sh $(BUILD)

bench: build
	@for b in $(BUILD)/bench/*; do echo "== $$b"; $$b; done

# The seven locus benchmarks of both builds next to the numpy.roots loop on
# the same polynomials, with the ratios; BENCH_REFERENCE names a folder of
# exact roots for the accuracy columns.
BENCH_REPETITIONS ?= 9
bench-peer: build
	@/usr/bin/python3 bench/peer.py --build $(BUILD) --repetitions $(BENCH_REPETITIONS) \
	  $(if $(BENCH_REFERENCE),--reference $(BENCH_REFERENCE))

clean:
	rm -rf build build-sanitize build-fuzz

# Installs both programs, the man page, the manual and the examples. The
# man page names the installed paths, so it gets the PREFIX written in.
# install-files only copies what $(BUILD) already holds, without building.
BINDIR = $(DESTDIR)$(PREFIX)/bin
MAN1DIR = $(DESTDIR)$(PREFIX)/share/man/man1
DOCDIR = $(DESTDIR)$(PREFIX)/share/doc/tarq

install: build
	@$(MAKE) --no-print-directory install-files

install-files:
	install -d "$(BINDIR)" "$(MAN1DIR)" "$(DOCDIR)/examples"
	install -m 755 "$(BUILD)/tarq" "$(BUILD)/tarq87" "$(BINDIR)"
	sed -e 's|/usr/local|$(PREFIX)|g' tarq.1 > "$(MAN1DIR)/tarq.1"
	chmod 644 "$(MAN1DIR)/tarq.1"
	ln -sf tarq.1 "$(MAN1DIR)/tarq87.1"
	install -m 644 TARQ.DOC "$(DOCDIR)"
	install -m 644 examples/* "$(DOCDIR)/examples"

uninstall:
	rm -f "$(BINDIR)/tarq" "$(BINDIR)/tarq87" "$(MAN1DIR)/tarq.1" "$(MAN1DIR)/tarq87.1"
	rm -rf "$(DOCDIR)"

# Formats every C++ file of the tree with the repository's .clang-format.
format:
	@git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | xargs clang-format -i
