#!/usr/bin/env bash
# scripts/stages.sh: a failed stage lets the later ones run, skips those that
# need it, and the report at the end names both and fails.
# usage: stages_test.sh PATH/TO/stages.sh
set -euo pipefail
lib=${1:?usage: stages_test.sh STAGES_SH}
fail=0
expect() {  # WHAT WANT GOT
  if [[ $2 != "$3" ]]; then
    printf 'FAIL %s\nwanted:\n%s\ngot:\n%s\n' "$1" "$2" "$3"
    fail=1
  fi
}

# A function stage whose first step fails, then one that says why it failed.
two_steps() { false && echo "second step ran"; }
with_reason() { why="case_a, case_b"; return 3; }

out=$(
  source "$lib"
  stage "one" true
  stage "two" two_steps
  stage "three" --after "two" echo "three ran"
  stage "four" --after "three" echo "four ran"
  stage "five" --after "one" echo "five ran"
  stage "six" with_reason
  stages_report && echo "report: passed" || echo "report: failed $?"
)
expect "a run with failures" "== one
== two
== three: not run, as two did not pass
== four: not run, as three did not pass
== five
five ran
== six
== failed:
   two
   six (case_a, case_b)
== not run:
   three
   four
report: failed 1" "$out"

out=$(
  source "$lib"
  stage "one" true
  stage "two" --after "one" true
  stages_report && echo "report: passed"
)
expect "a run without failures" "== one
== two
report: passed" "$out"

# A stage's failure does not end a caller that runs under errexit.
out=$(bash -c 'set -euo pipefail; source "$1"; stage "x" false; echo "went on"; stages_report' _ "$lib") && status=0 || status=$?
expect "errexit in the caller" "== x
went on
== failed:
   x" "$out"
expect "errexit in the caller: status" 1 "$status"

((fail == 0)) && echo "stages: all cases passed"
exit $fail
