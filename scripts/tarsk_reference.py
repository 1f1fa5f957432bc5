#!/usr/bin/env python3
"""Plain, literal second computation of the deconvolution output, used to check
the C++ job byte for byte on small data matrices (Python floats are IEEE doubles
and no operation is fused, so the same formulas in the same order give the same
bits). Slow: meant for matrices of a few dozen points and spectra.

usage: tarsk_reference.py DATA.dat F OUT.out [INPUT-PATH-AS-PRINTED [OUTER-TOL [MIN-DEVIATION]]]
Reads only what the fixtures hold: [Parameters] keys and one [Data] block.
"""
import math
import sys


def read_matrix(path):
    text = open(path, 'rb').read().decode('latin-1')
    header = {}
    for line in text.split('[Components]')[0].splitlines():
        if '=' in line:
            k, v = line.split('=', 1)
            header[k.strip().lower()] = v
    comp = text.split('[Components]')[1]
    for line in comp.splitlines():
        if line.strip().lower().startswith('data') and '=' in line and line.split('=')[0].strip().lower() == 'data':
            S, P = map(int, line.split('=')[1].split()[:2])
            break
    body = text[text.index('[Data]') + len('[Data]'):]
    lines = body.split('\n', 2)
    title_line = lines[1]
    names = []
    rest = title_line.strip()
    while rest:
        if rest[0] == '"':
            end = rest.index('"', 1)
            names.append(rest[1:end])
            rest = rest[end + 1:].strip()
        else:
            parts = rest.split(None, 1)
            names.append(parts[0])
            rest = parts[1] if len(parts) > 1 else ''
    tokens = lines[2].split()
    xs, cols = [], [[] for _ in range(S)]
    it = iter(tokens)
    for _ in range(P):
        xs.append(float(next(it)))
        for j in range(S):
            cols[j].append(float(next(it)))
    return header, names, xs, cols


class Out:
    def __init__(self):
        self.parts = []

    def w(self, fmt, *args):
        self.parts.append((fmt % args) if args else fmt)

    def bytes(self):
        return ''.join(self.parts).replace('\n', '\r\n').encode('latin-1')


def vmax(a, b):
    return b if a < b else a


def quot(h, u):
    return 0.0 if (h == 0 and u == 0) else h / u


def jacobi(A, n, out):
    V = [[0.0] * (n + 1) for _ in range(n + 1)]
    if n == 1:
        V[0][1] = A[1][1]
        V[1][1] = 1.0
        return V
    for k in range(1, n + 1):
        V[k][k] = -1.0
    off = 0.0
    for r in range(2, n + 1):
        for c in range(1, r):
            off += abs(A[r][c])
    if off > 0:
        t = off / n
        t_end = off / n / n * 5e-6
        while True:
            while True:
                rot = 0
                for r in range(2, n + 1):
                    for c in range(1, r):
                        if abs(A[r][c]) > t:
                            rot += 1
                            a = A[r][c]; arr = A[r][r]; acc = A[c][c]
                            if acc == arr:
                                tau = 1.0
                            else:
                                d = acc - arr
                                s = 1.0 if acc > arr else -1.0
                                q = math.sqrt(4 * (a * a) + d * d)
                                tau = 2 * a * s / (q + abs(d))
                            cs = 1 / math.sqrt(1 + tau * tau)
                            sn = cs * tau
                            A[r][r] = (arr - 2 * tau * a + tau * tau * acc) * (cs * cs)
                            A[c][c] = (acc + 2 * tau * a + tau * tau * arr) * (cs * cs)
                            A[r][c] = 0.0
                            for k in range(1, c):
                                y = A[c][k]; z = A[r][k]
                                A[c][k] = cs * y + sn * z; A[r][k] = cs * z - sn * y
                            for k in range(c + 1, r):
                                y = A[k][c]; z = A[r][k]
                                A[k][c] = cs * y + sn * z; A[r][k] = cs * z - sn * y
                            for k in range(r + 1, n + 1):
                                y = A[k][c]; z = A[k][r]
                                A[k][c] = cs * y + sn * z; A[k][r] = cs * z - sn * y
                            for k in range(1, n + 1):
                                y = V[k][c]; z = V[k][r]
                                V[k][c] = cs * y + sn * z; V[k][r] = cs * z - sn * y
                if rot == 0:
                    break
            if t < t_end:
                break
            t = t / n
    for j in range(1, n + 1):
        V[0][j] = A[j][j]
    for l in range(2, n + 1):
        m = l
        while m >= 2 and V[0][m] > V[0][m - 1]:
            for row in range(0, n + 1):
                V[row][m], V[row][m - 1] = V[row][m - 1], V[row][m]
            m -= 1
    return V


