#!/usr/bin/env python3
"""Writes the golden files of the save tests from the written rules alone.

Independent of the C++ writers: the documents are built here as plain lists, the
Gaussian curves, the summarized spectrum and every resampled value follow the
formulas as written (left to right, grid = start + k * step), and the numbers are
printed with the same C formats. Python's float arithmetic and its %-formatting
are IEEE double and correctly rounded, as the C library's are, so the bytes must
agree. Run it from this folder and review the diff.
"""
import math

HUGE = 1.7976931348623157e308


def text_mode(s):
    return s.replace("\n", "\r\n").encode("latin-1")


def resample(xs, ys, m, X):
    n = len(xs)
    if n < 2:
        return None
    desc = xs[0] > xs[n - 1]
    for k in range(n - 1):
        lo, hi = (n - 1 - k, n - 2 - k) if desc else (k, k + 1)
        if xs[hi] < xs[lo]:
            lo, hi = hi, lo
        if xs[lo] <= X <= xs[hi]:
            return (m * ys[lo] + (X - xs[lo]) / (xs[hi] - xs[lo]) * m * (ys[hi] - ys[lo]), ys[lo])
    return None


def grid(start, end, step):
    out = []
    k = 0
    while k < 5000 and start + k * step <= end:
        out.append(start + k * step)
        k += 1
    return out


def ordinate(v, t):
    return " %11f" % v if abs(t) > 0.001 else " %e" % v


def gaussian(peak, hw):
    sigma = hw * 0.4246609
    xs = [150.0 + k for k in range(151)]
    ys = []
    for x in xs:
        t = (x - peak) / sigma
        ys.append(math.exp(-0.5 * (t * t)))
    return xs, ys


# --- spectrum document: inline spectrum "a" (intensity 2) and a Gaussian -----
inline_x = [190.4, 220.0, 250.7]
inline_y = [0.5, -0.0004, 2.5]
inline_m = 2.0
gx, gy = gaussian(220.0, 10.0)
g_m = -1.5
components = [  # (xs, ys, multiplier, minX, maxX)
    (inline_x, inline_y, inline_m, min(inline_x), max(inline_x)),
    (gx, gy, g_m, 150.0, 300.0),
]
step = 1.0
hi = max(c[4] for c in components)
lo = min(c[3] for c in components)
s0_max_x = math.floor(hi)
s0_min_x = math.ceil(lo)
s0_x, s0_y = [], []
s0_max_y, s0_min_y = -HUGE, HUGE
for X in grid(s0_min_x, s0_max_x, step):
    total = 0.0
    for xs, ys, m, mn, _ in components:
        if X >= mn:
            r = resample(xs, ys, m, X)
            if r is not None:
                total += r[0]
    s0_x.append(X)
    s0_y.append(total)
    if total > s0_max_y:
        s0_max_y = total
    if total < s0_min_y:
        s0_min_y = total
# Loading would recompute the extremes from the points; the writers read them as
# the summarized spectrum left them.
out = "[Parameters]\nIdentifier=Spectrum\n"
out += "Owner=Lab A\nData notation=CD\nSolvent=Water\nSubstance=Lysozyme\n"
out += "Concentration=0.5 M\nCell lenght=0.1 cm\n"
out += "\n[Components]\n"
out += 'Inline1="a" %d %f\n' % (len(inline_x), inline_m)
out += "Gaussian1=%f %f %f\n" % (220.0, g_m, 10.0)
for name, xs, ys in (("Summarized spectrum", s0_x, s0_y), ("a", inline_x, inline_y)):
    out += "[%s]\n" % name
    for x, y in zip(xs, ys):
        out += ("%f %f\n" % (x, y)) if abs(y) < 0.001 else ("%f %e\n" % (x, y))
    out += "\n"
g = grid(math.ceil(s0_min_x), math.floor(s0_max_x), step)
out += "Data=1 %d\n" % len(g)
out += '\n[Data]\n          "%s"\n' % "My spectrum"
for X in g:
    v, t = resample(s0_x, s0_y, 1.0, X)
    out += "%10.3f" % X + ordinate(v, t) + "\n"
open("spectrum.spf", "wb").write(text_mode(out))

