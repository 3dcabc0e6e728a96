#!/usr/bin/env bash
# Runs the libFuzzer targets of a build configured with -DNORVANE_FUZZ=ON
# (clang): the executables BUILD_DIR/fuzz/fuzz_<name>, each with its seed
# corpus in fuzz/corpus/<name>/.
#
#   scripts/fuzz.sh ci BUILD_DIR
#       Every target over its seed corpus with a fixed -seed and -runs,
#       targets in parallel (NORVANE_FUZZ_JOBS at a time, default: the
#       number of CPUs), with address randomisation and Qt's hash seed
#       turned off, so each target tries the same inputs on every run (the
#       HTTP probes aside: the network's timing steers them a little).
#       Exits non-zero when a target crashes, leaks, hangs or breaks one
#       of its checks.
#
#   scripts/fuzz.sh explore BUILD_DIR SECONDS [NAME...]
#       Open-ended search by hand: each target (or the NAMEs given) for
#       SECONDS, NORVANE_FUZZ_JOBS at a time (default 6), stopping sooner
#       after NORVANE_FUZZ_RUNS executions when that is set. What it finds
#       is kept in BUILD_DIR/fuzz-work/<name>/corpus for the next search;
#       a crash leaves its input in BUILD_DIR/fuzz-work/<name>/. Add each
#       crash input to fuzz/corpus/<name>/ with a regression test.
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CORPUS_ROOT="$SOURCE_DIR/fuzz/corpus"

# Fixed settings of the deterministic run.
CI_SEED=1
CI_RUNS=50000
# The probes make six loopback requests an input.
CI_RUNS_HTTP_PROBES=3000
# A single input slower than this is a hang.
INPUT_TIMEOUT=20
INPUT_TIMEOUT_HTTP_PROBES=90
# Bound on one target's whole deterministic run.
CI_TARGET_SECONDS=1200
# AddressSanitizer's allocator keeps what it once took (its quarantine,
# one pool per size), so a long search may grow past libFuzzer's default
# limit of 2 GiB without any leak.
RSS_LIMIT_MB=4096

usage() {
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "${BASH_SOURCE[0]}" >&2
  exit 2
}

