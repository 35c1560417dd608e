#!/usr/bin/env python3
"""Reference numbers for the random-number tests, computed apart from the C++ code.

The minimal-standard step is taken as 16807 * s mod (2^31 - 1) with Python's
big integers (not Schrage's method), then shuffled through a 32-entry table.
Run it and paste its output into the tests that quote it.
"""
import math

M = 2147483647
A = 16807
DIV = 1 + (M - 1) // 32


class Shuffled:
    def __init__(self, seed):
        self.state = seed
        self.table = []
        for _ in range(32):
            self.state = A * self.state % M
            self.table.append(self.state)
        self.output = self.table[0]

    def next(self):
        j = self.output // DIV
        self.output = self.table[j]
        self.state = A * self.state % M
        self.table[j] = self.state
        return self.output


def uniform(raw, lo=0.0, hi=1.0):
    return raw * (hi - lo) / float(M) + lo


def main():
    s = 1
    steps = []
    for _ in range(3):
        s = A * s % M
        steps.append(s)
    print("steps from 1:", steps)

    g = Shuffled(165426111)
    print("first ten after setSeed(165426111):", [g.next() for _ in range(10)])

    # Normal pair from two pinned raw values, mean 3, stdev 2.
    r1, r2 = 1073741823, 357913941
    u1, u2 = uniform(r1), uniform(r2)
    radius = math.sqrt(-2.0 * math.log(u1))
    angle = 6.2831853 * u2
    z1 = math.cos(angle) * (2.0 * radius) + 3.0
    z2 = math.sin(angle) * (2.0 * radius) + 3.0
    print("normal(3, 2) from", (r1, r2), ":", repr(z1), repr(z2))

    # Lognormal with value mean 2 and stdev 1, same pinned raw values.
    m, sd = 2.0, 1.0
    v = math.log(sd * sd / (m * m) + 1.0)
    sigma = math.sqrt(v)
    mu = math.log(m) - v / 2.0
    l1 = math.exp(math.cos(angle) * (sigma * radius) + mu)
    l2 = math.exp(math.sin(angle) * (sigma * radius) + mu)
    print("lognormal(2, 1) from", (r1, r2), ":", repr(l1), repr(l2))

    # Poisson process, mean 5, start 100, seed 12345: the first eight events.
    g = Shuffled(12345)
    t = 100
    events = []
    for _ in range(8):
        x = 0.5 - (5 - 0.5) * math.log(uniform(g.next()))
        t += int(x + 0.5) if x >= 0 else int(x - 0.5)
        events.append(t)
    print("Poisson(5) from 100, seed 12345:", events)


if __name__ == "__main__":
    main()
