#!/usr/bin/env bash
# Whole-run benchmarks: each case runs as a whole process beside its comparison,
# in turn (A B A B ...), and the median of each and the ratio of the medians are
# printed. The machine's noise is shared by both sides of a pair, so quote ratios.
#
#   bench/run_bench.sh [CLI] [RUNS]      CLI defaults to build/velmora-cli, RUNS to 5
#   BASELINE=/path/to/old/velmora-cli bench/run_bench.sh   also compares with an older build
#
# The inputs are generated once into bench-data/ (about 170 MB; see make_bench_data.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${1:-$here/../build/velmora-cli}")
runs=${2:-5}
data=${BENCH_DATA:-$here/../bench-data}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_bench_data.py" "$data"
cd "$work"

now() { date +%s.%N; }
# Seconds one command takes as a whole process, its output thrown away.
timed() {
  local t0 t1
  t0=$(now)
  "$@" >/dev/null 2>&1 || true
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# compare NAME GOAL -- COMMAND A ... -- COMMAND B ...
compare() {
  local name=$1 goal=$2
  shift 3
  local a=() b=()
  while [ "$1" != "--" ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  "${a[@]}" >/dev/null 2>&1 || true  # warm-up: page cache and first-run costs
  "${b[@]}" >/dev/null 2>&1 || true
  local ta=() tb=()
  for ((i = 0; i < runs; i++)); do
    ta+=("$(timed "${a[@]}")")
    tb+=("$(timed "${b[@]}")")
  done
  local ma mb
  ma=$(printf '%s\n' "${ta[@]}" | median)
  mb=$(printf '%s\n' "${tb[@]}" | median)
  printf '%-52s %9.3f s %9.3f s %7.2f   %s\n' "$name" "$ma" "$mb" "$(awk -v a="$ma" -v b="$mb" 'BEGIN { print a / b }')" "$goal"
}
# The bytes an output holds, written by dd: the floor for a job whose output is large.
dd_of() { echo dd if=/dev/zero of="$work/dd.out" bs=1M count=$(( ($(stat -c %s "$1") + 1048575) / 1048576 )) conv=fsync status=none; }

printf '%-52s %11s %11s %7s   %s\n' case velmora comparison ratio goal
"$cli" mixfit --spectrum "$data/target.spf" --data "$data/refs_30.dat" --max-spectra 5 --max-combinations 100 -o m30.out
compare "mixfit 30 refs K=5 L=100 vs dd of its output" "<= 2" -- \
  "$cli" mixfit --spectrum "$data/target.spf" --data "$data/refs_30.dat" --max-spectra 5 --max-combinations 100 -o m30.out \
  -- $(dd_of m30.out)
"$cli" mixfit --spectrum "$data/target.spf" --data "$data/refs_40.dat" --max-spectra 6 --max-combinations 100 -o m40.out
compare "mixfit 40 refs K=6 L=100 vs dd of its output" "<= 1.5" -- \
  "$cli" mixfit --spectrum "$data/target.spf" --data "$data/refs_40.dat" --max-spectra 6 --max-combinations 100 -o m40.out \
  -- $(dd_of m40.out)
compare "info of the 2000 x 5000 matrix vs wc -l" "<= 5" -- \
  "$cli" info "$data/matrix_2000x5000.dat" -- wc -l "$data/matrix_2000x5000.dat"
compare "convert of the 2000 x 5000 matrix vs its info (load)" "<= 2" -- \
  "$cli" convert "$data/matrix_2000x5000.dat" -o converted.dat -- "$cli" info "$data/matrix_2000x5000.dat"
if [ -n "${BASELINE:-}" ]; then
  base=$(realpath "$BASELINE")
  compare "tarsk 71 x 50 F=4 vs the baseline build" "<= 0.5" -- \
    "$cli" tarsk "$data/tarsk_71x50.dat" --components 4 -o t71.out -- "$base" tarsk "$data/tarsk_71x50.dat" --components 4 -o t71b.out
  compare "tarsk 401 x 450 F=3 vs the baseline build" "" -- \
    "$cli" tarsk "$data/tarsk_401x450.dat" --components 3 -o t401.out -- "$base" tarsk "$data/tarsk_401x450.dat" --components 3 -o t401b.out
  compare "info of the 2000 x 5000 matrix vs the baseline build" "" -- \
    "$cli" info "$data/matrix_2000x5000.dat" -- "$base" info "$data/matrix_2000x5000.dat"
  for f in t71 t401; do cmp -s $f.out ${f}b.out || echo "DIFFERENT OUTPUT: $f"; done
fi
if [ -n "${BENCH_LARGE:-}" ]; then
  # Minutes, not seconds: the full-size deconvolution.
  compare "tarsk 2000 x 2000 F=3 vs dd of its output" "" -- \
    "$cli" tarsk "$data/tarsk_2000x2000.dat" --components 3 -o t2000.out -- $(dd_of "$data/tarsk_2000x2000.dat")
fi
