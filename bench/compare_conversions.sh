#!/usr/bin/env bash
# Checks that two builds convert the same DXF files into byte-identical
# native drawings (and end with the same result): the drawings of the
# conversion benchmark (bench/conversion/ of the build tree given, when
# made) and every DXF of the corpus. Each native drawing made is then
# exported back to DXF by both builds, and the two DXF files must be
# byte-identical too, as must the exports of the benchmark's native
# drawing (bench/conversion/run_export_source/ of NEW_BUILD, when made).
#
#   bench/compare_conversions.sh OLD_BUILD NEW_BUILD [DXF...]
#
# OLD_BUILD and NEW_BUILD are build trees (their programs in bin/). Without
# DXF arguments the benchmark drawings of NEW_BUILD and the corpus
# (RK_CORPUS_DIR, else ../shared/corpus beside the project) are compared.
# Exit code 0 when every file gave the same result and the same bytes.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 OLD_BUILD NEW_BUILD [DXF...]" >&2
  exit 2
fi
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
shift 2
for build in "$old" "$new"; do
  if [ ! -x "$build/bin/Rakfel" ]; then
    echo "$build/bin/Rakfel: no such program" >&2
    exit 2
  fi
done

project=$(cd "$(dirname "$0")/.." && pwd)
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  corpus=${RK_CORPUS_DIR:-$project/../shared/corpus}
  [ -d "$corpus" ] || corpus=/work/shared/corpus
  while IFS= read -r -d '' f; do files+=("$f"); done < <(
    find "$new/bench/conversion" -maxdepth 1 -name '*.dxf' -print0 2>/dev/null | sort -z
    find "$corpus" -iname '*.dxf' -print0 | sort -z)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Converts $2 with the build $1 into $3 (an import, or with no parameter
# file and work folder given, an export); prints the exit code.
convert() {
  local build=$1 source=$2 destination=$3 run
  run=$(mktemp -d "$work/run.XXXXXX")
  mkdir "$run/conf"
  cp "$build/bin/TVORNWIN.TSF" "$run/conf/"
  local args=("$source" "$destination")
  [ "${4:-}" = export ] || args+=(default.prw 0 "$run")
  (cd "$run" && RAKFEL_CONF_DIR="$run/conf" "$build/bin/Rakfel" "${args[@]}" >/dev/null 2>&1)
  echo $?
  rm -rf "$run"
}

same=0
differ=0
# Makes $2 from $1 with both builds (into $work/old.$3 and $work/new.$3,
# with $4 "export" for an export) and counts whether they agree.
compare() {
  local f=$1 a="$work/old.$3" b="$work/new.$3" ra rb
  rm -f "$a" "$b"
  ra=$(convert "$old" "$f" "$a" "${4:-}")
  rb=$(convert "$new" "$f" "$b" "${4:-}")
  if [ "$ra" != "$rb" ]; then
    echo "DIFFERENT RESULT $2: $ra against $rb"
    differ=$((differ + 1))
  elif [ -e "$a" ] || [ -e "$b" ]; then
    if cmp -s "$a" "$b"; then
      same=$((same + 1))
    else
      echo "DIFFERENT BYTES $2"
      differ=$((differ + 1))
    fi
  else
    same=$((same + 1))  # the same refusal, no drawing from either
  fi
}

exports=0
for f in "${files[@]}"; do
  compare "$f" "$f" piw
  # The new build's native drawing, exported by both.
  if [ -s "$work/new.piw" ]; then
    mv "$work/new.piw" "$work/source.piw"
    compare "$work/source.piw" "$f (export)" dxf export
    exports=$((exports + 1))
  fi
done
bench_piw="$new/bench/conversion/run_export_source/drawing.piw"
if [ $# -eq 0 ] && [ -s "$bench_piw" ]; then
  compare "$bench_piw" "$bench_piw (export)" dxf export
  exports=$((exports + 1))
fi
echo "$same same, $differ different (of ${#files[@]} files and $exports exports)"
[ "$differ" -eq 0 ]
