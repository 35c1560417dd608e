#!/usr/bin/env python3
"""Reference numbers for the grain-size class and flow tests, computed apart from the C++ code.

Written from the relations themselves: the phi table of the classes, the settling velocity
of a grain, the Rouse profile of a class in a fluvial flow (maximum thickness 1.5 x mean),
the depth-averaged concentration, the median grain size of the load at a height and the two
grain-size profiles. Run it and paste its output into the tests that quote it.
"""
import math

G = 16.1865          # (2.65 - 1) x 9.81
NU = 1e-6            # kinematic viscosity
CM = 0.01            # fluvial default sediment concentration


def phi(c):
    if c == 15:
        return -7.0
    if c == 14:
        return -4.0
    if 3 <= c <= 13:
        return 11.0 - c
    if c == 2:
        return 9.5
    if c == 1:
        return 12.5
    return 0.0


def grain(c):
    d = max(2.0 ** (-phi(c)) / 1000.0, 1e-6)
    dstar = d * G ** (1.0 / 3.0) / NU ** (2.0 / 3.0)
    wref = math.sqrt(d * 64.746 / 3.0)
    ws = (math.sqrt(dstar ** 3 + 100.0) - 10.0) * NU / d
    return d, dstar, ws, wref


class FluvialFlow:
    """A flow of mean thickness hmean, velocities u0, u1 and load fractions by index."""

    def __init__(self, hmean, u0, u1, fractions):
        self.H = 1.5 * hmean
        self.hmean = hmean
        self.u0 = u0
        self.u1 = u1
        # load fraction i is grain class i + 1
        self.grains = [(grain(i + 1), fractions[i]) for i in range(15)]
        self.conc = []

    def shear(self, side):
        u = self.u0
        if side == 1:
            u = self.u0 + abs(self.u1)
        elif side == -1:
            u = self.u0 - abs(self.u1)
        return math.sqrt(0.005) * abs(u)

    def rouse(self, ws, z, us):
        H = self.H
        a = 0.01 * H
        l = max(a, z)
        if H - l < 1e-6:
            l = 0.99 * H
        if us > 0 and H - a > 1e-6:
            return ((H - l) / l * a / (H - a)) ** (ws / (0.4 * us))
        return 0.0

    def concentrations(self, side):
        us = self.shear(side)
        self.conc = []
        for (d, dstar, ws, wref), p in self.grains:
            c = 0.0
            if p > 0:
                c = CM * p
                if self.H >= 0.01:
                    s, n, z = 0.0, 0, 0.01
                    while z <= self.H:
                        s += self.rouse(ws, z, us)
                        n += 1
                        z += self.H / 100.0
                    if n > 0 and s > 0:
                        c = c / (s / n)
                c = max(0.0, c)
            self.conc.append(c)

    def quick_concentrations(self, side):
        us = self.shear(side)
        froude = self.u0 * self.u0 / (9.81 * self.hmean)
        self.conc = []
        for (d, dstar, ws, wref), p in self.grains:
            c = 0.0
            if p > 0:
                c = CM * p * 0.00704 * (us / wref) ** 1.71 * froude ** 1.81
            self.conc.append(c)

    def median(self, z, fraction, side):
        us = self.shear(side)
        zp = max(0.01, z)
        rec, first, total = [], 0, 0.0
        for i, ((d, dstar, ws, wref), p) in enumerate(self.grains):
            if not p > 0:
                rec.append(0.0)
                continue
            if first == 0:
                first = i + 1
            v = self.rouse(ws, zp, us) * self.conc[i]
            total += v
            if v == 0.0:
                break
            rec.append(v)
        target = total * fraction
        n = 0
        if target > 0:
            s = 0.0
            for v in rec:
                s += v
                n += 1
                if s >= target:
                    break
        if n == 0:
            n = first
        return (min(n, 15) + 1) * 0.0625

    def profile(self, a, b, fraction, side):
        out = []
        if a >= b:
            return out
        if b - a < 1e-6:
            return [(self.median(b, fraction, side), b)]
        f, g = self.median(a, fraction, side), self.median(b, fraction, side)
        if f == g:
            return [(f, b)]
        step = max(0.1, (b - a) / 10.0)
        prev, last, z = f, a, a
        while True:
            o = self.median(z, fraction, side)
            if o != prev:
                out.append((o, z))
                prev, last = o, z
            z = min(z + step, b)
            if not (o != g and z < b):
                break
        if b > last:
            out.append((g, b))
        return out


def optim_profile(a, b, hflow, lo=6, hi=13, alpha=0.25, maxdepth=3.0, step=0.05):
    H = 1.1 * maxdepth
    out = []
    z = min(a + step, b)
    while z <= b:
        D = (z + H - hflow) / H
        E = max(0.01, D)
        if E >= 1:
            E = 0.99
        F = ((1 - E) / (99 * E)) ** alpha
        out.append(((F * (hi - lo) + lo) / 15.0, z))
        z += step
    return out


def three_class_load():
    f = [0.0] * 15
    f[2], f[5], f[9] = 0.2, 0.5, 0.3
    return f


def main():
    print("// Grainsize table: class, diameter, dstar, ws, wref")
    for c in range(16):
        d, dstar, ws, wref = grain(c)
        print("{%d, %.17g, %.17g, %.17g, %.17g}," % (c, d, dstar, ws, wref))

    flow = FluvialFlow(2.0, 1.0, -0.6, three_class_load())
    flow.concentrations(0)
    print("// Rouse concentrations of the three-class load, side 0")
    print(", ".join("%.17g" % c for c in flow.conc))
    print("// medianGrainSize: z, fraction, side, result")
    for z in (0.0, 0.3, 1.5, 2.9999995):
        for fraction in (0.05, 0.5, 0.99):
            for side in (1, 0, -1):
                print("{%.17g, %g, %d, %g}," % (z, fraction, side, flow.median(z, fraction, side)))
    print("// grainSizeProfile (0, 3, 0.99, side 0), (0.2, 2.5, 0.99, side 1), (0, 0.5, 0.5, side -1): grain, z")
    for a, b, fr, side in ((0.0, 3.0, 0.99, 0), (0.2, 2.5, 0.99, 1), (0.0, 0.5, 0.5, -1)):
        print(", ".join("{%g, %.17g}" % p for p in flow.profile(a, b, fr, side)))

    quick = FluvialFlow(2.0, 1.0, 0.2, three_class_load())
    quick.quick_concentrations(1)
    print("// quick concentrations, side 1")
    print(", ".join("%.17g" % c for c in quick.conc))

    # A slow flow: near the top the coarsest class of the load underflows to an exact 0,
    # which ends the scan; a fraction above 1 then counts the recorded entries.
    slow = FluvialFlow(2.0, 0.02, 0.0, three_class_load())
    slow.concentrations(0)
    print("// slow flow at z = 2.9999995, fraction 1.5: result (scan ended at index 9)")
    print("%g" % slow.median(2.9999995, 1.5, 0))

    print("// optimGrainSizeProfile (0, 0.5, hflow 3), fluvial defaults: grain, z")
    print(", ".join("{%.17g, %.17g}" % p for p in optim_profile(0.0, 0.5, 3.0)))


if __name__ == "__main__":
    main()
