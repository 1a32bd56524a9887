# Front door of the build. Every target installs what is missing first.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
# DIRECTORY=<folder> builds the browser with that directory (resources/directory/README.md); the
# build folder keeps the choice until another is given.
DIRECTORY_SETTING = $(if $(DIRECTORY),-DVEK_DIRECTORY=$(abspath $(DIRECTORY)))
# SCALE=1000000 (or a list, SCALE=300000,1000000) adds directories of that many products to the
# scale benchmarks, beside 10,000 and 100,000; they are written once under build/bench-scale/.
SCALE_SETTING = $(if $(SCALE),--scale=$(SCALE))

.PHONY: all deps build run test test-asan test-tsan bench fuzz install clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	@cmake --preset release $(DIRECTORY_SETTING) >/dev/null
	@cmake --build --preset release -j $(JOBS)

# Only what the browser needs: its target and what it depends on, not the tests and benchmarks.
run: deps
	@cmake --preset release $(DIRECTORY_SETTING) >/dev/null
	@cmake --build --preset release -j $(JOBS) --target vek
	@build/bin/vek

test: build
	@ctest --preset release -j $(JOBS)

test-asan: deps
	@cmake --preset asan $(DIRECTORY_SETTING) >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The tests that run threads (their names hold Parallel or Threads), under ThreadSanitizer; only
# the test programs that hold them are built.
test-tsan: deps
	@cmake --preset tsan $(DIRECTORY_SETTING) >/dev/null
	@cmake --build --preset tsan -j $(JOBS) --target vek_thread_tests
	@ctest --preset tsan -j $(JOBS)

bench: build
	@build/bin/vek-bench $(SCALE_SETTING)

fuzz: deps
	@JOBS=$(JOBS) tools/run-fuzz.sh $(FUZZ_SECONDS)

install: build
	@cmake --install build --prefix $(PREFIX) --strip

clean:
	rm -rf build
