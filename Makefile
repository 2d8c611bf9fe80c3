# The two commands of the project: `make run` builds and starts dmorv32,
# `make test` builds everything and runs every test.
#
# Each folder keeps one configuration, so that alternating commands never
# reconfigure and rebuild: $(BUILD) holds the programs alone (what `run`,
# `all` and `install` need: a compiler and CMake), $(TEST_BUILD) the programs
# with the test and benchmark suites, $(BUILD)-sanitize the sanitizer build.
BUILD ?= build
TEST_BUILD ?= $(BUILD)-test
# `make install` installs under $(PREFIX), inside $(DESTDIR) when given.
PREFIX ?= /usr/local
DESTDIR ?=
# `make package` builds in a folder of its own, so that the test build keeps
# its settings.
PACKAGE_BUILD ?= $(BUILD)-package
# The Windows programs' build folder, as `make windows` makes it.
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# What the tests and benchmarks need on a Debian machine, one line per need.
DEBIAN_PACKAGES = cmake g++ make
DEBIAN_PACKAGES += libgtest-dev libbenchmark-dev faketime
# The manual pages are checked with groff; groff-base holds it and the man
# macros, without the rest of groff's printers and their dependencies.
DEBIAN_PACKAGES += groff-base
# The Debian package: CPack finds its dependencies with dpkg-shlibdeps,
# which needs file, and the check unpacks it with dpkg-deb.
DEBIAN_PACKAGES += dpkg-dev file
# dmorv-run: its JSON and its options (header-only libraries), and expat,
# with which its tests read the chart it draws.
DEBIAN_PACKAGES += nlohmann-json3-dev libcli11-dev libexpat1-dev

# The Windows suite's packages, installed by its own target only: Wine
# upgrades many of the machine's packages, so `make test` never installs it.
WINDOWS_PACKAGES = cmake g++ make googletest g++-mingw-w64-i686-posix
WINDOWS_PACKAGES += gcc-i686-linux-gnu
WINDOWS_PACKAGES += wine wine32:i386

# The Windows programs, cross-built with MinGW-w64: alone in
# $(WINDOWS_BUILD), with their tests in $(WINDOWS_TEST_BUILD).
WINDOWS_TEST_BUILD ?= $(WINDOWS_BUILD)-test
WINDOWS_CMAKE = cmake -S . -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/i686-w64-mingw32.cmake \
	-DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

.PHONY: all run test test-all bench sanitize programs packages install package package-windows test-package clean \
	configure-programs configure-tests runner test-runner test-aarch64 test-i686 windows test-windows
.PHONY: fuzz fuzz-build test-fuzz test-sanitize tidy test-tidy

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

# dmorv-run, the companion runner, beside the programs (it needs
# nlohmann-json3-dev and libcli11-dev; `make test` builds it too).
runner: packages configure-programs
	cmake --build $(BUILD) -j $(JOBS) --target dmorv-run

# Both programs with their manual pages (and the companion runner, where the
# tree has it), installed in the usual places under $(PREFIX).
install: configure-programs
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, in $(PACKAGE_BUILD)/package/.
package: packages
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DDMORV_TESTS=OFF -DDMORV_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack

# The Windows zip, in $(WINDOWS_BUILD)/package/: both programs, README.txt
# and LICENSE.txt. It needs the Windows programs, which `make windows` builds.
package-windows:
	@$(MAKE) --no-print-directory -n windows >/dev/null 2>&1 || \
	    { echo "make package-windows: this tree has no Windows build (make windows)" >&2; exit 1; }
	$(MAKE) --no-print-directory windows
	cd $(WINDOWS_BUILD) && cpack -G ZIP

packages:
	@sh tools/debian-packages.sh $(DEBIAN_PACKAGES)

test: configure-tests
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	@echo "make test: the native suites passed; make test-all adds: $(strip $(TEST_ALL_SUITES))"

