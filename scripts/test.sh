#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then every test
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and the model
# and layout tests under ThreadSanitizer (snapshots are walked and text is
# measured on other threads). The Qt tests stay out of that build
# (tests/CMakeLists.txt): Qt's own locks are not instrumented.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# The tests' files go to a memory file system when there is one with room:
# their databases sync every commit, which a disk makes them wait for, and
# a killed process leaves what it wrote there all the same.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
   [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 1048576 ]; then
  TMPDIR=$(mktemp -d /dev/shm/quillory-tests.XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi

# Most tests spend their time waiting for timers, animations and other
# threads rather than computing: ctest runs two a core (each takes one of
# the resource spec file's runs), and beside them the journeys, which mostly
# wait for the program, in their four queues. On many cores a few runs
# more than cores are enough to keep them busy.
runs=$((jobs * 2 < jobs + 4 ? jobs * 2 : jobs + 4))
run_tests() { # run_tests <build folder> <timeout>
  local spec="$PWD/$1/test-runs.json"
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"runs": [{"id": "0", "slots": %d}]}]}\n' \
    "$runs" >"$spec"
  ctest --test-dir "$1" --output-on-failure -j $((runs + 4)) --timeout "$2" --resource-spec-file "$spec"
}

# Line tables are enough for the tests' reports (a fresh build/ has full
# debug information; scripts/run.sh keeps what the folder was set up with).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_LINE_TABLES=ON
cmake --build build -j "$jobs"
run_tests build 600

# The sanitizer builds run a quarter of the convergence trials (each trial
# is many times slower there); the normal build above runs them all.
sanitizer_trials=${QUILLORY_CONVERGENCE_TRIALS:-50}

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_SANITIZE=ON -DQUILLORY_BENCH=OFF -DQUILLORY_UI=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  QUILLORY_CONVERGENCE_TRIALS=$sanitizer_trials run_tests build-asan 900

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_TSAN=ON -DQUILLORY_BENCH=OFF -DQUILLORY_UI=ON
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" QUILLORY_CONVERGENCE_TRIALS=$sanitizer_trials \
  run_tests build-tsan 900
