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

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DONDAL_GUI=ON -DONDAL_SHARED_LIBRARIES=OFF
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# The released `ondal` is one program: none of our libraries is a file beside it.
if ldd build/ondal | grep 'libondal_' >&2; then
  echo "build/ondal links a shared library of ours" >&2
  exit 1
fi

# The sanitizer build links our libraries shared, so that its many test programs do not each
# hold an instrumented copy of the kernel and the desktop library.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DONDAL_SANITIZE=ON -DONDAL_BUILD_BENCH=OFF -DONDAL_GUI=ON \
  -DONDAL_SHARED_LIBRARIES=ON
cmake --build build-sanitize -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE window

# On a loaded machine the leak checker itself sometimes crashes at a window test's exit
# ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal error") after every
# check passed, about once in 400 runs (an open fault of the tools, not of the tests). Such
# a run, and only such a run, is repeated, up to three runs in all; any other failure of a
# window test (a check, a crash, a time-out) fails at once.
leak_checker_fault() {
  local name="$1" log="$2"
  # The test's own output in the log of the last run.
  awk -v name="$name" '
    index($0, " Test: " name) && substr($0, length($0) - length(name) + 1) == name { on = 1; next }
    on && /<end of output>/ { exit }
    on { print }' "$log" >build-sanitize/window-test-output.txt
  grep -q '\[  PASSED  \] 1 test' build-sanitize/window-test-output.txt &&
    grep -Eq 'Tracer caught signal 11|LeakSanitizer has encountered a fatal error' \
      build-sanitize/window-test-output.txt
}
window_tests() {
  local selection=() attempt=1 name names
  while ! ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L window "${selection[@]}"; do
    [ "$attempt" -lt 3 ] || return 1
    names=()
    while IFS=: read -r _ name; do
      if ! leak_checker_fault "$name" build-sanitize/Testing/Temporary/LastTest.log; then
        echo "window test $name failed" >&2
        return 1
      fi
      names+=("$(printf '%s' "$name" | sed 's/[]^$.*+?(){}|\\[]/\\&/g')")
    done <build-sanitize/Testing/Temporary/LastTestsFailed.log
    [ "${#names[@]}" -gt 0 ] || return 1
    selection=(-R "^($(IFS='|'; echo "${names[*]}"))\$")
    echo "window tests again after the leak checker's fault at exit: ${names[*]}" >&2
    attempt=$((attempt + 1))
  done
}
window_tests

# Without the toolkit: the kernel and `ondal` build, and `ondal` links no toolkit and says
# that it runs batch files only (the tests ran above).
cmake -S . -B build-nogui -DCMAKE_BUILD_TYPE=Release -DONDAL_GUI=OFF -DONDAL_BUILD_TESTS=OFF \
  -DONDAL_BUILD_BENCH=OFF -DONDAL_SHARED_LIBRARIES=OFF
cmake --build build-nogui -j "$jobs"
ldd build-nogui/ondal > build-nogui/ondal-libraries.txt
if grep -Eq 'libwx_|libGL|libglut|libgtk|libondal_' build-nogui/ondal-libraries.txt; then
  echo "build-nogui/ondal links a user-interface library or one of ours" >&2
  exit 1
fi
status=0
build-nogui/ondal > /dev/null 2> build-nogui/no-batch.txt || status=$?
if [ "$status" -ne 255 ] || ! grep -q "This build of Ondal runs batch files only: ondal -b FILE" build-nogui/no-batch.txt; then
  echo "build-nogui/ondal without -b: status $status, expected 255 and the batch-only line" >&2
  exit 1
fi