# `make test` and everything heavier, one suite per line; each suite's own
# target installs what it needs when it is missing.
TEST_ALL_SUITES =
TEST_ALL_SUITES += test-package
TEST_ALL_SUITES += test-runner
TEST_ALL_SUITES += test-aarch64
TEST_ALL_SUITES += test-i686
TEST_ALL_SUITES += test-windows

test-all: test
	@for suite in $(TEST_ALL_SUITES); do $(MAKE) --no-print-directory $$suite || exit 1; done
	@echo "make test-all: every suite passed ($(if $(TEST_ALL_SUITES),test $(TEST_ALL_SUITES),test only))"

# The Debian package through lintian, then installed, run and removed with
# dpkg itself (as root).
test-package: package
	@sh tools/debian-packages.sh lintian
	sh packaging/check-package.sh installed $$(ls $(PACKAGE_BUILD)/package/dmorv_*.deb)

# The runner's quick tests again, its chart now rendered by rsvg-convert
# (librsvg2-bin, installed here: too heavy for `make test`).
test-runner: configure-tests
	@sh tools/debian-packages.sh librsvg2-bin
	cmake --build $(TEST_BUILD) -j $(JOBS) --target runner_unit runner_program
	cd $(TEST_BUILD) && DMORV_RUNNER_RENDER=1 ctest --output-on-failure -j $(JOBS) -R '^runner\.' -LE slow

# Both programs and every test built for another processor with Debian's
# cross compilers (cmake/toolchains/), each in a build folder of its own.
AARCH64_PACKAGES = g++-aarch64-linux-gnu googletest qemu-user faketime
I686_PACKAGES = g++-i686-linux-gnu googletest libc6:i386 libstdc++6:i386 libfaketime:i386
CROSS_CONFIGURE = -DCMAKE_BUILD_TYPE=Release -DDMORV_TESTS=ON -DDMORV_BENCH=OFF $(CMAKE_FLAGS)

# 64-bit ARM under qemu-user, the emulator CTest runs every test program in
# and the end-to-end tests start the programs in. Emulated, the two slow
# end-to-end cases would take far too long: they are left out.
test-aarch64:
	@sh tools/debian-packages.sh $(AARCH64_PACKAGES)
	cmake -S . -B $(BUILD)-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake $(CROSS_CONFIGURE)
	cmake --build $(BUILD)-aarch64 -j $(JOBS)
	@echo "test-aarch64: under emulation the end-to-end cases labelled slow are left out"
	cd $(BUILD)-aarch64 && ctest --output-on-failure -j $(JOBS) -LE slow
	@echo "test-aarch64: every aarch64 test passed (the slow cases left out under emulation)"

# 32-bit x86, run natively by the x86-64 kernel: every test, the slow ones too.
test-i686:
	@sh tools/debian-packages.sh $(I686_PACKAGES)
	cmake -S . -B $(BUILD)-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake $(CROSS_CONFIGURE)
	cmake --build $(BUILD)-i686 -j $(JOBS)
	cd $(BUILD)-i686 && ctest --output-on-failure -j $(JOBS)
	@echo "test-i686: every i686 test passed"

# The kernel suites of both builds, each module against its floor, then both
# programs end to end (bench/kernel.sh and bench/programs.sh tell how to
# change rounds, repetitions, pass length and processor).
bench: configure-tests
	cmake --build $(TEST_BUILD) -j $(JOBS) --target dmorv32 dmorv kernel_bench_dmorv32 kernel_bench_dmorv
	sh bench/kernel.sh $(TEST_BUILD)
	sh bench/programs.sh $(TEST_BUILD)
	sh bench/windows.sh $(TEST_BUILD)

