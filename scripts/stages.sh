# Stages of a long run that goes on past a failure and ends with what failed.
# Sourced by scripts/test.
#
#   stage NAME [--after STAGE] CMD...   runs CMD under "== NAME"; a failure is
#                                       noted and the run goes on; with --after
#                                       it does not run when STAGE failed
#   stages_report                       prints what failed and what did not run;
#                                       false when anything did
#
# CMD runs as the condition of `||`, where errexit does not apply, so a
# function given as CMD joins its steps with && (or checks each one itself).
# A function may set `why` to a short text naming what inside it failed.

stages_failed=()
stages_lines=()
stages_skipped=()

stages_has() {  # NAME LIST...
  local name=$1 item
  shift
  for item; do [[ $item == "$name" ]] && return 0; done
  return 1
}

stage() {
  local name=$1
  shift
  if [[ ${1-} == --after ]]; then
    local need=$2
    shift 2
    if stages_has "$need" "${stages_failed[@]}" "${stages_skipped[@]}"; then
      echo "== $name: not run, as $need did not pass"
      stages_skipped+=("$name")
      return 0
    fi
  fi
  echo "== $name"
  why=""
  if ! "$@"; then
    stages_failed+=("$name")
    stages_lines+=("$name${why:+ ($why)}")
  fi
  return 0
}

stages_report() {
  ((${#stages_failed[@]})) || return 0
  echo "== failed:"
  printf '   %s\n' "${stages_lines[@]}"
  if ((${#stages_skipped[@]})); then
    echo "== not run:"
    printf '   %s\n' "${stages_skipped[@]}"
  fi
  return 1
}
