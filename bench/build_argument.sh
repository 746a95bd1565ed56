# The one argument of the shell benchmarks, a build folder. Sourced; sets
# `build`, or prints the usage (--help: to standard output, exit 0; anything
# but one folder: to standard error after the reason, exit 2).
# usage: build_argument USAGE "$@"
build_argument() {
  local usage=$1 why=""
  shift
  case ${1-} in -h | --help) echo "$usage"; exit 0 ;; esac
  if (($# == 0)); then why="no build folder given"
  elif [[ $1 == -* ]]; then why="unknown option $1"
  elif (($# > 1)); then why="unexpected argument $2"
  elif [[ ! -d $1 ]]; then why="$1 is not a folder"
  fi
  if [[ -n $why ]]; then
    printf '%s: %s\n%s\n' "${0##*/}" "$why" "$usage" >&2
    exit 2
  fi
  build=$1
}
