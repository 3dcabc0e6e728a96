#!/usr/bin/env bash
# Builds Norvane and its tests with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (or
# $NORVANE_SANITIZE_BUILD_DIR) and runs every test there; then runs the
# fuzz targets of the same tree over their seed corpora. Any finding fails
# the run. Arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NORVANE_SANITIZE_BUILD_DIR:-$root/build-asan}

# Leaks are reported at every process's exit, the test programs' own and
# those of the children they start; only the third-party leaks listed in
# lsan.supp are let through. Build-time test discovery runs under the same
# rules.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== $name: $((SECONDS - start)) s" >&2
}

stage "sanitizer configure" cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNORVANE_SANITIZE=ON -DNORVANE_FUZZ=ON -DNORVANE_BUILD_BENCH=OFF
stage "sanitizer build" cmake --build "$build" --parallel "$(nproc)"
cd "$build"
stage "sanitizer suite" "$root/tests/peers/with-private-session.sh" \
  ctest --output-on-failure --timeout 600 --parallel "$(nproc)" "$@"
stage "fuzz corpora" bash "$root/scripts/fuzz.sh" ci "$build"
