#include "terrain.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>

namespace bench {

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr double span = 9999.0;

// Sum of plane waves with log-spaced frequencies and amplitudes falling as a power of the
// frequency, a 1/f spectrum, scaled to unit deviation; plus a rise along the diagonal.
// Each wave is separable, cos(a + b) = cos a cos b - sin a sin b, so the sum costs two
// products a sample and wave.
std::vector<double> noiseField(const TerrainParams& p) {
    const int32_t n = p.cells + 1;
    std::mt19937 gen(p.seed);
    auto unit = [&gen] { return double(gen()) / 4294967296.0; };
    const size_t side = size_t(n);
    std::vector<double> h(side * side, 0.0);
    std::vector<double> cx(side), sx(side), cy(side), sy(side);
    for (int32_t m = 0; m < p.modes; ++m) {
        // Stratified in log frequency, so that every octave has its share of waves.
        const double f = p.lowFreq * std::pow(p.highFreq / p.lowFreq, (m + unit()) / p.modes);
        const double dir = twoPi * unit(), phase = twoPi * unit();
        const double amp = std::pow(f, -p.roughness);
        const double kx = twoPi * f * std::cos(dir) / p.cells;
        const double ky = twoPi * f * std::sin(dir) / p.cells;
        for (int32_t i = 0; i < n; ++i) {
            cx[size_t(i)] = std::cos(kx * i + phase);
            sx[size_t(i)] = std::sin(kx * i + phase);
            cy[size_t(i)] = std::cos(ky * i);
            sy[size_t(i)] = std::sin(ky * i);
        }
        for (int32_t i = 0; i < n; ++i) {
            double* row = &h[size_t(i) * size_t(n)];
            const double ci = amp * cx[size_t(i)], si = amp * sx[size_t(i)];
            for (int32_t j = 0; j < n; ++j) row[j] += ci * cy[size_t(j)] - si * sy[size_t(j)];
        }
    }
    double sum = 0, sum2 = 0;
    for (double v : h) {
        sum += v;
        sum2 += v * v;
    }
    const double count = double(h.size());
    const double mean = sum / count;
    const double dev = std::sqrt(std::max(1e-300, sum2 / count - mean * mean));
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            double& v = h[size_t(i) * size_t(n) + size_t(j)];
            v = (v - mean) / dev + p.slope * (double(i) + double(j)) / (2.0 * p.cells);
        }
    }
    return h;
}

// Marching squares on the sample lattice, one level. A sample at or above the level is
// high ground; each crossing edge gets one vertex, linked to the next so that high ground
// lies on the left. A saddle cell joins its high corners when its centre is high.
class Tracer {
public:
    Tracer(const std::vector<double>& h, int32_t cells)
        : h_(h),
          cells_(cells),
          n_(cells + 1),
          hEdges_(int64_t(cells) * (cells + 1)),
          next_(size_t(2 * hEdges_), -1) {}

    void trace(double level, std::vector<Ring>& out) {
        std::fill(next_.begin(), next_.end(), -1);
        for (int32_t i = 0; i < cells_; ++i) {
            for (int32_t j = 0; j < cells_; ++j) linkCell(level, i, j);
        }
        for (int64_t start = 0; start < int64_t(next_.size()); ++start) {
            if (next_[size_t(start)] < 0) continue;
            Ring ring{float(level), {}};
            for (int64_t e = start; next_[size_t(e)] >= 0;) {
                const Vertex v = vertexOn(e, level);
                if (ring.points.empty() || v.x != ring.points.back().x ||
                    v.y != ring.points.back().y) {
                    ring.points.push_back(v);
                }
                const int64_t following = next_[size_t(e)];
                next_[size_t(e)] = -1;
                e = following;
            }
            while (ring.points.size() > 1 && ring.points.back().x == ring.points[0].x &&
                   ring.points.back().y == ring.points[0].y) {
                ring.points.pop_back();
            }
            if (ring.points.size() >= 3) out.push_back(std::move(ring));
        }
    }

private:
    double at(int32_t i, int32_t j) const { return h_[size_t(i) * size_t(n_) + size_t(j)]; }
    // Edge k of cell (i, j), counter-clockwise from the bottom: it runs from corner k to
    // corner k + 1 of a (i, j), b (i + 1, j), c (i + 1, j + 1), d (i, j + 1).
    int64_t edge(int32_t i, int32_t j, int32_t k) const {
        switch (k) {
            case 0:
                return int64_t(j) * cells_ + i;
            case 1:
                return hEdges_ + int64_t(j) * n_ + i + 1;
            case 2:
                return int64_t(j + 1) * cells_ + i;
            default:
                return hEdges_ + int64_t(j) * n_ + i;
        }
    }

