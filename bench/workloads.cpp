/*
 * Builds reproducible sets of closed rings from a seed, writes them as text and counts their
 * vertices. An outline gives a ring's shape as a function of angle, sampling turns it into rounded
 * vertices, and nesting repeats it at shrinking radii with stepped values. In hills, smallHills
 * and deep one generator is passed by reference through all of this, so an added, dropped or
 * reordered draw changes everything generated after it.
 */
#include "workloads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace bench {

namespace {

constexpr double twoPi = 6.283185307179586;

class Rng {
public:
    explicit Rng(uint32_t seed) : gen_(seed) {}
    // The divisor is 2^32, one above the largest draw, so the result is at least 0 and below 1.
    double unit() { return double(gen_()) / 4294967296.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int32_t between(int32_t lo, int32_t hi) {  // inclusive
        // Needs hi >= lo. For 4 and 7 the remainder is 0 to 3, giving 4 to 7.
        return lo + static_cast<int32_t>(gen_() % uint32_t(hi - lo + 1));
    }

private:
    // The standard fixes this engine's sequence but not the results of its distributions, so draws
    // are scaled by hand above.
    std::mt19937 gen_;
};

// A star-shaped outline: radius factor 1 + sum of a few harmonics. Scaled copies around one
// centre never cross, which keeps a nest of rings nested.
struct Outline {
    std::vector<double> amp, phase;
    // Whole numbers, so that the factor repeats after a full turn and the outline closes.
    std::vector<int32_t> freq;
    double factor(double a) const {
        double f = 1.0;
        for (size_t k = 0; k < amp.size(); ++k) f += amp[k] * std::cos(freq[k] * a + phase[k]);
        return f;
    }
};

Outline outline(Rng& rng, int32_t harmonics, int32_t maxFreq, double total) {
    Outline o;
    for (int32_t k = 0; k < harmonics; ++k) {
        o.freq.push_back(rng.between(2, maxFreq));
        // No amplitude exceeds total / harmonics, so the factor stays within 1 - total and 1 +
        // total; 0.12 over 4 harmonics gives 0.015 to 0.03 each.
        o.amp.push_back(total / harmonics * rng.range(0.5, 1.0));
        o.phase.push_back(rng.range(0, twoPi));
    }
    return o;
}

std::vector<Vertex> sample(const Outline& o, double cx, double cy, double r, int32_t n,
                           double start) {
    std::vector<Vertex> pts;
    pts.reserve(size_t(n));
    for (int32_t k = 0; k < n; ++k) {
        // Stops one step short of the full turn, so the first vertex is not repeated at the end.
        const double a = start + twoPi * k / n;
        const double rr = r * o.factor(a);
        pts.push_back({round2(cx + rr * std::cos(a)), round2(cy + rr * std::sin(a))});
    }
    return pts;
}

struct Disk {
    double x, y, r;
};

// A nest of rings from radius r down, values from the first level stepping by dir.
void nest(Rng& rng, Workload& w, const Outline& o, double cx, double cy, double r, int32_t count,
          int32_t firstLevel, int32_t dir, int32_t density) {
    for (int32_t k = 0; k < count; ++k) {
        // The extra 0.5 keeps the innermost radius above zero: 4 rings get 1, 0.78, 0.56 and 0.33
        // of r.
        const double rk = r * (1.0 - double(k) / (count + 0.5));
        // Density multiplies after the draw, so it leaves the sequence of draws, and with it the
        // outlines and levels, unchanged.
        const int32_t n = rng.between(100, 400) * density;
        const int32_t level = firstLevel + dir * k;
        w.rings.push_back({float(100 * level), sample(o, cx, cy, rk, n, rng.range(0, twoPi))});
    }
}

}  // namespace

// Halves round away from zero: 2.375 becomes 237.5, then 238, then 2.38.
float round2(double v) { return static_cast<float>(std::round(v * 100.0) / 100.0); }

Workload hills(uint32_t seed, int32_t density) {
    Rng rng(seed);
    Workload w{"hills", {}};
    std::vector<Disk> disks;
    // Disjoint disks, each one feature.
    for (int32_t tries = 0; tries < 20000 && disks.size() < 40; ++tries) {
        // Braces evaluate the draws left to right, which fixes which one becomes x, y and r.
        const Disk d{rng.range(700, 9300), rng.range(700, 9300), rng.range(480, 700)};
        bool clear = true;
        for (const Disk& e : disks) {
            if (std::hypot(d.x - e.x, d.y - e.y) < d.r + e.r + 60) clear = false;
        }
        if (clear) disks.push_back(d);
    }
    for (const Disk& d : disks) {
        const Outline o = outline(rng, 4, 6, 0.12);
        const double kind = rng.unit();
        // The outline reaches at most 1.12 times its radius, so dividing by 1.15 keeps every ring
        // inside its disk.
        const double r = d.r / 1.15;
        if (kind < 0.5) {
            // Hill: values rise inward, up to 17 levels.
            nest(rng, w, o, d.x, d.y, r, rng.between(10, 17), 1, +1, density);
        } else if (kind < 0.7) {
            // Valley: values fall inward.
            nest(rng, w, o, d.x, d.y, r, rng.between(8, 15), 16, -1, density);
        } else if (kind < 0.85) {
            // Crater: a hill whose top holds a valley.
            const int32_t up = rng.between(8, 11);
            nest(rng, w, o, d.x, d.y, r, up, 1, +1, density);
            // The radius nest gave its last ring, k = up - 1. The valley shares the outline, so
            // 0.85 of that radius lies wholly inside.
            const double top = r * (1.0 - double(up - 1) / (up + 0.5));
            nest(rng, w, o, d.x, d.y, 0.85 * top, rng.between(3, 5), up - 1, -1, density);
        } else {
            // Twin peaks inside common lower rings.
            const int32_t base = rng.between(4, 7);
            nest(rng, w, o, d.x, d.y, r, base, 1, +1, density);
            // Both nests inside the innermost common ring and apart from each other.
            const double top = r * (1.0 - double(base - 1) / (base + 0.5));
            // The centres sit 0.418 of top to either side and each peak reaches at most 0.38 *
            // 1.06 = 0.403, so the two stay apart. Their far edge, 0.821, is inside the common
            // ring's least factor, 0.88.
            const double half = 0.38 * top;
            for (int32_t s = -1; s <= 1; s += 2) {
                const Outline so = outline(rng, 3, 5, 0.06);
                // The upper bound keeps the highest level, base plus the count, at 17 or below.
                nest(rng, w, so, d.x + s * half * 1.1, d.y, half, rng.between(6, 17 - base),
                     base + 1, +1, density);
            }
        }
    }
    return w;
}

Workload smallHills(uint32_t seed, int32_t features) {
    Rng rng(seed);
    Workload w{"small hills", {}};
    for (int32_t f = 0; f < features; ++f) {
        const Outline o = outline(rng, 3, 5, 0.1);
        // Three centres to a row, 2500 apart; a nest reaches at most 1100 from its centre, so
        // neighbours do not touch.
        const double cx = 1200 + 2500 * (f % 3), cy = 1200 + 2500 * (f / 3);
        // Odd features step downward and can go below zero: feature 1 with 4 rings has values 200,
        // 100, 0 and -100.
        nest(rng, w, o, cx, cy, 1000, rng.between(4, 8), 1 + f % 3, f % 2 ? -1 : +1, 1);
    }
    return w;
}

Workload deep(uint32_t seed, int32_t rings, int32_t vertices) {
    Rng rng(seed);
    Workload w{"deep", {}};
    const Outline o = outline(rng, 3, 5, 0.02);
    for (int32_t k = 0; k < rings; ++k) {
        // With the outline's 1.02 at most, the outer ring reaches 4794 from the centre at 5000 and
        // stays on the ground.
        const double r = 4700.0 * (1.0 - double(k) / (rings + 0.5));
        w.rings.push_back(
            {float(10 * (k + 1)), sample(o, 5000, 5000, r, vertices, rng.range(0, twoPi))});
    }
    return w;
}

Workload fine(uint32_t seed, int32_t rings, int32_t vertices) {
    Rng rng(seed);
    Workload w{"fine", {}};
    // At least 1, since it divides below even when there are fewer than 4 rings.
    const int32_t perHill = std::max(1, rings / 4);
    for (int32_t k = 0; k < rings; ++k) {
        const int32_t hill = k / perHill;
        // Same outline and start for a given hill whatever the vertex count.
        Rng shape(seed * 7919u + uint32_t(hill));
        const Outline o = outline(shape, 8, 40, 0.06);
        const double cx = 2600 + 4800 * (hill % 2), cy = 2600 + 4800 * ((hill / 2) % 2);
        const int32_t level = k % perHill;
        // With 8 rings, perHill is 2, so k = 5 is level 1 of hill 2: radius 2200 * (1 - 1 / 2.5) =
        // 1320, value 200.
        const double r = 2200.0 * (1.0 - double(level) / (perHill + 0.5));
        w.rings.push_back({float(100 * (level + 1)), sample(o, cx, cy, r, vertices, 0.0)});
    }
    (void)rng;
    return w;
}

void writeContourFile(const Workload& w, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return;
    std::fprintf(f, "iso 14 %s\n0 0 0 0 0\nLINES 0\nLSYM 0\nSYM 0\nCLOSED %zu\n", "bench",
                 w.rings.size());
    for (size_t k = 0; k < w.rings.size(); ++k) {
        std::fprintf(f, "%zu %zu\n", k, w.rings[k].points.size());
        for (const Vertex& p : w.rings[k].points) {
            // Nine significant digits are enough to read back exactly the same float.
            std::fprintf(f, "%.9g %.9g 0\n", double(p.x), double(p.y));
        }
        // A ring's value comes after its points, not in the line that opens it.
        std::fprintf(f, "%.9g 0\n", double(w.rings[k].value));
    }
    std::fclose(f);
}

int64_t densifiedVertices(const Workload& w) {
    int64_t n = 0;
    for (const Ring& r : w.rings) {
        const int64_t m = int64_t(r.points.size());
        // A ring of 100 vertices counts 199; one of 2 stays 2.
        n += m >= 3 ? 2 * m - 1 : m;
    }
    return n;
}

int64_t inputVertices(const Workload& w) {
    int64_t n = 0;
    for (const Ring& r : w.rings) n += int64_t(r.points.size());
    return n;
}

}  // namespace bench
