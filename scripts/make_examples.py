#!/usr/bin/env python3
"""Writes the example transfer-function files in examples/.

Each example is given by its roots (or factors); the script multiplies them
out, so the coefficients in the files are exact expansions. The files use
TARQ's layout: CR LF line ends, the 17-character value field of `tarq`.
Run it from the top of the source tree after changing an example.
"""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")


def times(p, q):
    """Product of two polynomials, coefficients from the highest power."""
    r = [0.0] * (len(p) + len(q) - 1)
    for i, a in enumerate(p):
        for j, b in enumerate(q):
            r[i + j] += a * b
    return r


def expand(*factors):
    p = [1.0]
    for f in factors:
        p = times(p, f)
    return p


def field(v):
    text = "% .10E" % v
    return " 0.0000000000E+00" if v == 0 else text


def xfr(num, den, k):
    """The lines of a transfer-function file; num, den from the highest power."""
    n, m = len(num) - 1, len(den) - 1
    lines = [" %d                          : Degree of numerator " % n]
    lines += ["%s     : Coeff of power %d" % (field(c), n - i) for i, c in enumerate(num)]
    lines += [" %d                          : Degree of denominator " % m]
    lines += ["%s     : Coeff of power %d" % (field(c), m - i) for i, c in enumerate(den)]
    lines += ["%s     :Upper limit of gain Calculations " % field(k)]
    return lines


S = [1.0, 0.0]  # the factor s


def lin(a):
    return [1.0, a]  # s + a


def quad(b, c):
    return [1.0, b, c]  # s^2 + b s + c


EXAMPLES = {
    # 1/(s(s+1)(s+2)): crosses the imaginary axis at k = 6, s = +-j*sqrt(2).
    "TYPE1.XFR": ([1.0], expand(S, lin(1), lin(2)), 20.0),
    # Lead (s+2)/(s+10) on an integrator and the pair s = -1 +- 2j; the
    # pair crosses into the right half-plane at k = 76.1, s = +-3.24j.
    "LEAD.XFR": (expand(lin(2)), expand(S, lin(10), quad(2, 5)), 200.0),
    # Zeros at -2 +- 3j pull two branches off the real axis.
    "ZEROPAIR.XFR": (expand(quad(4, 13)), expand(S, lin(2), lin(5)), 10.0),
    # G(z) = (z+1)/((z-0.6)(z^2-z+0.5)): poles 0.6 and 0.5 +- 0.5j; the
    # pair leaves the unit circle at k = 0.136.
    "DISCRETE.XFR": (expand(lin(1)), expand(lin(-0.6), quad(-1, 0.5)), 0.5),
}

for name, (num, den, k) in EXAMPLES.items():
    # Round away the binary noise of the products (0.6 * 0.5 and the like).
    num = [round(c, 12) for c in num]
    den = [round(c, 12) for c in den]
    with open(os.path.join(HERE, name), "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in xfr(num, den, k)))
