#!/usr/bin/python3
"""Golden values for the unfolding tests, from an independent least-squares fit.

Run once by hand with /usr/bin/python3 (Debian python3-scipy); the tests do not run it. It builds the
same curves as unfold_test.cpp (the model plus a deterministic ripple in place of
noise, so both sides see the same bytes of data), fits them with
scipy.optimize.curve_fit (MINPACK lmdif behind it) and prints the parameters and
their standard errors to paste into the test.
"""
import numpy as np
from scipy.optimize import curve_fit

R = 8.314462618e-3  # kJ/(mol K)


def thermal(t, tm, dh, an, bn, au, bu):
    T = t + 273.15
    Tm = tm + 273.15
    fn = 1.0 / (1.0 + np.exp(-dh / R * (1.0 / T - 1.0 / Tm)))
    return (an + bn * t) * fn + (au + bu * t) * (1.0 - fn)


def chemical(d, dg, m, an, bn, au, bu):
    fn = 1.0 / (1.0 + np.exp(-(dg - m * d) / (R * (25.0 + 273.15))))
    return (an + bn * d) * fn + (au + bu * d) * (1.0 - fn)


def ripple(n, amplitude):
    i = np.arange(n)
    return 0.01 * amplitude * np.sin(7.3 * i + 0.5)


def report(name, f, x, truth, start):
    y = f(x, *truth) + ripple(len(x), 10.0)
    p, cov = curve_fit(f, x, y, p0=start)
    print(name)
    for v, e in zip(p, np.sqrt(np.diag(cov))):
        print("  %.12g  %.12g" % (v, e))


t = 20.0 + np.arange(71)
report("thermal", thermal, t, [55.0, 250.0, -12.0, 0.02, -2.0, 0.01], [54.0, 200.0, -12.0, 0.0, -2.0, 0.0])
d = 0.1 * np.arange(81)
report("chemical", chemical, d, [25.0, 10.0, -12.0, 0.2, -2.0, 0.1], [20.0, 8.0, -12.0, 0.0, -2.0, 0.0])
