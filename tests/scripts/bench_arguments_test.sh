#!/usr/bin/env bash
# The benchmarks in bench/ answer --help with their usage and refuse a bad
# argument with a reason and a non-zero exit, before any measuring starts.
# usage: bench_arguments_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=${1:?usage: bench_arguments_test.sh SOURCE_DIR BUILD_DIR}
build=${2:?usage: bench_arguments_test.sh SOURCE_DIR BUILD_DIR}
bench=$src/bench
# A setting the desktop benchmarks see under tests/e2e/run; nothing listens there.
fake_run=(env BRENVALE_BINARY=/bin/true WEBDRIVER_URL=http://127.0.0.1:9)
fail=0

# STATUS TEXT COMMAND...: COMMAND exits with STATUS, and TEXT is in what it prints.
case_() {
  local want=$1 text=$2 out status=0
  shift 2
  out=$(timeout 60 "$@" 2>&1 </dev/null) || status=$?
  if [[ $status != "$want" || $out != *"$text"* ]]; then
    printf 'FAIL %s\n  wanted exit %s and "%s"; got exit %s:\n%s\n' "$*" "$want" "$text" "$status" "${out:0:600}"
    fail=1
  fi
}

for script in compare-text-conversions crypto_vs_openssl whole_calls; do
  case_ 0 "usage:" "$bench/$script" --help
  case_ 2 "usage:" "$bench/$script"
  case_ 2 "usage:" "$bench/$script" --no-such-option "$build"
  case_ 2 "/nonexistent" "$bench/$script" /nonexistent
done
case_ 2 "unexpected argument extra" "$bench/compare-text-conversions" "$build" extra
case_ 2 "unknown row 'nosuchrow'" "$bench/whole_calls" "$build" --rows nosuchrow
case_ 2 "unknown row 'x'" "$bench/whole_calls" "$build" --rows json,x
case_ 2 "--reps: '0'" "$bench/whole_calls" "$build" --reps 0

for script in first_paint first_paint_profile page_switch shell_measure; do
  case_ 0 "usage: tests/e2e/run BUILD_DIR bench/$script.mjs" node "$bench/$script.mjs" --help
  case_ 2 "run it through tests/e2e/run" node "$bench/$script.mjs"
  case_ 2 "unexpected argument x" "${fake_run[@]}" node "$bench/$script.mjs" x
done
case_ 2 "PAIRS=0: not a whole number" "${fake_run[@]}" PAIRS=0 node "$bench/first_paint.mjs"
case_ 2 "STARTS=0: not a whole number" "${fake_run[@]}" STARTS=0 node "$bench/first_paint_profile.mjs"
case_ 2 "RUNS=two: not a whole number" "${fake_run[@]}" RUNS=two node "$bench/page_switch.mjs"
case_ 2 "SETTLE_MS=-5: not a whole number" "${fake_run[@]}" SETTLE_MS=-5 node "$bench/page_switch.mjs"
case_ 2 "PROGRAMS: /nonexistent is not" "${fake_run[@]}" PROGRAMS=/bin/true:/nonexistent node "$bench/page_switch.mjs"

((fail == 0)) && echo "bench arguments: all cases passed"
exit $fail
