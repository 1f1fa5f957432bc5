#!/usr/bin/env bash
# Rewrites the golden Mixfit outputs with the given velmora-cli (default:
# build/velmora-cli); run from anywhere, then read the diff before committing.
set -euo pipefail
cli=$(realpath "${1:-$(dirname "$0")/../../../build/velmora-cli}")
cd "$(dirname "$0")"
"$cli" mixfit --spectrum target.spf --data refs.dat --max-spectra 3 --max-combinations 4 -o k3_l4.out
"$cli" mixfit --spectrum target.spf --data refs.dat --max-spectra 2 --max-combinations 1 --step 0.5 -o k2_l1_step05.out
"$cli" mixfit --spectrum two_spectra.dat --column 2 --data refs.dat --max-spectra 2 --max-combinations 3 -o two_spectra.out