[ $# -ge 2 ] || usage
MODE=$1
BUILD_DIR=$(cd "$2" && pwd)
shift 2

# Sanitizer reports end the run as a crash; leaks inside the few
# third-party libraries listed in the suppression file are not ours.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$SOURCE_DIR/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

all_targets() {
  local exe
  for exe in "$BUILD_DIR"/fuzz/fuzz_*; do
    [ -f "$exe" ] && [ -x "$exe" ] && basename "$exe" | sed 's/^fuzz_//'
  done
}

runs_of() { [ "$1" = http_probes ] && echo "$CI_RUNS_HTTP_PROBES" || echo "$CI_RUNS"; }
timeout_of() { [ "$1" = http_probes ] && echo "$INPUT_TIMEOUT_HTTP_PROBES" || echo "$INPUT_TIMEOUT"; }

# The executions a finished run reports.
executions_in() {
  sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -n 1
}

# Runs one target: name, work folder, then libFuzzer's own options.
run_target() {
  local name=$1 work=$2
  shift 2
  local seeds="$CORPUS_ROOT/$name"
  mkdir -p "$work/corpus"
  [ -d "$seeds" ] || { echo "no seed corpus $seeds" >"$work/log"; return 1; }
  # New inputs go to the work corpus, never into the repository's.
  "${LAUNCH[@]}" "$BUILD_DIR/fuzz/fuzz_$name" "$@" -timeout="$(timeout_of "$name")" -rss_limit_mb="$RSS_LIMIT_MB" -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$work/log" 2>&1
}

# Runs the targets named in the array TARGETS, JOBS at a time, with the
# options that the function named in $1 prints for a target; prints one
# line per target and answers whether all passed.
run_all() {
  local options_of=$1 root=$2 jobs=$3
  local -A pids=()
  local name failed=0
  for name in "${TARGETS[@]}"; do
    [ -x "$BUILD_DIR/fuzz/fuzz_$name" ] || { echo "no target fuzz_$name in $BUILD_DIR/fuzz" >&2; return 1; }
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    # shellcheck disable=SC2046
    run_target "$name" "$root/$name" $("$options_of" "$name") &
    pids[$name]=$!
  done
  for name in "${TARGETS[@]}"; do
    local status=0
    wait "${pids[$name]}" || status=$?
    local log="$root/$name/log"
    local executions
    executions=$(executions_in "$log")
    if [ "$status" -eq 0 ]; then
      printf '%-18s ok, %s executions\n' "$name" "${executions:-?}"
    else
      failed=1
      printf '%-18s FAILED (exit %s) after %s executions; log %s\n' "$name" "$status" "${executions:-?}" "$log"
      grep -E 'ERROR|SUMMARY|invariant|Test unit written|Direct leak' "$log" | head -n 20 | sed 's/^/    /'
      echo "    run it again: $BUILD_DIR/fuzz/fuzz_$name <the input written above>"
    fi
  done
  return "$failed"
}

ci_options() {
  # No reloading of the corpus folder on a timer: what the run finds must
  # not depend on when it found it.
  echo "-seed=$CI_SEED -runs=$(runs_of "$1") -reload=0 -max_total_time=$CI_TARGET_SECONDS"
}

explore_options() {
  echo "-max_total_time=$SECONDS_PER_TARGET -runs=${NORVANE_FUZZ_RUNS:--1}"
}

# What each target is started through.
LAUNCH=()

kill_children() {
  local pid
  for pid in $(jobs -rp); do kill "$pid" 2>/dev/null || true; done
}
trap kill_children EXIT INT TERM

case "$MODE" in
  ci)
    [ $# -eq 0 ] || usage
    # Qt seeds its hashes afresh in every process and addresses move from
    # run to run (the fuzzer learns from compared values, pointers
    # included): both fixed, a run takes the same paths each time. Where
    # address randomisation cannot be turned off (some containers), runs
    # may differ in what they try, not in what they must pass.
    export QT_HASH_SEED=0
    if setarch "$(uname -m)" -R true 2>/dev/null; then LAUNCH=(setarch "$(uname -m)" -R); fi
    mapfile -t TARGETS < <(all_targets)
    [ ${#TARGETS[@]} -gt 0 ] || { echo "no fuzz targets in $BUILD_DIR/fuzz (configure with -DNORVANE_FUZZ=ON)" >&2; exit 1; }
    root="$BUILD_DIR/fuzz-ci"
    rm -rf "$root"
    mkdir -p "$root"
    start=$(date +%s)
    status=0
    run_all ci_options "$root" "${NORVANE_FUZZ_JOBS:-$(nproc)}" || status=$?
    echo "fuzz ci: ${#TARGETS[@]} targets in $(( $(date +%s) - start )) s"
    exit "$status"
    ;;
  explore)
    [ $# -ge 1 ] || usage
    SECONDS_PER_TARGET=$1
    shift
    if [ $# -gt 0 ]; then TARGETS=("$@"); else mapfile -t TARGETS < <(all_targets); fi
    [ ${#TARGETS[@]} -gt 0 ] || { echo "no fuzz targets in $BUILD_DIR/fuzz (configure with -DNORVANE_FUZZ=ON)" >&2; exit 1; }
    # Qt is built without frame pointers, so the fast unwinder records a
    # new, partly bogus stack for allocation after allocation, and their
    # store grows by gigabytes over millions of inputs. A long search keeps
    # none; run a crash input again by hand for the stacks of its report.
    export ASAN_OPTIONS="malloc_context_size=0:$ASAN_OPTIONS"
    root="$BUILD_DIR/fuzz-work"
    mkdir -p "$root"
    run_all explore_options "$root" "${NORVANE_FUZZ_JOBS:-6}"
    ;;
  *)
    usage
    ;;
esac
