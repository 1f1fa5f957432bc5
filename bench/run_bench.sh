#!/usr/bin/env bash
# Whole-run benchmarks: each case runs as a whole process beside its comparison,
# in turn (A B A B ...), and the median of each and the ratio of the medians are
# printed. The machine's noise is shared by both sides of a pair, so quote ratios.
# Then the eigen-decomposition of bench_tarsk beside LAPACK's dsyevd (OpenBLAS on
# one thread; the script installs it when missing).
#
#   bench/run_bench.sh [BUILD_DIR] [RUNS]   BUILD_DIR defaults to build/, RUNS to 5
#   BASELINE=/path/to/old/velmora-cli       also compares with an older build (the Tarsk+ goal)
#   BENCH_LARGE=1                           adds the cases that take minutes (2000 x 2000)
#
# The build folder must be configured (see the README); the script builds
# velmora-cli and bench_tarsk in it. The inputs are generated once into
# bench-data/ (about 170 MB; see make_bench_data.py).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(realpath "${1:-$root/build}")
runs=${2:-5}
data=${BENCH_DATA:-$root/bench-data}

# OpenBLAS for the dsyevd comparison: the benchmark's own need, not the build's.
# shellcheck source=../scripts/deps.sh
. "$root/scripts/deps.sh"
if ! VELMORA_PACKAGES="libopenblas-dev" velmora_install_missing; then
  echo "(OpenBLAS is not installed: dsyevd is the reference LAPACK's)" >&2
fi
cmake "$build" >/dev/null
cmake --build "$build" --target velmora-cli bench_tarsk >/dev/null
cli=$build/velmora-cli

python3 "$here/make_bench_data.py" "$data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

