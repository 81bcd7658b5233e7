# kiv: one entry point for set-up, build, tests, demo and benchmarks.
# `make demo` and `make check` install what is missing first.

PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
ARM_BUILD ?= build-arm
AARCH64_BUILD ?= build-aarch64
FUZZ_SECONDS ?= 20
CMAKE_FLAGS ?=
MUSIC ?=
DEMO_MUSIC ?= $(BUILD)/demo-music

.PHONY: all setup configure build check layers format test test-asan test-arm aarch64 fuzz demo shots bench install deb clean

all: build

setup:
	@bash scripts/setup.sh

configure:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

layers:
	@python3 scripts/check-layers.py

# Applies .clang-format to every C++ file of the project.
format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The sanitizer build uses clang so that the same objects serve the fuzz
# targets (libFuzzer is clang's).
test-asan:
	@CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DKIV_SANITIZE=ON -DKIV_FUZZ=ON -DKIV_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(JOBS) --timeout 900

# The drawing kernels and their tests, cross-built for aarch64 and armhf and
# run under qemu-user, so the NEON loops are checked without a phone.
test-arm:
	@bash scripts/arm-test.sh $(ARM_BUILD) $(JOBS)

# The whole program for 64-bit ARM phones, against a sysroot of arm64
# packages unpacked for it (not part of check: the sysroot is about 630 MB).
aarch64:
	@bash scripts/build-aarch64.sh $(AARCH64_BUILD) $(JOBS)

fuzz: test-asan
	@bash scripts/run-fuzz.sh $(ASAN_BUILD)/fuzz $(FUZZ_SECONDS)

check: setup
	@python3 scripts/check-layers.py
	@$(MAKE) --no-print-directory test
	@$(MAKE) --no-print-directory test-arm
	@$(MAKE) --no-print-directory fuzz
	@echo "check: all passed"

demo: setup build
	@bash scripts/demo.sh "$(BUILD)" "$(MUSIC)" "$(DEMO_MUSIC)"

# The real program in a window under Xvfb and full screen under weston at
# two phone sizes, into docs/screens/.
shots: setup build
	@bash scripts/desktop-shots.sh "$(BUILD)" docs/screens

bench: setup build
	@$(BUILD)/bin/kiv-bench

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same layout under /usr: build/kiv_VERSION_ARCH.deb,
# for `apt install ./build/kiv_*.deb`.
deb: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(ARM_BUILD) $(AARCH64_BUILD)
