#!/usr/bin/env python3
"""Writes the input files of bench/run_bench.sh into a folder: data matrices of
smooth band-shaped columns (mixtures of a few pure components plus a little
deterministic noise) and one spectrum for Mixfit. Same arguments, same bytes."""
import math
import os
import random
import sys


def pure(k, x):
    # Broad bands at different places: a realistic, well-conditioned set.
    c1, c2 = 195 + 7 * (k % 9), 215 + 5 * (k % 7)
    return math.exp(-0.5 * ((x - c1) / 6.0) ** 2) - 0.6 * math.exp(-0.5 * ((x - c2) / 9.0) ** 2)


def write_matrix(path, points, spectra, pure_count, seed, first_x=260.0, step=-1.0):
    rng = random.Random(seed)
    xs = [first_x + step * i for i in range(points)]
    bases = [[pure(k, x) for x in xs] for k in range(pure_count)]
    with open(path, "w", newline="") as f:
        f.write("[Parameters]\r\nIdentifier=Data\r\nOwner=Bench\r\nData notation=Delta epsilon\r\n\r\n")
        f.write("[Components]\r\nData=%d %d\r\n\r\n[Data]\r\n          " % (spectra, points))
        f.write(" ".join('"s%d"' % (j + 1) for j in range(spectra)) + "\r\n")
        weights = []
        for _ in range(spectra):
            w = [rng.random() + 0.05 for _ in range(pure_count)]
            t = sum(w)
            weights.append([v / t for v in w])
        for i, x in enumerate(xs):
            row = ["%10.3f" % x]
            for j in range(spectra):
                v = sum(weights[j][k] * bases[k][i] for k in range(pure_count)) + rng.gauss(0, 1e-3)
                row.append(" %11f" % v)
            f.write("".join(row) + "\r\n")


def write_spectrum(path, points, seed):
    rng = random.Random(seed)
    with open(path, "w", newline="") as f:
        f.write("[Parameters]\r\nIdentifier=Spectrum\r\nOwner=Bench\r\n\r\n[Components]\r\nData=1 %d\r\n\r\n[Data]\r\n\"target\"\r\n" % points)
        for i in range(points):
            x = 250.0 - i
            v = 0.4 * pure(1, x) + 0.35 * pure(4, x) + 0.25 * pure(6, x) + rng.gauss(0, 1e-3)
            f.write("%10.3f %11f\r\n" % (x, v))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "bench-data"
    os.makedirs(out, exist_ok=True)
    cases = {
        "tarsk_71x50.dat": (71, 50, 4, 1),
        "tarsk_401x450.dat": (401, 450, 3, 2),
        "tarsk_2000x2000.dat": (2000, 2000, 3, 3),
        "refs_30.dat": (61, 30, 9, 4),
        "refs_40.dat": (61, 40, 9, 5),
        "matrix_2000x5000.dat": (5000, 2000, 6, 6),
    }
    for name, (points, spectra, pure_count, seed) in cases.items():
        path = os.path.join(out, name)
        if not os.path.exists(path):
            first_x, step = (260.0, -1.0) if points <= 401 else (700.0, -0.1)
            write_matrix(path, points, spectra, pure_count, seed, first_x, step)
    target = os.path.join(out, "target.spf")
    if not os.path.exists(target):
        write_spectrum(target, 61, 7)


if __name__ == "__main__":
    main()
