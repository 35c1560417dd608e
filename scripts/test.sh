#!/usr/bin/env bash
# Installs what is missing, checks the sources' format, builds ONDAL twice (release, then
# with the address and undefined-behaviour sanitizers) with the desktop program and runs the
# whole test suite on both builds (the window tests each in a virtual X display); then builds
# the kernel and the batch-only program without any user-interface library.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

# The sources keep the repository's format (.clang-format): a file that differs is named.
git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run -Werror

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DONDAL_GUI=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DONDAL_SANITIZE=ON -DONDAL_BUILD_BENCH=OFF -DONDAL_GUI=ON
cmake --build build-sanitize -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A window test of this build that fails is run again, up to three times in all: on a loaded
# machine the leak checker itself sometimes crashes at the program's exit ("Tracer caught
# signal 11", "LeakSanitizer has encountered a fatal error") after every check passed, about
# once in 400 runs (an open fault of the tools, not of the tests); every other test runs once.
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE window
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L window --repeat until-pass:3

# Without the toolkit: the kernel and `ondal` build, and `ondal` links no toolkit and says
# that it runs batch files only (the tests ran above).
cmake -S . -B build-nogui -DCMAKE_BUILD_TYPE=Release -DONDAL_GUI=OFF -DONDAL_BUILD_TESTS=OFF \
  -DONDAL_BUILD_BENCH=OFF
cmake --build build-nogui -j "$jobs"
ldd build-nogui/ondal > build-nogui/ondal-libraries.txt
if grep -Eq 'libwx_|libGL|libglut|libgtk' build-nogui/ondal-libraries.txt; then
  echo "build-nogui/ondal links a user-interface library" >&2
  exit 1
fi
status=0
build-nogui/ondal > /dev/null 2> build-nogui/no-batch.txt || status=$?
if [ "$status" -ne 255 ] || ! grep -q "This build of Ondal runs batch files only: ondal -b FILE" build-nogui/no-batch.txt; then
  echo "build-nogui/ondal without -b: status $status, expected 255 and the batch-only line" >&2
  exit 1
fi