    void linkCell(double level, int32_t i, int32_t j) {
        const double v[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
        bool high[4];
        int32_t count = 0;
        for (int32_t k = 0; k < 4; ++k) {
            high[k] = v[k] >= level;
            count += high[k];
        }
        if (count == 0 || count == 4) return;
        // An edge is an exit when high ground ends along it, an entry when it begins.
        int32_t exits[2], entries[2], ne = 0, nn = 0;
        for (int32_t k = 0; k < 4; ++k) {
            const bool a = high[k], b = high[(k + 1) % 4];
            if (a && !b) exits[ne++] = k;
            if (!a && b) entries[nn++] = k;
        }
        if (ne == 1) {
            next_[size_t(edge(i, j, exits[0]))] = edge(i, j, entries[0]);
            return;
        }
        const bool centreHigh = (v[0] + v[1] + v[2] + v[3]) / 4.0 >= level;
        for (int32_t s = 0; s < 2; ++s) {
            const int32_t k = exits[s];
            next_[size_t(edge(i, j, k))] = edge(i, j, centreHigh ? (k + 1) % 4 : (k + 3) % 4);
        }
    }

    Vertex vertexOn(int64_t e, double level) const {
        int32_t i0, j0, i1, j1;
        if (e < hEdges_) {
            j0 = j1 = int32_t(e / cells_);
            i0 = int32_t(e % cells_);
            i1 = i0 + 1;
        } else {
            const int64_t f = e - hEdges_;
            j0 = int32_t(f / n_);
            i0 = i1 = int32_t(f % n_);
            j1 = j0 + 1;
        }
        const double a = at(i0, j0), b = at(i1, j1);
        const double t = (level - a) / (b - a);
        const double x = span * (i0 + t * (i1 - i0)) / cells_;
        const double y = span * (j0 + t * (j1 - j0)) / cells_;
        return {round2(x), round2(y)};
    }

    const std::vector<double>& h_;
    int32_t cells_, n_;
    int64_t hEdges_;
    std::vector<int64_t> next_;
};

// Even-odd crossing test in integers: coordinates that are zero or at least 2^-7 in
// magnitude, below 2^33, are whole multiples of 2^-30, and the orientation products fit in
// 128 bits, so the answer is exact.
struct Fixed {
    int64_t x, y;
};

Fixed fixedOf(const Vertex& v) {
    return {int64_t(double(v.x) * 1073741824.0), int64_t(double(v.y) * 1073741824.0)};
}

bool insideExact(const std::vector<Fixed>& ring, const Fixed& p) {
    bool inside = false;
    const size_t n = ring.size();
    for (size_t k = 0, l = n - 1; k < n; l = k++) {
        const Fixed& a = ring[l];
        const Fixed& b = ring[k];
        if ((a.y > p.y) == (b.y > p.y)) continue;
        const __int128 d = __int128(b.x - a.x) * (p.y - a.y) - __int128(b.y - a.y) * (p.x - a.x);
        // The edge crosses the point's row to its right exactly when d has the sign of the
        // edge's rise.
        if ((d > 0) == (b.y > a.y) && d != 0) inside = !inside;
    }
    return inside;
}

// Knolls and sinks: small round bumps of either sign, up to bumpHeight steps.
void addBumps(const TerrainParams& p, std::vector<double>& h) {
    const int32_t n = p.cells + 1;
    std::mt19937 gen(p.seed * 2654435761u + 1u);
    auto unit = [&gen] { return double(gen()) / 4294967296.0; };
    for (int32_t b = 0; b < p.bumps; ++b) {
        const double ci = 1 + (p.cells - 2) * unit(), cj = 1 + (p.cells - 2) * unit();
        const double sigma = p.bumpRadius[0] + (p.bumpRadius[1] - p.bumpRadius[0]) * unit();
        const double height = (unit() < 0.5 ? -1 : 1) * p.step * p.bumpHeight * unit();
        const int32_t reach = int32_t(std::ceil(3 * sigma));
        for (int32_t i = std::max(1, int32_t(ci) - reach);
             i <= std::min(p.cells - 1, int32_t(ci) + reach); ++i) {
            for (int32_t j = std::max(1, int32_t(cj) - reach);
                 j <= std::min(p.cells - 1, int32_t(cj) + reach); ++j) {
                const double r2 = (i - ci) * (i - ci) + (j - cj) * (j - cj);
                h[size_t(i) * size_t(n) + size_t(j)] +=
                    height * std::exp(-r2 / (2 * sigma * sigma));
            }
        }
    }
}

}  // namespace