now() { date +%s.%N; }
# Seconds one command takes as a whole process, its output thrown away.
# "failed" when it fails.
timed() {
  local t0 t1
  t0=$(now)
  if ! "$@" >/dev/null 2>&1; then
    echo failed
    return
  fi
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
warm=1
row() { printf '%-56s %11s %11s %7s   %s\n' "$@"; }
# compare NAME GOAL -- COMMAND A ... -- COMMAND B ...
compare() {
  local name=$1 goal=$2
  shift 3
  local a=() b=()
  while [ "$1" != "--" ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  # Warm-up (page cache and first-run costs) unless the case takes minutes.
  if [ "$warm" = 1 ]; then
    "${a[@]}" >/dev/null 2>&1 || true
    "${b[@]}" >/dev/null 2>&1 || true
  fi
  local ta=() tb=()
  for ((i = 0; i < runs; i++)); do
    ta+=("$(timed "${a[@]}")")
    tb+=("$(timed "${b[@]}")")
  done
  if printf '%s\n' "${ta[@]}" "${tb[@]}" | grep -q failed; then
    row "$name" failed - - "$goal"
    return
  fi
  local ma mb
  ma=$(printf '%s\n' "${ta[@]}" | median)
  mb=$(printf '%s\n' "${tb[@]}" | median)
  row "$name" "$(printf '%.3f s' "$ma")" "$(printf '%.3f s' "$mb")" "$(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.2f", a / b }')" "$goal"
}
# The bytes an output holds, written by dd and flushed as the job's output is:
# the floor for a job whose output is large.
dd_of() { echo dd if=/dev/zero of="$work/dd.out" bs=1M count=$(( ($(stat -c %s "$1") + 1048575) / 1048576 )) conv=fsync status=none; }
mixfit() { echo "$cli" mixfit --spectrum "$data/target.spf" --data "$data/refs_$1.dat" --max-spectra "$2" --max-combinations 100 -o "$3"; }
tarsk() { echo "$1" tarsk "$data/tarsk_$2.dat" --components "$3" -o "$4"; }

row case velmora comparison ratio goal
$(mixfit 30 5 m30.out) >/dev/null 2>&1 || true
compare "mixfit 30 refs K=5 L=100 vs dd of its output" "<= 2" -- $(mixfit 30 5 m30.out) -- $(dd_of m30.out)
$(mixfit 40 6 m40.out) >/dev/null 2>&1 || true
compare "mixfit 40 refs K=6 L=100 vs dd of its output" "<= 1.5" -- $(mixfit 40 6 m40.out) -- $(dd_of m40.out)
rm -f m40.out
compare "info of the 2000 x 5000 matrix vs wc -l" "<= 5" -- \
  "$cli" info "$data/matrix_2000x5000.dat" -- wc -l "$data/matrix_2000x5000.dat"
compare "convert of the 2000 x 5000 matrix vs its info (load)" "<= 2" -- \
  "$cli" convert "$data/matrix_2000x5000.dat" -o converted.dat -- "$cli" info "$data/matrix_2000x5000.dat"
if [ -n "${BASELINE:-}" ]; then
  base=$(realpath "$BASELINE")
  compare "tarsk 71 x 50 F=4 vs the baseline build" "<= 0.5" -- \
    $(tarsk "$cli" 71x50 4 t71.out) -- $(tarsk "$base" 71x50 4 t71b.out)
  compare "tarsk 401 x 450 F=3 vs the baseline build" "" -- \
    $(tarsk "$cli" 401x450 3 t401.out) -- $(tarsk "$base" 401x450 3 t401b.out)
  compare "mixfit 30 refs K=5 vs the baseline build" "" -- \
    $(mixfit 30 5 m30.out) -- "$base" mixfit --spectrum "$data/target.spf" --data "$data/refs_30.dat" \
    --max-spectra 5 --max-combinations 100 -o m30b.out
  compare "info of the 2000 x 5000 matrix vs the baseline build" "" -- \
    "$cli" info "$data/matrix_2000x5000.dat" -- "$base" info "$data/matrix_2000x5000.dat"
  compare "convert of the 2000 x 5000 matrix vs the baseline build" "" -- \
    "$cli" convert "$data/matrix_2000x5000.dat" -o converted.dat -- "$base" convert "$data/matrix_2000x5000.dat" -o convertedb.dat
  for f in t71 t401 m30 converted; do
    if [ -f $f.out ] || [ -f $f.dat ]; then
      ext=out; [ -f $f.dat ] && ext=dat
      cmp -s $f.$ext ${f}b.$ext || echo "DIFFERENT OUTPUT: $f.$ext"
    fi
  done
else
  compare "tarsk 71 x 50 F=4 vs its load (info)" "" -- \
    $(tarsk "$cli" 71x50 4 t71.out) -- "$cli" info "$data/tarsk_71x50.dat"
  compare "tarsk 401 x 450 F=3 vs its load (info)" "" -- \
    $(tarsk "$cli" 401x450 3 t401.out) -- "$cli" info "$data/tarsk_401x450.dat"
fi
if [ -n "${BENCH_LARGE:-}" ]; then
  # Minutes, not seconds: the full-size deconvolution, once each.
  saved=$runs
  runs=1
  warm=0
  compare "tarsk 2000 x 2000 F=3 vs its load (info)" "" -- \
    $(tarsk "$cli" 2000x2000 3 t2000.out) -- "$cli" info "$data/tarsk_2000x2000.dat"
  runs=$saved
  warm=1
fi

# The eigen-decomposition alone, in the same process: Jacobi over dsyevd.
sizes='71/50|401/450'
[ -n "${BENCH_LARGE:-}" ] && sizes="$sizes|2000/2000"
echo
OPENBLAS_NUM_THREADS=1 "$build/bench/bench_tarsk" --benchmark_filter="(JacobiEigen|Dsyevd)/($sizes)" \
  --benchmark_format=csv 2>/dev/null |
  awk -F, '/^"BM_/ {
      gsub(/"/, "", $1); split($1, p, "/"); size = p[2] " x " p[3]
      t[p[1] "/" size] = $4; sizes[size] = 1
      if (p[1] == "BM_LapackDsyevd") label[size] = $8
    }
    END {
      for (s in sizes) {
        j = t["BM_JacobiEigen/" s]; d = t["BM_LapackDsyevd/" s]; gsub(/"/, "", label[s])
        if (j != "" && d != "" && d > 0)
          printf "%-56s %9.1f ms %9.1f ms %7.1f   %s\n", "JacobiEigen " s " vs dsyevd (" label[s] ", CPU time)", j, d, j / d, (s == "2000 x 2000" ? "<= 25" : "")
      }
    }'