# The whole suite, unit and end to end, against both programs built under
# AddressSanitizer and UndefinedBehaviorSanitizer. The end-to-end children
# preload libfaketime in front of the sanitizer's runtime, which
# verify_asan_link_order=0 allows. The slow cases are left out.
SANITIZER_OPTIONS = ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
sanitize: packages
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Release -DDMORV_TESTS=ON -DDMORV_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && $(SANITIZER_OPTIONS) ctest --output-on-failure -j $(JOBS) -LE slow
	@echo "make sanitize: unit and end-to-end tests passed under the sanitizers (the cases labelled slow were left out)"

TEST_ALL_SUITES += test-sanitize
test-sanitize: sanitize

# The fuzz targets of tests/fuzz/, built with clang under AddressSanitizer
# and UndefinedBehaviorSanitizer: `make fuzz` runs each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
FUZZ_PACKAGES = cmake make clang libclang-rt-14-dev

fuzz-build:
	@sh tools/debian-packages.sh $(FUZZ_PACKAGES)
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DDMORV_TESTS=OFF -DDMORV_FUZZ=ON -DDMORV_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build $(BUILD)-fuzz -j $(JOBS)

fuzz: fuzz-build
	sh tests/fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# A smoke run of every fuzz target: a few seconds each, failing on any finding.
TEST_ALL_SUITES += test-fuzz
test-fuzz:
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=5

# clang-tidy with the checks of .clang-tidy over every source of the
# programs, the runner, the tests and the benchmarks; any finding fails.
TIDY_PACKAGES = cmake make clang clang-tidy libgtest-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev libexpat1-dev
TIDY_SOURCES = '^$(CURDIR)/(bmarks|console|platform|runner|tests|bench)/'

tidy:
	@sh tools/debian-packages.sh $(TIDY_PACKAGES)
	cmake -S . -B $(BUILD)-tidy -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DDMORV_TESTS=ON -DDMORV_BENCH=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON $(CMAKE_FLAGS) >/dev/null
	run-clang-tidy -p $(BUILD)-tidy -quiet -j $(JOBS) $(TIDY_SOURCES) >$(BUILD)-tidy/findings.txt 2>&1 || { grep -A8 -E 'warning:|error:' $(BUILD)-tidy/findings.txt; echo "make tidy: findings above (all of it: $(BUILD)-tidy/findings.txt)"; exit 1; }
	@echo "make tidy: no findings"

TEST_ALL_SUITES += test-tidy
test-tidy: tidy

# build-windows/dmorv32.exe and build-windows/dmorv.exe, 32-bit Windows
# console programs.
windows:
	@sh tools/debian-packages.sh cmake make g++-mingw-w64-i686-posix
	$(WINDOWS_CMAKE) -B $(WINDOWS_BUILD) -DDMORV_TESTS=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target dmorv32 dmorv

# The Windows programs and their unit tests cross-built, the unit tests run
# under Wine, then the end-to-end suite against both programs under Wine,
# from a build of its harness for this machine; all in one Wine session.
test-windows:
	@sh tools/debian-packages.sh $(WINDOWS_PACKAGES)
	$(WINDOWS_CMAKE) -B $(WINDOWS_TEST_BUILD) -DDMORV_TESTS=ON
	cmake --build $(WINDOWS_TEST_BUILD) -j $(JOBS)
	cmake -S . -B $(WINDOWS_TEST_BUILD)/host -DCMAKE_BUILD_TYPE=Release -DDMORV_TESTS=ON \
		-DDMORV_WINDOWS_PROGRAMS=$(abspath $(WINDOWS_TEST_BUILD)) $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_TEST_BUILD)/host -j $(JOBS) --target e2e_windows_tests
	sh tests/windows/wine-session.sh sh -c '\
		cd $(WINDOWS_TEST_BUILD) && ctest --output-on-failure -j $(JOBS) && \
		cd host && ctest --output-on-failure -j $(JOBS) -L windows'

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BUILD)-sanitize $(PACKAGE_BUILD) $(BUILD)-aarch64 $(BUILD)-i686 \
		$(BUILD)-fuzz $(BUILD)-tidy $(WINDOWS_BUILD) $(WINDOWS_TEST_BUILD)