# --- the same document exported as JCAMP-DX ---------------------------------
out = "##TITLE=protein circular dichroism (compound file)\n##JCAMP-DX=5.01\n##DATATYPE=LINK\n##BLOCKS=1\n"
out += "##OWNER=Lab A\n##ORIGIN=_\n\n"
out += "##TITLE=RAW SAMPLE PCD (protein circular dichroism)\n##JCAMP-DX=5.01\n##DATATYPE=RAW SAMPLE PCD\n"
out += "##BLOCK ID=1\n##OWNER=Lab A\n##ORIGIN=_\n##SAMPLE DESCRIPTION=Lysozyme\n##REPEAT NUMBER=1\n##CD OR SRCD=CD\n"
out += "##PROTEIN CONCENTRATION=%f\n" % 0.5
out += "##FIRSTX=%f\n##FIRSTY=%f\n##LASTX=%f\n" % (g[0], resample(s0_x, s0_y, 1.0, g[0])[0], g[-1])
out += "##MAXY=%f\n##MINY=%f\n" % (s0_max_y, s0_min_y)
out += "##XUNITS=Wavelength (nm)\n##YUNITS=CD\n##XFACTOR=1\n##YFACTOR=1\n"
out += "##NPOINTS=%d\n##XYDATA=(X++(Y..Y))\n" % len(g)
for X in g:
    v, t = resample(s0_x, s0_y, 1.0, X)
    out += "%10.3f" % X + ((" %11f" % v) if abs(t) > 0.001 else (" %e" % v)) + "\n"
out += "##END=\n##END=\n"
open("spectrum.jdx", "wb").write(text_mode(out))

# --- data matrix: two columns (one stored descending) and a text entry --------
a_x = [190.0 + 5 * i for i in range(15)]
a_y = [(x - 200.0) * 0.01 for x in a_x]
b_x = [255.0 - 2.5 * i for i in range(22)]
b_y = [0.0004 * i - 0.003 for i in range(22)]
cols = [("Col A", a_x, a_y), ("B b", b_x, b_y)]
step = 2.0
lo = max(min(c[1]) for c in cols)
hi = min(max(c[1]) for c in cols)
g = grid(math.ceil(lo), math.floor(hi), step)
out = "[Parameters]\nIdentifier=Data\nOwner=Lab A\nData notation=CD\nAnnotation=two columns\n"
out += "\n[Components]\n"
out += "Data=%d %d" % (len(cols), len(g))
out += "\n[Data]\n          " + "".join('"%s" ' % c[0] for c in cols) + "\n"
for X in g:
    out += "%10.3f" % X
    for _, xs, ys in cols:
        v, t = resample(xs, ys, 1.0, X)
        out += ordinate(v, t)
    out += "\n"
open("matrix.dat", "wb").write(text_mode(out))

# --- appended data matrix: written point by point ------------------------------
rows_x = [260.0, 259.5, 259.0, 258.5]
app_cols = [("first", [0.0005, -0.002, 1234.5, 0.0]), ("second", [1.0, 2.0, -0.001, 0.0011])]
out = "[Parameters]\nIdentifier=Data\nData notation=Molar CD\n"
out += "\n[Components]\n"
out += "Data=%d %d" % (len(app_cols), len(rows_x))
out += "\n[Data]\n          " + "".join('"%s" ' % c[0] for c in app_cols) + "\n"
for r, X in enumerate(rows_x):
    out += "%10.3f" % X
    for _, ys in app_cols:
        out += (" %11f" % ys[r]) if abs(ys[r]) > 0.001 else (" %e" % ys[r])
    out += "\n"
open("appended.dat", "wb").write(text_mode(out))

# --- output document exported as a data matrix of its calculated spectra -------
out_x = [190.0, 190.5, 191.0]
out_cols = [("Calculated spectrum component 1", [1.5, 0.0009, -2.25]),
            ("Calculated pure spectrum 2", [-0.001, 0.002, 3.0])]
out = "[Parameters]\nIdentifier=Data\n"
out += "\n[Components]\n"
out += "Data=%d %d\n" % (len(out_cols), len(out_x))
out += "\n[Data]\n          " + "".join('\t"%s"' % c[0] for c in out_cols) + "\n"
for r, X in enumerate(out_x):
    out += "%.1f" % X
    for _, ys in out_cols:
        out += ("\t%f" % ys[r]) if abs(ys[r]) > 0.001 else ("\t%e" % ys[r])
    out += "\n"
open("output.dat", "wb").write(text_mode(out))
