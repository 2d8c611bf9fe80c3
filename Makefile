# The two commands of the project: `make run` builds and starts dmorv32,
# `make test` builds everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# What the tests and benchmarks need on a Debian machine.
DEBIAN_PACKAGES = cmake g++ make libgtest-dev libbenchmark-dev faketime

.PHONY: all run test bench programs packages clean

all: programs

programs:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DDMORV_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target dmorv32 dmorv

run:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) -DDMORV_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target dmorv32
	./$(BUILD)/dmorv32

packages:
	@sh tools/debian-packages.sh $(DEBIAN_PACKAGES)

test: packages
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DDMORV_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: packages
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DDMORV_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	./$(BUILD)/bench/kernel_bench
	sh bench/programs.sh $(BUILD)

clean:
	rm -rf $(BUILD)
