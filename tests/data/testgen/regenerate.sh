#!/usr/bin/env bash
# Rewrites the golden generated matrices with the given velmora-cli (default:
# build/velmora-cli); run from anywhere, then read the diff before committing.
set -euo pipefail
cli=$(realpath "${1:-$(dirname "$0")/../../../build/velmora-cli}")
cd "$(dirname "$0")"
"$cli" testgen source.dat --count 5 --seed 42 -o evenly_seed42.dat
"$cli" testgen source.dat --count 6 --distribution "More populated edges" --seed 7 -o edges_seed7.dat