Workload terrain(const TerrainParams& p) {
    std::vector<double> h = noiseField(p);
    const int32_t n = p.cells + 1;
    double lo = 1e300, hi = -1e300;
    for (double v : h) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    for (double& v : h) v = p.bottom + p.relief * (v - lo) / (hi - lo);
    addBumps(p, h);
    double ground = 1e300, top = -1e300;
    for (int32_t i = 1; i < p.cells; ++i) {
        for (int32_t j = 1; j < p.cells; ++j) {
            ground = std::min(ground, h[size_t(i) * size_t(n) + size_t(j)]);
            top = std::max(top, h[size_t(i) * size_t(n) + size_t(j)]);
        }
    }
    const double lowest = p.step * std::floor(ground / p.step);
    for (int32_t k = 0; k < n; ++k) {
        for (size_t c : {size_t(k), size_t(p.cells) * size_t(n) + size_t(k), size_t(k) * size_t(n),
                         size_t(k) * size_t(n) + size_t(p.cells)}) {
            h[c] = lowest - p.step;
        }
    }
    Workload w{p.stepDivisor == 1 ? "terrain" : "terrain/" + std::to_string(p.stepDivisor), {}};
    Tracer tracer(h, p.cells);
    const double step = p.step / p.stepDivisor;
    for (int32_t k = 0; lowest + k * step <= top; ++k) {
        tracer.trace(lowest + k * step, w.rings);
    }
    return w;
}

TerrainFigures terrainFigures(const Workload& w) {
    TerrainFigures f;
    f.contours = int64_t(w.rings.size());
    if (w.rings.empty()) return f;
    std::set<float> values;
    std::vector<int64_t> sizes;
    std::vector<std::vector<Fixed>> fixed;
    struct Box {
        int64_t x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (const Ring& r : w.rings) {
        values.insert(r.value);
        sizes.push_back(int64_t(r.points.size()));
        f.vertices += int64_t(r.points.size());
        f.over2000 += r.points.size() > 2000;
        double area = 0;
        for (size_t k = 0, l = r.points.size() - 1; k < r.points.size(); l = k++) {
            area += double(r.points[l].x) * r.points[k].y - double(r.points[k].x) * r.points[l].y;
        }
        (area > 0 ? f.peaks : f.pits) += 1;
        fixed.emplace_back();
        Box b{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
        for (const Vertex& v : r.points) {
            const Fixed q = fixedOf(v);
            fixed.back().push_back(q);
            b = {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x),
                 std::max(b.y1, q.y)};
        }
        boxes.push_back(b);
    }
    f.levels = int64_t(values.size());
    std::sort(sizes.begin(), sizes.end());
    f.medianVertices = sizes[sizes.size() / 2];
    f.maxVertices = sizes.back();
    const float lowestValue = *values.begin();
    int64_t lowestCount = 0;
    for (size_t a = 0; a < fixed.size(); ++a) {
        int64_t starters = 0;
        const Box& b = boxes[a];
        for (size_t s = 0; s < fixed.size(); ++s) {
            const Fixed& p = fixed[s][0];
            if (s == a || p.x < b.x0 || p.x > b.x1 || p.y < b.y0 || p.y > b.y1) continue;
            starters += insideExact(fixed[a], p);
        }
        f.holders += starters >= 200;
        f.mostStarters = std::max(f.mostStarters, starters);
        if (w.rings[a].value == lowestValue) {
            ++lowestCount;
            f.lowestEnclosesAll = starters == f.contours - 1;
        }
    }
    f.lowestEnclosesAll = f.lowestEnclosesAll && lowestCount == 1;
    return f;
}

std::string describe(const TerrainFigures& f) {
    char b[400];
    std::snprintf(b, sizeof b,
                  "%" PRId64 " contours over %" PRId64 " levels (%" PRId64
                  " around higher ground, %" PRId64 " pits), %" PRId64
                  " vertices, per contour median %" PRId64 " and max %" PRId64 ", %" PRId64
                  " over 2000; %" PRId64 " contours with >= 200 starting inside (most %" PRId64
                  "); the lowest %s",
                  f.contours, f.levels, f.peaks, f.pits, f.vertices, f.medianVertices,
                  f.maxVertices, f.over2000, f.holders, f.mostStarters,
                  f.lowestEnclosesAll ? "encloses all others" : "DOES NOT enclose all others");
    return b;
}

}  // namespace bench