def main():
    data, F, outpath = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    shown_path = sys.argv[4] if len(sys.argv) > 4 else data
    header, names, xs, cols = read_matrix(data)
    P, S = len(xs), len(cols)
    LC, outer_tol, min_eig, newton_tol, IC, calc_tol, min_dev, min_ip = 100, 1e-5, 1e-20, 1e-10, 300, 1e-8, 1e-8, 1e-6
    if len(sys.argv) > 5:
        outer_tol = float(sys.argv[5])
    if len(sys.argv) > 6:
        min_dev = float(sys.argv[6])
    o = Out()
    o.w("[Parameters]\n"); o.w("Identifier=Output\n")
    o.w("Owner=%s\n", header.get('owner', '')); o.w("Data notation=%s\n", header.get('data notation', ''))
    o.w("Solvent=%s\n", header.get('solvent', '')); o.w("Annotation=%s\n\n", header.get('annotation', ''))
    o.w("[Components]\n")
    for i in range(1, F + 1):
        o.w("Text%d=Calculated pure spectrum: Comp.%d\n", i, i); o.w("Textdata%d=Component%d %d\n", i, i, P)
    n = F + 1
    o.w("Text%d=Iteration trace\n", n); o.w("Textlink%d=Trace\n", n)
    o.w("Text%d=Calculated spectrum coefficients\n", n + 1); o.w("Textlink%d=Coefficients\n", n + 1)
    o.w("Text%d=Calculated RMSD errors\n", n + 2); o.w("Textlink%d=Errors\n", n + 2)
    o.w("Text%d=Tarsk+ input parameters\n", n + 3); o.w("Textlink%d=Tarsk+_parameters\n", n + 3)
    n = F + 5
    for j in range(1, S + 1):
        o.w("Text%d=Original spectrum: %s\n", n, names[j - 1]); o.w("Textdata%d=Original%d %d\n", n, j, P)
        o.w("Text%d=Calculated spectrum: %s\n", n + 1, names[j - 1]); o.w("Textdata%d=Calculated%d %d\n", n + 1, j, P)
        n += 2
    o.w("\n[Tarsk+_parameters]\n")
    o.w("Spectra set file =                          \t%s\n", shown_path)
    o.w("Number of selected pure components =        \t%d\n", F)
    o.w("Number of large circles =                   \t%d\n", LC)
    o.w("Permitted error term in outer calculations =\t%E\n", outer_tol)
    o.w("Minimal eigenvalue =                        \t%E\n", min_eig)
    o.w("Permitted error term in Newton iteration =  \t%E\n", newton_tol)
    o.w("Maximal number of the inner circles =       \t%d\n", IC)
    o.w("Permitted error term in calculations =      \t%E\n", calc_tol)
    o.w("Minimal deviation in one Bregman step =     \t%E\n", min_dev)
    o.w("Minimal inner product in one Bregman step = \t%E\n", min_ip)
    o.w("\n[Trace]\n"); o.w("Starting Calculations...\n"); o.w("Tarsk Analysis Ver. 05/09/1995.\n\n")
    o.w("Number of Spectrum:                 \t%d\n", S)
    o.w("Number of Spectrum Data Points:     \t%d\n", P)
    o.w("Number of Selected Pure Components: \t%d\n\n", F)

    D = [[0.0] * (S + 1) for _ in range(P + 1)]
    for i in range(1, P + 1):
        for j in range(1, S + 1):
            D[i][j] = cols[j - 1][i - 1] * 1.0
    # factor analysis
    C = [[0.0] * (S + 1) for _ in range(P + 1)]
    mean = [0.0] * (P + 1)
    for i in range(1, P + 1):
        s = 0.0
        for j in range(1, S + 1):
            s += D[i][j]
        mean[i] = s / S
        for j in range(1, S + 1):
            C[i][j] = D[i][j] - mean[i]
    A = [[0.0] * (P + 1) for _ in range(P + 1)]
    for i in range(1, P + 1):
        for k in range(1, i + 1):
            s = 0.0
            for j in range(1, S + 1):
                s += C[i][j] * C[k][j]
            A[i][k] = A[k][i] = s
    V = jacobi(A, P, o)
    o.w("Eigenvalues:\n")
    for i in range(1, P + 1):
        if abs(V[0][i]) > 1e-6:
            o.w("%d\t%20.10f\n", i, V[0][i])
        else:
            o.w("%d\t%20e\n", i, V[0][i])
    G = [[0.0] * (F + 1) for _ in range(P + 1)]
    for i in range(1, P + 1):
        for f in range(1, F):
            G[i][f] = V[i][f]
        G[i][F] = mean[i]
    r = 0.0
    for i in range(F, P + 1):
        r += V[0][i]
    o.w("Theoretical Error:       \t%.6f\n", math.sqrt(vmax(min_eig, r) / (P * S)))
    # starting simplex
    Z = [[0.0] * (S + 1) for _ in range(F + 1)]
    for f in range(1, F):
        for j in range(1, S + 1):
            s = 0.0
            for i in range(1, P + 1):
                s += G[i][f] * C[i][j]
            Z[f][j] = s
    tot = 0.0
    for i in range(1, P + 1):
        for j in range(1, S + 1):
            s = 0.0
            for f in range(1, F):
                s += Z[f][j] * G[i][f]
            d = C[i][j] - s
            tot += d * d
    e0 = math.sqrt(tot / (P * S))
    o.w("Starting Quadratic Error:\t%.6f\n", e0)
    for j in range(1, S + 1):
        Z[F][j] = 1.0
    T = [[0.0] * (F + 1) for _ in range(F + 1)]
    for i in range(1, F):
        e = math.sqrt(i * (i + 1))
        for j in range(1, i + 1):
            T[j][i] = 1 / e
        T[i + 1][i] = -i / e
    for j in range(1, F + 1):
        T[j][F] = 1 / F
    K = [[0.0] * (F + 2) for _ in range(F + 1)]
    for i in range(F, 0, -1):
        for g in range(1, F + 1):
            K[g][i] = K[g][i + 1]
        K[i][i] += 1 / (i * T[1][i])
        if i > 1:
            K[i - 1][i] -= 1 / (i * T[1][i - 1])
    H = [[0.0] * (S + 1) for _ in range(F + 1)]
    for f in range(1, F + 1):
        for j in range(1, S + 1):
            s = 0.0
            for g in range(1, F + 1):
                s += T[f][g] * Z[g][j]
            H[f][j] = s
    E = [[0.0] * (F + 1) for _ in range(P + 1)]
    for i in range(1, P + 1):
        for k in range(1, F + 1):
            s = 0.0
            for g in range(1, F + 1):
                s += G[i][g] * K[g][k]
            E[i][k] = s
    u = [0.0] * (F + 1)
    u0 = [0.0] * (F + 1)
    w = [0.0] * (S + 1)

    def check_fit():
        s = 0.0
        for i in range(1, P + 1):
            for j in range(1, S + 1):
                c = 0.0
                for f in range(1, F + 1):
                    c += E[i][f] * H[f][j]
                d = D[i][j] - c
                s += d * d
        e = math.sqrt(s / (S * P))
        if abs(e - e0) > outer_tol:
            o.w("Starting           Error:%20.6f\n", e0)
            o.w("Fitted   Quadratic Error:%20.6f\n", e)

    def move_vertices(k):
        for m in range(1, F + 1):
            if m != k:
                for i in range(1, P + 1):
                    E[i][m] = (E[i][m] - E[i][k]) * u[m] + E[i][k]
        check_fit()

    check_fit()
    while True:
        mu = 0.0; k = 0
        for f in range(1, F + 1):
            mf = min(0.0, min(H[f][1:]))
            if mf < mu:
                mu = mf; k = f
        if k == 0 or 1 - mu == 1:
            break
        for f in range(1, F + 1):
            u[f] = 1 - mu
        for f in range(1, F + 1):
            if f != k:
                for j in range(1, S + 1):
                    H[f][j] = H[f][j] / (1 - mu)
        for j in range(1, S + 1):
            s = 0.0
            for f in range(1, F + 1):
                if f != k:
                    s += H[f][j]
            H[k][j] = 1 - s
        move_vertices(k)
    # search
    check_fit()
    o.w("\nProcessing Bregman Algorithm\n")
    o.w("Number of Maximal Outer Iterations:\t%d\n", LC)
    o.w("Number of Maximal Inner Iterations:\t%d\n", IC)
    o.w("Number of Factors:                 \t%d\n", F)
    o.w("Minimal Inner Product:             \t%.12f\n", min_ip + 1)
    prod = min_ip + 2

    def g_of(l, k):
        g = 0.0
        for m in range(1, F + 1):
            if m != k:
                g += quot(H[m][l], u[m])
        return g

    for c in range(1, LC + 1):
        if prod < 1 + min_ip:
            continue
        b = min_dev * {1: 100000, 2: 10000, 3: 1000, 4: 100, 5: 10}.get(c, 1)
        prod = 1.0
        for k in range(1, F + 1):
            for l in range(1, S + 1):
                w[l] = 0.1
            for sweep in range(IC):
                change = 0.0
                for l in range(1, S + 1):
                    feasible = True
                    for m in range(1, F + 1):
                        if m != k:
                            s = 0.0
                            for oo in range(1, S + 1):
                                if oo != l:
                                    s += H[m][oo] * w[oo]
                            u[m] = s; u0[m] = s
                            if not (s >= 1e-6):
                                feasible = False
                    u[k] = 0.0
                    x = 0.0; step = 1.0
                    if feasible and g_of(l, k) < 1:
                        w[l] = 0.0
                        continue
                    while True:
                        step = 2 * step
                        for m in range(1, F + 1):
                            u[m] = H[m][l] * step + u0[m]
                        if g_of(l, k) < 1:
                            break
                    x = step
                    while True:
                        for m in range(1, F + 1):
                            u[m] = H[m][l] * x + u0[m]
                        s = 0.0; s2 = 0.0; allzero = True
                        for m in range(1, F + 1):
                            if m != k:
                                q = quot(H[m][l], u[m])
                                if q != 0:
                                    allzero = False
                                s += q; s2 += q * q
                        if allzero:
                            x = 0.0
                            break
                        delta = (s - 1) / s2
                        x = x + vmax(-0.5 * x, delta)
                        if not (abs(s - 1) >= newton_tol):
                            break
                    d = w[l] - x
                    change += d * d
                    w[l] = x
                if change < b:
                    break
            cc = 0.0
            for l in range(1, S + 1):
                cc = vmax(cc, g_of(l, k))
            if cc > 1:
                for m in range(1, F + 1):
                    if m != k:
                        u[m] = cc * u[m]
            v = 1.0
            for m in range(1, F + 1):
                if m != k:
                    v = v * u[m]
            if v * b >= 1:
                o.w(" VOID STEP !!!                              \n")
            if v <= 1 - calc_tol:
                prod = prod / v
                for l in range(1, S + 1):
                    s = 0.0
                    for m in range(1, F + 1):
                        if m != k:
                            H[m][l] = quot(H[m][l], u[m])
                            s += H[m][l]
                    H[k][l] = 1 - s
                    if H[k][l] < -calc_tol:
                        H[k][l] = 0.0
                move_vertices(k)
    # results
    def val(v):
        o.w("%f\n" if abs(v) > 0.001 else "%e\n", v)
    o.w("\n")
    for i in range(1, F + 1):
        o.w("[Component%d]\n", i)
        for p in range(1, P + 1):
            o.w("%.3f\t", xs[p - 1]); val(E[p][i])
        o.w("\n")
    o.w("\n\n[Coefficients]\n")
    o.w("%-30s\t", "Values are in %")
    o.w("\t".join("Comp.%d" % i for i in range(1, F + 1)))
    o.w("\n(see Notes below)\n")
    for j in range(1, S + 1):
        o.w("%-30s\t", names[j - 1])
        o.w("\t".join("%5.1f" % (100 * H[i][j]) for i in range(1, F + 1)))
        o.w("\n")
    o.w("\nNote1: These are the deconvolution results in contribution of\n")
    o.w("       the pure components for each spectra, which ends-up 100%.\n\n")
    o.w("Note2: The user must assign the individual components (e.g.\n")
    o.w("       based on the shape of the curves of the pure components).\n\n")
    errs = [0.0] * (S + 1)
    for j in range(1, S + 1):
        o.w("[Original%d]\n", j)
        for p in range(1, P + 1):
            o.w("%.3f\t", xs[p - 1]); val(D[p][j])
        o.w("\n")
        o.w("[Calculated%d]\n", j)
        for p in range(1, P + 1):
            c = 0.0
            for i in range(1, F + 1):
                c += E[p][i] * H[i][j]
            o.w("%.3f\t", xs[p - 1]); val(c)
            d = c - D[p][j]
            errs[j] += d * d
        o.w("\n")
    o.w("\n[Errors]\n")
    tot = 0.0
    for j in range(1, S + 1):
        e = errs[j] / P
        o.w("%-30s\t%f\n" if abs(e) > 1e-4 else "%-30s\t%e\n", names[j - 1], e)
        tot += errs[j]
    total = tot / (S * P)
    o.w("Total average RMSD error:\t%8.4f\n\n" if abs(total) > 0.001 else "Total average RMSD error:\t%e\n\n", total)
    o.w("Note: Deviation between the calculated and the\n")
    o.w("      original spectrum\n[END]\n")
    open(outpath, 'wb').write(o.bytes())


if __name__ == '__main__':
    main()
