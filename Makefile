# The two commands of the project: `make run` builds and starts dmorv32,
# `make test` builds everything and runs every test.
#
# Each folder keeps one configuration, so that alternating commands never
# reconfigure and rebuild: $(BUILD) holds the programs alone (what `run` and
# `all` need: a compiler and CMake), $(TEST_BUILD) the programs with the test
# and benchmark suites, $(BUILD)-sanitize the sanitizer build.
BUILD ?= build
TEST_BUILD ?= $(BUILD)-test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# What the tests and benchmarks need on a Debian machine, one line per need.
DEBIAN_PACKAGES = cmake g++ make
DEBIAN_PACKAGES += libgtest-dev libbenchmark-dev faketime

.PHONY: all run test test-all bench sanitize programs packages clean configure-programs configure-tests

all: programs

configure-programs:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DDMORV_TESTS=OFF -DDMORV_BENCH=OFF $(CMAKE_FLAGS)

configure-tests: packages
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Release -DDMORV_TESTS=ON -DDMORV_BENCH=ON $(CMAKE_FLAGS)

programs: configure-programs
	cmake --build $(BUILD) -j $(JOBS) --target dmorv32 dmorv

run: configure-programs
	cmake --build $(BUILD) -j $(JOBS) --target dmorv32
	./$(BUILD)/dmorv32

packages:
	@sh tools/debian-packages.sh $(DEBIAN_PACKAGES)

test: configure-tests
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# `make test` and everything heavier, one suite per line; each suite's own
# target installs what it needs when it is missing.
TEST_ALL_SUITES =

test-all: test
	@for suite in $(TEST_ALL_SUITES); do $(MAKE) --no-print-directory $$suite || exit 1; done
	@echo "make test-all: every suite passed ($(if $(TEST_ALL_SUITES),test $(TEST_ALL_SUITES),test only))"

# The kernel suites of both builds, each module against its floor, then both
# programs end to end (bench/kernel.sh and bench/programs.sh tell how to
# change rounds, repetitions, pass length and processor).
bench: configure-tests
	cmake --build $(TEST_BUILD) -j $(JOBS) --target dmorv32 dmorv kernel_bench_dmorv32 kernel_bench_dmorv
	sh bench/kernel.sh $(TEST_BUILD)
	sh bench/programs.sh $(TEST_BUILD)

# The unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: packages
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Release -DDMORV_TESTS=ON -DDMORV_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS) -R '^dmorv'

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BUILD)-sanitize
