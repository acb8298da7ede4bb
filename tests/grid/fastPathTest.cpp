// The row path against the plain path on generated contour files: the same array, bit for
// bit, and the same standard output, byte for byte. Every case comes from a seed that a
// failure names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "contour/floatMath.h"
#include "grid/crossingRuns.h"
#include "grid/fastRun.h"
#include "grid/geometry.h"
#include "grid/gridRun.h"
#include "grid/innerNearest.h"
#include "grid/valuation.h"
#include "grid/vertexIndex.h"
#include "support/capture.h"
#include "support/contourText.h"
#include "support/lineFixtures.h"

using testing_support::bitsOf;
using testing_support::capture;
using testing_support::Contour;
using testing_support::contourFile;
using testing_support::TempFile;
using velmora::FPoint;

namespace {

// Each FastPath test builds random cases from seeds starting at this base and checks a fast
// routine against a slower reference. For whole runs, a generator turns an Rng into a Case,
// expectSameRuns writes its contours to one temporary file, and runOnce runs gridRun over it once
// per path. The other tests skip files: they feed exchangeSortTail, CrossingRuns and VertexIndex
// directly and compare with sortByValue, ptInLine and nearestVertexDist. Floats are mostly
// compared by their bits, and a failure reports the seed that rebuilds its case.
constexpr uint32_t baseSeed = 20250611u;

// Uniform numbers from the raw engine, the same on every standard library.
class Rng {
public:
    explicit Rng(uint32_t seed) : gen_(seed) {}
    // A 32-bit draw divided by 2^32 lies in [0, 1), so chance(1) always holds and chance(0) never
    // does.
    double unit() { return double(gen_()) / 4294967296.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Gives 0 to n - 1 and needs n > 0, since n is the divisor. Every call consumes one draw, so
    // adding or removing a call changes everything a seed generates after it.
    int32_t below(int32_t n) { return static_cast<int32_t>(gen_() % uint32_t(n)); }
    bool chance(double p) { return unit() < p; }

private:
    std::mt19937 gen_;
};

struct Case {
    std::vector<Contour> contours;
    velmora::GridArgs grid;
};

float f(double v) { return velmora::toFloat(v); }

// The number of floats gridRun may fill for this grid, or 0 when axisCount rejects either axis.
// The product is taken in 64 bits because two 32-bit counts can overflow 32.
int64_t cellCount(const velmora::GridArgs& g) {
    int32_t nx = 0, ny = 0;
    if (!velmora::axisCount(g.xmin, g.xmax, g.dx, nx) ||
        !velmora::axisCount(g.ymin, g.ymax, g.dy, ny)) {
        return 0;
    }
    return int64_t(nx) * ny;
}

// A wobbly closed ring of n vertices around (cx, cy).
std::vector<FPoint> ring(Rng& rng, double cx, double cy, double r, int32_t n, double wobble,
                         bool snap) {
    // The vertices go round by angle and the last does not repeat the first. Callers that want an
    // explicit closing vertex add it with repeatSome.
    std::vector<FPoint> pts;
    const double phase = rng.range(0, 6.283);
    for (int32_t k = 0; k < n; ++k) {
        const double a = phase + 6.283185307 * k / n;
        // The sine gives three lobes and the random term adds jitter of half that size, so the
        // radius stays within r * (1 ± 1.5 * wobble). With wobble 0.15 that is 0.775r to 1.225r.
        const double rr =
            r * (1 + wobble * std::sin(3 * a + phase) + wobble * 0.5 * rng.range(-1, 1));
        double x = cx + rr * std::cos(a);
        double y = cy + rr * std::sin(a);
        // Rounding puts vertices on whole coordinates and can also drop neighbours of a small ring
        // onto the same point, which yields repeated vertices without repeatSome.
        if (snap) {
            x = std::round(x);
            y = std::round(y);
        }
        pts.push_back({f(x), f(y)});
    }
    return pts;
}

std::vector<FPoint> rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Some vertices doubled, and sometimes the first repeated at the end.
void repeatSome(Rng& rng, std::vector<FPoint>& pts) {
    std::vector<FPoint> out;
    for (const FPoint& p : pts) {
        out.push_back(p);
        // The copy directly follows its original, so it forms an edge of zero length and leaves
        // the outline unchanged.
        if (rng.chance(0.15)) out.push_back(p);
    }
    if (!out.empty() && rng.chance(0.5)) out.push_back(out.front());
    pts = out;
}

// A grid over [lo, hi] on both axes with about n points along each, in either direction.
velmora::GridArgs gridOver(Rng& rng, double lo, double hi, int32_t n, bool integral) {
    double step = (hi - lo) / n;
    // Whole steps keep the points on whole coordinates when lo is whole. A span of 120 with n = 39
    // gives 3.08, rounded to 3; the floor of 1 prevents a zero step.
    if (integral) step = std::max(1.0, std::round(step));
    const bool flipX = rng.chance(0.3), flipY = rng.chance(0.3);
    velmora::GridArgs g{};
    // A flipped axis swaps its ends and negates its step together, so the step always leads from
    // min towards max.
    g.xmin = f(flipX ? hi : lo);
    g.xmax = f(flipX ? lo : hi);
    g.dx = f(flipX ? -step : step);
    g.ymin = f(flipY ? hi : lo);
    g.ymax = f(flipY ? lo : hi);
    g.dy = f(flipY ? -step : step);
    return g;
}

// The pool must not be empty. A value listed twice is drawn twice as often.
float pickValue(Rng& rng, const std::vector<float>& pool) {
    return pool[size_t(rng.below(int32_t(pool.size())))];
}

// Hills and valleys of nested rings, some snapped to whole numbers so that grid points fall
// on vertices and on horizontal edges.
Case nestedRings(Rng& rng) {
    Case c;
    const bool snap = rng.chance(0.5);
    const int32_t features = 1 + rng.below(3);
    for (int32_t q = 0; q < features; ++q) {
        const double cx = rng.range(20, 80), cy = rng.range(20, 80);
        const int32_t levels = 2 + rng.below(5);
        const double r0 = rng.range(15, 35);
        const bool hill = rng.chance(0.6);
        for (int32_t l = 0; l < levels; ++l) {
            // Level 0 is the outermost ring with radius r0, and the last has r0 / levels. A hill
            // climbs inwards 10, 20, 30 and so on; a valley falls inwards from 50, reaching 0 at
            // the sixth level.
            const double r = r0 * (levels - l) / levels;
            const float v = f(hill ? 10.0 * (l + 1) : 50.0 - 10.0 * l);
            // Each ring gets its own shift of up to 2 on each axis. With r0 = 15 and six levels
            // the radii differ by just 2.5, so neighbouring rings can touch or cross as well as
            // nest.
            std::vector<FPoint> pts = ring(rng, cx + rng.range(-2, 2), cy + rng.range(-2, 2), r,
                                           6 + rng.below(20), 0.15, snap);
            if (rng.chance(0.3)) repeatSome(rng, pts);
            c.contours.push_back({v, pts});
        }
    }
    c.grid = gridOver(rng, -10, 110, 24 + rng.below(16), snap);
    return c;
}

// Rectangles and diamonds on the grid's own lattice: vertices and horizontal edges on grid
// points, repeated vertices, a closing vertex equal to the first.
Case lattice(Rng& rng) {
    Case c;
    const int32_t count = 2 + rng.below(5);
    for (int32_t q = 0; q < count; ++q) {
        // Whole corners from 0 to 9 and sizes from 1 to 8 keep every vertex on whole coordinates.
        // Diamonds can reach 9 + 2 * 8 = 25, past the grid's end at 20.
        const float x0 = float(rng.below(10)), y0 = float(rng.below(10));
        const float w = float(1 + rng.below(8)), h = float(1 + rng.below(8));
        std::vector<FPoint> pts;
        if (rng.chance(0.5)) {
            pts = rect(x0, y0, x0 + w, y0 + h);
        } else {
            // A diamond centred on (x0 + w, y0 + h). Its top and bottom are single vertices, so a
            // row through them meets a corner where a rectangle would have a horizontal edge.
            pts = {{x0 + w, y0}, {x0 + 2 * w, y0 + h}, {x0 + w, y0 + 2 * h}, {x0, y0 + h}};
        }
        // Runs the outline in the opposite direction, so that results are compared for both
        // orientations.
        if (rng.chance(0.5)) std::reverse(pts.begin(), pts.end());
        repeatSome(rng, pts);
        // Only the values 1 to 4 occur, so contours often tie and five or more must.
        c.contours.push_back({float(1 + rng.below(4)), pts});
    }
    // With step 1 each grid point inside the shapes' range lies on the lattice; with 0.5, points
    // also fall halfway between vertices.
    const float step = rng.chance(0.5) ? 1.0f : 0.5f;
    c.grid = {-1.0f, 20.0f, -1.0f, 20.0f, step, step};
    if (rng.chance(0.3)) c.grid = {20.0f, -1.0f, 20.0f, -1.0f, -step, -step};
    return c;
}

// Vertices one float step away from grid coordinates that are not round numbers.
Case ulps(Rng& rng) {
    Case c;
    const float step = 0.1f;
    // Computed in double and rounded to float once, so the coordinate does not gather error from
    // repeated addition.
    auto gridAt = [&](int32_t i) { return f(0.3 + double(i) * double(step)); };
    const int32_t count = 2 + rng.below(4);
    for (int32_t q = 0; q < count; ++q) {
        const int32_t i0 = rng.below(10), j0 = rng.below(10);
        // The far corner is at least two steps beyond the near one, so nudging cannot collapse the
        // rectangle. Its index is at most 9 + 2 + 9 = 20, near 2.3, inside the grid's end at 2.9.
        const int32_t i1 = i0 + 2 + rng.below(10), j1 = j0 + 2 + rng.below(10);
        auto nudge = [&](float v) {
            // Down, unchanged or up by one float, with equal chance. Each coordinate of each
            // corner is nudged separately, so an edge that would be horizontal may tilt by one or
            // two float steps.
            const int32_t d = rng.below(3) - 1;
            if (d < 0) return std::nextafter(v, -1e9f);
            if (d > 0) return std::nextafter(v, 1e9f);
            return v;
        };
        std::vector<FPoint> pts = {{nudge(gridAt(i0)), nudge(gridAt(j0))},
                                   {nudge(gridAt(i1)), nudge(gridAt(j0))},
                                   {nudge(gridAt(i1)), nudge(gridAt(j1))},
                                   {nudge(gridAt(i0)), nudge(gridAt(j1))}};
        c.contours.push_back({float(1 + rng.below(3)), pts});
    }
    c.grid = {0.3f, 2.9f, 0.3f, 2.9f, step, step};
    return c;
}

// Overlapping and nested contours whose values tie, zeros of both signs included.
Case ties(Rng& rng) {
    Case c;
    // The two zeros compare equal but differ in their bits, so the bitwise array check can tell
    // which of two tied contours a path took. Listing 1.0f twice makes that tie more frequent.
    const std::vector<float> pool = {-0.0f, 0.0f, 1.0f, 1.0f, 2.0f, -1.0f};
    const int32_t count = 3 + rng.below(8);
    for (int32_t q = 0; q < count; ++q) {
        std::vector<FPoint> pts = ring(rng, rng.range(30, 70), rng.range(30, 70), rng.range(8, 40),
                                       5 + rng.below(12), 0.1, rng.chance(0.5));
        c.contours.push_back({pickValue(rng, pool), pts});
    }
    c.grid = gridOver(rng, 0, 100, 20 + rng.below(14), false);
    return c;
}

// Contours without vertices, of one or two, of three whose last repeats the first, and
// self-crossing ones, among ordinary rings.
Case oddShapes(Rng& rng) {
    Case c;
    // Values 5 to 8 belong to these four degenerate contours alone. The random shapes below take 0
    // to 4 and the closing ring takes 3, so a cell with a wrong value hints at its source.
    c.contours.push_back({5.0f, {}});
    c.contours.push_back({6.0f, {{50.0f, 50.0f}}});
    c.contours.push_back({7.0f, {{10.0f, 10.0f}, {90.0f, 90.0f}}});
    c.contours.push_back({8.0f, {{10.0f, 10.0f}, {90.0f, 20.0f}, {10.0f, 10.0f}}});
    const int32_t count = 2 + rng.below(5);
    for (int32_t q = 0; q < count; ++q) {
        std::vector<FPoint> pts;
        const int32_t n = 4 + rng.below(9);
        // Four to twelve points joined in random order usually cross themselves, so inside and
        // outside depend on the crossing rule and not on a simple outline.
        for (int32_t k = 0; k < n; ++k) {
            pts.push_back({f(std::round(rng.range(0, 100))), f(std::round(rng.range(0, 100)))});
        }
        c.contours.push_back({float(rng.below(5)), pts});
    }
    c.contours.push_back({3.0f, ring(rng, 50, 50, 45, 12, 0.1, true)});
    // Shuffle so that the odd ones stand anywhere in the list.
    for (size_t k = c.contours.size(); k > 1; --k) {
        // Swaps each position from the back with one at or before it. It draws from below()
        // because the standard does not fix the order std::shuffle produces.
        std::swap(c.contours[k - 1], c.contours[size_t(rng.below(int32_t(k)))]);
    }
    c.grid = gridOver(rng, -5, 105, 22 + rng.below(12), true);
    return c;
}

// More than 200 contours around the grid, each enclosing every grid point.
Case deepNest(Rng& rng) {
    Case c;
    const int32_t count = 205 + rng.below(20);
    const bool tied = rng.chance(0.5);
    for (int32_t l = 0; l < count; ++l) {
        // The innermost contour still clears the grid: with 224 contours the last half-width is
        // 1000 - 4 * 223 = 108, while the grid's corners are about 57 from the centre.
        const float half = f(1000.0 - 4.0 * l);
        // Integer division gives runs of three equal values, 0, 0, 0, 1, 1, 1; otherwise every
        // contour has its own value.
        const float v = tied ? float(l / 3) : float(l);
        std::vector<FPoint> pts = rect(-half, -half, half, half);
        if (rng.chance(0.3)) pts = ring(rng, 0, 0, half, 8, 0.02, false);
        c.contours.push_back({v, pts});
    }
    c.grid = {-40.0f, 40.0f, -40.0f, 40.0f, 10.0f, 10.0f};
    return c;
}

// Coordinates so small that squares of distances are subnormal or vanish, where the plain
// scan's skip rule and the index part ways unless the scan decides.
Case tinyCoordinates(Rng& rng) {
    Case c;
    // Squares of multiples of 2^-75 or 3 * 2^-77 fall between subnormal floats and round.
    const double units[] = {std::ldexp(1.0, -149), std::ldexp(1.0, -75), 3 * std::ldexp(1.0, -77),
                            std::ldexp(1.0, -70)};
    const double unit = units[rng.below(4)];
    const int32_t count = 2 + rng.below(3);
    for (int32_t q = 0; q < count; ++q) {
        // Corners reach at most 7 + 10 = 17 units, inside the grid's 20. Such small multiples of a
        // unit are exact as floats, so vertices and grid points coincide exactly.
        const int32_t x0 = rng.below(8), y0 = rng.below(8);
        const int32_t w = 3 + rng.below(8), h = 3 + rng.below(8);
        c.contours.push_back({float(q + 1), rect(f(x0 * unit), f(y0 * unit), f((x0 + w) * unit),
                                                 f((y0 + h) * unit))});
    }
    c.grid = {0.0f, f(20 * unit), 0.0f, f(20 * unit), f(unit), f(unit)};
    return c;
}

// Inner contours more than 9999 away from the points, and boxes beyond 9999.
Case farAway(Rng& rng) {
    Case c;
    c.contours.push_back({10.0f, rect(0.0f, 0.0f, 30000.0f, 2000.0f)});
    c.contours.push_back({20.0f, ring(rng, 28000, 1000, 500, 10, 0.1, false)});
    // Its left side straddles the 9999 limit for the first grid: from x = 2100 the nearest corner
    // is 9900 away along x and stays in reach, from x = 2000 it is at least 10000 away.
    if (rng.chance(0.5)) c.contours.push_back({30.0f, rect(12000.0f, 100.0f, 19000.0f, 1900.0f)});
    c.grid = {100.0f, 2100.0f, 100.0f, 1900.0f, 100.0f, 90.0f};
    // This grid runs backwards from inside the far end, passing over the small ring at 28000, so
    // points both near and far from it are compared.
    if (rng.chance(0.5)) c.grid = {29900.0f, 20000.0f, 100.0f, 1900.0f, -250.0f, 90.0f};
    return c;
}

// The same ring started at its k-th vertex.
void startAt(std::vector<FPoint>& pts, size_t k) {
    if (pts.empty()) return;
    std::rotate(pts.begin(), pts.begin() + std::ptrdiff_t(k % pts.size()), pts.end());
}

// Moves the ring so that its first vertex lands exactly on target.
void moveFirstTo(std::vector<FPoint>& pts, FPoint target) {
    if (pts.empty()) return;
    const double dx = double(target.x) - pts[0].x, dy = double(target.y) - pts[0].y;
    for (FPoint& p : pts) p = {f(p.x + dx), f(p.y + dy)};
    pts[0] = target;
}

void shuffle(Rng& rng, std::vector<Contour>& contours) {
    for (size_t k = contours.size(); k > 1; --k) {
        std::swap(contours[k - 1], contours[size_t(rng.below(int32_t(k)))]);
    }
}

// A square with perSide vertices between the corners of each side, all on whole numbers,
// started anywhere and run either way. Between the inner vertices of a side the densified
// edge stays on the side exactly, the tangents there running along it.
std::vector<FPoint> sidedSquare(Rng& rng, int32_t x0, int32_t y0, int32_t gap, int32_t perSide) {
    const int32_t dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<FPoint> pts;
    int32_t x = x0, y = y0;
    for (const auto& d : dirs) {
        for (int32_t k = 0; k <= perSide; ++k) {
            pts.push_back({float(x), float(y)});
            x += d[0] * gap;
            y += d[1] * gap;
        }
    }
    if (rng.chance(0.5)) std::reverse(pts.begin(), pts.end());
    startAt(pts, size_t(rng.below(int32_t(pts.size()))));
    return pts;
}

// One bump or pit: up to three rings of shrinking radius about a drifting centre, each a
// level above (or below) the one around it; the innermost sometimes holds features of its own.
void addFeature(Rng& rng, std::vector<Contour>& out, double cx, double cy, double r, float base,
                int32_t depth, bool snap) {
    const double rise = rng.chance(0.4) ? -10.0 : 10.0;
    float v = base;
    for (int32_t l = 1 + rng.below(3); l > 0 && r > 0.7; --l) {
        v = f(v + rise);
        std::vector<FPoint> pts = ring(rng, cx, cy, r, 3 + rng.below(10), 0.2, snap);
        if (rng.chance(0.5)) std::reverse(pts.begin(), pts.end());
        out.push_back({v, pts});
        cx += rng.range(-0.2, 0.2) * r;
        cy += rng.range(-0.2, 0.2) * r;
        r *= rng.range(0.4, 0.75);
    }
    if (depth < 1 || !rng.chance(0.35)) return;
    for (int32_t k = 1 + rng.below(3); k > 0; --k) {
        addFeature(rng, out, cx + rng.range(-0.5, 0.5) * r, cy + rng.range(-0.5, 0.5) * r, r * 0.6,
                   v, depth - 1, snap);
    }
}

// Terrain: a border ring below every level around plateaus and tens to hundreds of small
// bumps and pits, traced at levels ten apart, so that each level is shared by many contours
// and the border and the plateaus have most contours starting inside them.
Case terrain(Rng& rng) {
    Case c;
    const bool snap = rng.chance(0.4);
    c.contours.push_back({0.0f, ring(rng, 50, 50, 80, 24 + rng.below(40), 0.03, snap)});
    struct Plateau {
        double x, y, r;
        float v;
    };
    std::vector<Plateau> plateaus;
    for (int32_t q = rng.below(4); q > 0; --q) {
        Plateau p{rng.range(25, 75), rng.range(25, 75), rng.range(15, 40), 10.0f};
        for (const Plateau& o : plateaus) {
            if (std::hypot(p.x - o.x, p.y - o.y) + p.r < o.r) p.v = std::max(p.v, f(o.v + 10.0));
        }
        plateaus.push_back(p);
        c.contours.push_back({p.v, ring(rng, p.x, p.y, p.r, 12 + rng.below(40), 0.1, snap)});
    }
    for (int32_t q = 15 + rng.below(110); q > 0; --q) {
        const double x = rng.range(-5, 105), y = rng.range(-5, 105);
        float base = 0.0f;
        for (const Plateau& p : plateaus) {
            if (std::hypot(x - p.x, y - p.y) < p.r * 0.8) base = std::max(base, p.v);
        }
        addFeature(rng, c.contours, x, y, rng.range(1, 7), base, 1, snap);
    }
    // Traced files often list contours level by level.
    if (rng.chance(0.5)) {
        std::stable_sort(c.contours.begin(), c.contours.end(),
                         [](const Contour& a, const Contour& b) { return a.value < b.value; });
    }
    c.grid = gridOver(rng, -5, 105, 24 + rng.below(20), snap);
    return c;
}

// Inner contours at equal distances from grid points, their values different, so that the
// first in list order decides: mirror images across x = 0, y = 0 or x = y, or through the
// origin (the densification is odd in each coordinate and symmetric in the two, so the images
// stay exact), exact copies, copies one float step off, and single vertices about grid points.
Case tiedInner(Rng& rng) {
    Case c;
    c.contours.push_back({0.0f, rect(-30.0f, -30.0f, 30.0f, 30.0f)});
    const bool snap = rng.chance(0.5);
    for (int32_t q = 2 + rng.below(6); q > 0; --q) {
        const std::vector<FPoint> a = ring(rng, rng.range(-20, 20), rng.range(-20, 20),
                                           rng.range(1.5, 6), 3 + rng.below(10), 0.2, snap);
        const int32_t kind = rng.below(4);
        std::vector<FPoint> b;
        for (const FPoint& p : a) {
            const FPoint images[4] = {{-p.x, p.y}, {p.x, -p.y}, {-p.x, -p.y}, {p.y, p.x}};
            b.push_back(images[kind]);
        }
        c.contours.push_back({float(1 + rng.below(6)), a});
        c.contours.push_back({float(1 + rng.below(6)), b});
    }
    for (int32_t q = 1 + rng.below(3); q > 0; --q) {
        Contour copy = c.contours[size_t(1 + rng.below(int32_t(c.contours.size()) - 1))];
        if (rng.chance(0.5)) {
            for (FPoint& p : copy.points) {
                p.x = std::nextafter(p.x, rng.chance(0.5) ? 1e9f : -1e9f);
                p.y = std::nextafter(p.y, rng.chance(0.5) ? 1e9f : -1e9f);
            }
        }
        copy.value = f(copy.value + 0.5);
        c.contours.push_back(copy);
    }
    const float step = rng.chance(0.5) ? 1.0f : 2.0f;
    for (int32_t q = 2 + rng.below(5); q > 0; --q) {
        const float gx = step * float(rng.below(17) - 8), gy = step * float(rng.below(17) - 8);
        const float a = float(1 + rng.below(6)), b = float(rng.below(6));
        const FPoint pairs[5][2] = {{{a, b}, {-a, b}},
                                    {{a, b}, {b, a}},
                                    {{a, b}, {-a, -b}},
                                    {{a, b}, {a, -b}},
                                    {{3.0f, 4.0f}, {5.0f, 0.0f}}};
        for (const FPoint& o : pairs[rng.below(5)]) {
            std::vector<FPoint> pts = {{gx + o.x, gy + o.y}};
            if (rng.chance(0.4)) pts.push_back({gx + 3 * o.x, gy + 3 * o.y});
            c.contours.push_back({float(1 + rng.below(6)), pts});
        }
    }
    if (rng.chance(0.5)) c.contours.push_back({7.0f, {}});
    shuffle(rng, c.contours);
    // The same coordinates on both axes, so that the diagonal holds grid points.
    c.grid = {-16.0f, 16.0f, -16.0f, 16.0f, step, step};
    if (rng.chance(0.3)) {
        std::swap(c.grid.xmin, c.grid.xmax);
        c.grid.dx = -step;
    }
    if (rng.chance(0.3)) {
        std::swap(c.grid.ymin, c.grid.ymax);
        c.grid.dy = -step;
    }
    return c;
}

// A parent square and children across its sides: most vertices outside but the first inside,
// most inside but the first outside, first vertices exactly on the parent's vertices and
// straight edges or on another contour's vertex, and single vertices on the sides.
Case straddling(Rng& rng) {
    Case c;
    const int32_t gap = 6 + rng.below(5), perSide = 4 + rng.below(3);
    const int32_t lo = 10, hi = lo + gap * (perSide + 1);
    c.contours.push_back({10.0f, sidedSquare(rng, lo, lo, gap, perSide)});
    const bool snap = rng.chance(0.6);
    const std::vector<float> pool = {0.0f, 5.0f, 10.0f, 15.0f, 20.0f};
    for (int32_t q = 6 + rng.below(15); q > 0; --q) {
        const int32_t side = rng.below(4);  // left, right, bottom, top
        const bool vertical = side < 2;
        const double across = side % 2 == 0 ? lo : hi;
        const double inward = side % 2 == 0 ? 1 : -1;
        // Where the side is straight: between its second and next-to-last inner vertices.
        const double along = lo + gap * rng.range(2, perSide - 1);
        auto onSide = [&](double a) {
            return vertical ? FPoint{f(across), f(a)} : FPoint{f(a), f(across)};
        };
        // 0: most vertices outside, the first inside; 1: the reverse; 2: the first on the side;
        // 3: the first on another contour's vertex; 4: one or two vertices on the side.
        const int32_t kind = rng.below(5);
        if (kind == 4) {
            std::vector<FPoint> pts = {onSide(std::round(along))};
            if (rng.chance(0.5)) pts.push_back(onSide(along + 2 * gap));
            c.contours.push_back({pickValue(rng, pool), pts});
            continue;
        }
        const double r = rng.range(1.5, gap);
        const double off = kind == 0 ? -0.5 * r : (kind == 1 ? 0.5 * r : rng.range(-0.5, 0.5) * r);
        const double cx = vertical ? across + inward * off : along;
        const double cy = vertical ? along : across + inward * off;
        std::vector<FPoint> pts = ring(rng, cx, cy, r, 3 + rng.below(10), 0.2, snap || kind >= 2);
        auto depth = [&](const FPoint& p) {
            return inward * ((vertical ? double(p.x) : double(p.y)) - across);
        };
        // Kinds 2 and 3 start from the deepest inside or the farthest out, at random.
        const bool deepest = kind == 0 || (kind >= 2 && rng.chance(0.5));
        size_t first = 0;
        for (size_t k = 1; k < pts.size(); ++k) {
            const double dk = depth(pts[k]), d0 = depth(pts[first]);
            if (deepest ? dk > d0 : dk < d0) first = k;
        }
        startAt(pts, first);
        if (kind == 2) {
            const double at =
                rng.chance(0.5) ? lo + gap * (2 + rng.below(perSide - 2)) : std::round(along);
            moveFirstTo(pts, onSide(at));
        } else if (kind == 3) {
            const Contour& o = c.contours[size_t(rng.below(int32_t(c.contours.size())))];
            if (!o.points.empty()) {
                moveFirstTo(pts, o.points[size_t(rng.below(int32_t(o.points.size())))]);
            }
        }
        c.contours.push_back({pickValue(rng, pool), pts});
    }
    shuffle(rng, c.contours);
    c.grid = gridOver(rng, 0, hi + 10, 20 + rng.below(16), true);
    return c;
}

// Families that do not nest: contours crossing one another and crossing their parent, and
// exact duplicates at other places in the list, the parent's among them (started anywhere, so
// that its first vertex often lies inside it and the copy starts inside the original).
Case crossing(Rng& rng) {
    Case c;
    const bool snap = rng.chance(0.5);
    if (rng.chance(0.5)) {
        c.contours.push_back({10.0f, ring(rng, 50, 50, 38, 16 + rng.below(24), 0.1, snap)});
    } else {
        c.contours.push_back({10.0f, sidedSquare(rng, 12, 12, 19, 3)});
    }
    const std::vector<float> pool = {5.0f, 10.0f, 15.0f, 20.0f, 20.0f};
    for (int32_t q = 2 + rng.below(5); q > 0; --q) {
        const double x = rng.range(20, 80), y = rng.range(20, 80), a = rng.range(0, 6.283);
        const double r1 = rng.range(4, 15), r2 = rng.range(4, 15);
        const double d = rng.range(0.3, 1.0) * (r1 + r2);
        c.contours.push_back(
            {pickValue(rng, pool), ring(rng, x, y, r1, 3 + rng.below(10), 0.2, snap)});
        c.contours.push_back(
            {pickValue(rng, pool), ring(rng, x + d * std::cos(a), y + d * std::sin(a), r2,
                                        3 + rng.below(10), 0.2, snap)});
    }
    for (int32_t q = 1 + rng.below(4); q > 0; --q) {
        const double a = rng.range(0, 6.283);
        c.contours.push_back(
            {pickValue(rng, pool), ring(rng, 50 + 38 * std::cos(a), 50 + 38 * std::sin(a),
                                        rng.range(5, 15), 3 + rng.below(10), 0.2, snap)});
    }
    for (int32_t q = 1 + rng.below(4); q > 0; --q) {
        Contour copy =
            c.contours[rng.chance(0.4) ? 0 : size_t(rng.below(int32_t(c.contours.size())))];
        if (rng.chance(0.5)) copy.value = pickValue(rng, pool);
        c.contours.push_back(copy);
    }
    shuffle(rng, c.contours);
    c.grid = gridOver(rng, 0, 100, 24 + rng.below(14), snap);
    return c;
}

// Inner contours about the 9999 cap: single vertices 9999 from a grid point or one float step
// nearer or farther; or, for each row, two whole-number vertices one apart about 5000 away,
// whose distances often round alike along the row; or vertices nearer than both. Also
// contours of zero and two vertices, and a parent wholly past 9999, whose box centre comes
// from the box's start at 9999.
Case farInner(Rng& rng) {
    Case c;
    c.contours.push_back({10.0f, rect(0.0f, 0.0f, 40000.0f, 12000.0f)});
    c.contours.push_back({30.0f, rect(12000.0f, 500.0f, 20000.0f, 5000.0f)});
    const int32_t nx = 3 + rng.below(5), ny = 3 + rng.below(5);
    const float unit = 0x1p-10f;  // a float step between 8192 and 16384
    const std::vector<float> pool = {20.0f, 25.0f, 30.0f, 35.0f};
    auto gridX = [&] { return float(200 + 100 * rng.below(nx)); };
    auto gridY = [&] { return float(200 + 100 * rng.below(ny)); };
    std::vector<std::vector<FPoint>> inner;
    switch (rng.below(3)) {
        case 0:
            for (int32_t q = 1 + rng.below(4); q > 0; --q) {
                const float x = gridX(), y = gridY();
                if (rng.chance(0.7)) {
                    inner.push_back({{x + 9999.0f + unit * float(rng.below(3) - 1), y}});
                } else {
                    inner.push_back({rng.chance(0.5) ? FPoint{x + 6000.0f, y + 8000.0f}
                                                     : FPoint{x + 5999.0f, y + 7999.0f}});
                }
            }
            break;
        case 1: {
            // One x for every row, so that each row's own pair is the nearest to it. Beyond
            // 4096 a float step is 2^-11, and the pair's distances differ by about 1 / 2a.
            const float x = float(4900 + 100 * nx + rng.below(1500));
            const float offsets[3][2] = {{0.0f, 1.0f}, {-1.0f, 0.0f}, {-1.0f, 1.0f}};
            for (int32_t j = 0; j < ny; ++j) {
                if (rng.chance(0.3)) continue;
                const float* o = offsets[rng.below(3)];
                const bool swap = rng.chance(0.5);
                const float y = float(200 + 100 * j);
                inner.push_back({{x, y + o[swap ? 1 : 0]}});
                inner.push_back({{x, y + o[swap ? 0 : 1]}});
            }
            break;
        }
        default:
            for (int32_t q = 1 + rng.below(4); q > 0; --q) {
                inner.push_back(
                    {{gridX() + float(2100 + rng.below(100)), gridY() + float(rng.below(100))}});
            }
    }
    for (std::vector<FPoint>& pts : inner) {
        if (rng.chance(0.2)) pts.push_back({pts[0].x + 5000.0f, pts[0].y});
        c.contours.push_back({pickValue(rng, pool), pts});
    }
    c.contours.push_back({40.0f, {}});
    c.contours.push_back({40.0f, ring(rng, 30000, 10000, 500, 10, 0.1, false)});
    shuffle(rng, c.contours);
    c.grid = {200.0f, float(200 + 100 * (nx - 1)), 200.0f, float(200 + 100 * (ny - 1)), 100.0f,
              100.0f};
    if (rng.chance(0.25)) c.grid = {39900.0f, 100.0f, 100.0f, 11900.0f, -1300.0f, 700.0f};
    return c;
}

// The case's contours under one column or one row of points, or two, through one of its grid
// lines or a vertex, with finer steps along it and steps either way.
Case thinned(Rng& rng, Case c) {
    velmora::GridArgs& g = c.grid;
    const bool column = rng.chance(0.5);
    float& lo = column ? g.xmin : g.ymin;
    float& hi = column ? g.xmax : g.ymax;
    float& step = column ? g.dx : g.dy;
    float at = lo;
    const Contour& some = c.contours[size_t(rng.below(int32_t(c.contours.size())))];
    if (!some.points.empty() && rng.chance(0.4)) {
        const FPoint& v = some.points[size_t(rng.below(int32_t(some.points.size())))];
        at = column ? v.x : v.y;
    } else {
        int32_t n = 1;
        velmora::axisCount(lo, hi, step, n);
        at = f(lo + double(rng.below(std::max(n, 1))) * step);
    }
    if (rng.chance(0.3)) step = -step;
    lo = at;
    hi = rng.chance(0.25) ? f(at + 1.5 * step) : at;
    float& alo = column ? g.ymin : g.xmin;
    float& ahi = column ? g.ymax : g.xmax;
    float& astep = column ? g.dy : g.dx;
    astep = f(astep / double(1 + rng.below(4)));
    if (rng.chance(0.3)) {
        std::swap(alo, ahi);
        astep = -astep;
    }
    return c;
}

struct RunResult {
    testing_support::Captured io;
    std::vector<float> grid;
};

RunResult runOnce(const std::string& path, const velmora::GridArgs& g, velmora::RunPath p) {
    RunResult r;
    // Cells start at 12345, a value no contour has, so a cell that only one path writes shows as a
    // difference. At least one element is allocated, so gridRun gets a real buffer even when
    // cellCount is 0.
    r.grid.assign(size_t(std::max<int64_t>(1, cellCount(g))), 12345.0f);
    r.io = capture([&] { velmora::gridRun(path.c_str(), r.grid.data(), g, p); });
    return r;
}

// The plain path against the fast path, by rows, by columns and by its own choice.
void expectSameRuns(const Case& c, const std::string& caseLabel) {
    const TempFile file(contourFile(c.contours));
    const RunResult plain = runOnce(file.path(), c.grid, velmora::RunPath::plain);
    const struct {
        velmora::RunPath path;
        const char* name;
    } fastPaths[] = {{velmora::RunPath::fast, "fast"},
                     {velmora::RunPath::fastByRows, "by rows"},
                     {velmora::RunPath::fastByColumns, "by columns"}};
    for (const auto& fast : fastPaths) {
        const std::string label = caseLabel + " " + fast.name;
        const RunResult rows = runOnce(file.path(), c.grid, fast.path);
        ASSERT_EQ(plain.io.err, rows.io.err) << label;
        EXPECT_EQ(plain.io.lineEndsNative, rows.io.lineEndsNative) << label;
        if (plain.io.out != rows.io.out) {
            size_t at = 0;
            while (at < plain.io.out.size() && at < rows.io.out.size() &&
                   plain.io.out[at] == rows.io.out[at]) {
                ++at;
            }
            const size_t from = plain.io.out.rfind('\n', at) == std::string::npos
                                    ? 0
                                    : plain.io.out.rfind('\n', at) + 1;
            ADD_FAILURE() << label << ": output differs at byte " << at << ", plain line \""
                          << plain.io.out.substr(from, plain.io.out.find('\n', from) - from)
                          << "\", fast line \""
                          << rows.io.out.substr(from, rows.io.out.find('\n', from) - from) << "\"";
            return;
        }
        for (size_t k = 0; k < plain.grid.size(); ++k) {
            if (bitsOf(plain.grid[k]) != bitsOf(rows.grid[k])) {
                ADD_FAILURE() << label << ": cell " << k << " plain "
                              << testing_support::describeFloat(plain.grid[k]) << ", fast "
                              << testing_support::describeFloat(rows.grid[k]);
                return;
            }
        }
    }
}

struct Scenario {
    const char* name;
    std::function<Case(Rng&)> make;
    int32_t seeds;
};

}  // namespace

TEST(FastPath, SameArraysAndLinesAsThePlainPath) {
    auto thin = [](Case (*make)(Rng&)) {
        return [make](Rng& rng) { return thinned(rng, make(rng)); };
    };
    const Scenario scenarios[] = {
        {"nested rings", nestedRings, 24}, {"lattice", lattice, 30},
        {"one float step", ulps, 20},      {"tied values", ties, 24},
        {"odd shapes", oddShapes, 20},     {"over 200 nested", deepNest, 3},
        {"tiny", tinyCoordinates, 24},     {"far away", farAway, 6},
        {"terrain", terrain, 16},          {"terrain, thin grid", thin(terrain), 16},
        {"tied inner", tiedInner, 40},     {"tied inner, thin grid", thin(tiedInner), 30},
        {"straddling", straddling, 30},    {"straddling, thin grid", thin(straddling), 24},
        {"crossing", crossing, 30},        {"crossing, thin grid", thin(crossing), 24},
        {"about 9999", farInner, 30},      {"about 9999, thin grid", thin(farInner), 24},
    };
    for (const Scenario& s : scenarios) {
        for (int32_t q = 0; q < s.seeds; ++q) {
            const uint32_t seed = baseSeed + 1000u * uint32_t(&s - scenarios) + uint32_t(q);
            Rng rng(seed);
            const Case c = s.make(rng);
            const std::string label = std::string(s.name) + ", seed " + std::to_string(seed);
            SCOPED_TRACE(label);
            expectSameRuns(c, label);
            if (HasFailure()) return;
        }
    }
}

// exchangeSortTail must name, without sorting, the original positions of the entries that
// sortByValue leaves in the last two places.
TEST(FastPath, SortTailMatchesTheExchangeSort) {
    // Under == this holds four distinct values, so five or more entries always include a tie,
    // where the order left by the exchanges matters.
    const float pool[] = {-0.0f, 0.0f, 1.0f, 2.0f, 2.0f, -3.0f};
    for (uint32_t seed = baseSeed; seed < baseSeed + 3000; ++seed) {
        Rng rng(seed);
        const int32_t n = 1 + rng.below(12);
        const size_t un = static_cast<size_t>(n);
        std::vector<float> vals(un, 0.0f), dist(un, 0.0f);
        std::vector<int32_t> nos(un, 0), scratch(un, 0);
        for (int32_t q = 0; q < n; ++q) {
            vals[size_t(q)] = pool[rng.below(6)];
            // Each number starts as its own index and travels with its value through sortByValue,
            // so afterwards nos tells where each entry came from.
            nos[size_t(q)] = q;
        }
        // The sort rearranges vals in place, so the unsorted values are kept for exchangeSortTail
        // and for looking up the positions it returns.
        const std::vector<float> given = vals;
        const velmora::SortTail tail = velmora::exchangeSortTail(given.data(), n, scratch.data());
        velmora::sortByValue(vals.data(), dist.data(), nos.data(), n);
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_EQ(tail.last, nos[size_t(n - 1)]);
        if (n == 1) continue;
        ASSERT_EQ(given[size_t(tail.beforeLast)], vals[size_t(n - 2)]);
        // The entry before last must always match by value, but its identity is required only when
        // it ties with the last one. Otherwise another entry of equal value is accepted.
        if (given[size_t(tail.last)] == vals[size_t(n - 2)]) {
            ASSERT_EQ(tail.beforeLast, nos[size_t(n - 2)]);
        }
    }
}

TEST(FastPath, CrossingRunsAnswerAsThePlainTest) {
    for (uint32_t seed = baseSeed; seed < baseSeed + 200; ++seed) {
        Rng rng(seed);
        std::vector<testing_support::TestLine> lines;
        const int32_t count = 1 + rng.below(4);
        for (int32_t q = 0; q < count; ++q) {
            std::vector<FPoint> pts;
            // Zero to eleven vertices, so empty contours, single points and segments are tested
            // along with self-crossing shapes.
            const int32_t n = rng.below(12);
            for (int32_t k = 0; k < n; ++k) {
                pts.push_back({float(rng.below(10)), float(rng.below(10))});
            }
            lines.emplace_back(pts, 1.0f);
        }
        std::vector<const velmora::IsoLine*> ptrs;
        // Pointers are gathered after lines has stopped growing, so no reallocation can move the
        // objects behind them. lines must also outlive runs.
        for (const auto& l : lines) ptrs.push_back(l.get());
        const velmora::CrossingRuns runs(ptrs);
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (int32_t q = 0; q < count; ++q) {
            // Vertices are whole numbers, so every second x and y hits vertex coordinates and
            // horizontal edges exactly, and the others fall between. Halves are exact in binary,
            // so the loop does not drift.
            for (float x = -0.5f; x <= 10.0f; x += 0.5f) {
                for (float y = -0.5f; y <= 10.0f; y += 0.5f) {
                    ASSERT_EQ(runs.contains(q, x, y), velmora::ptInLine(x, y, ptrs[size_t(q)]))
                        << "contour " << q << " at " << x << ", " << y;
                }
            }
        }
    }
}

// The inner contour the index chooses for top at (x, y) is the one nearestInnerLine chooses
// from the plain distances, with the same distance.
void expectInnerChoice(const testing_support::TestSet& set, velmora::InnerNearest& inner,
                       int32_t top, float x, float y) {
    std::vector<float> lineDist(size_t(set.get()->lineNum));
    velmora::lineDistAll(set.get(), x, y, lineDist.data());
    const velmora::IsoLine* plain =
        velmora::nearestInnerLine(set.get(), set.line(size_t(top)), lineDist.data());
    // Searched from the root, and from what was collected near earlier points.
    for (const bool near : {false, true}) {
        float dist = -1.0f;
        const int32_t chosen =
            near ? inner.nearestInnerNear(top, x, y, dist) : inner.nearestInner(top, x, y, dist);
        ASSERT_EQ(chosen, plain == nullptr ? -1 : plain->lineNo)
            << "top " << top << (near ? ", near" : "");
        if (plain != nullptr) {
            ASSERT_EQ(bitsOf(dist), bitsOf(lineDist[size_t(plain->lineNo)]));
        }
    }
}

// Collections that serve every point, a few, or none, dropped now and then as a new tile
// would drop them.
void nextNearSpan(Rng& rng, int32_t t, double scale, velmora::VertexIndex& index,
                  velmora::InnerNearest& inner) {
    if (t % 17 != 0) return;
    const double spans[] = {0.0, 0.5 * scale, 4 * scale, 40 * scale};
    const double span = spans[rng.below(4)];
    index.startNear(span, span / 8);
    inner.startNear(span, span / 8);
}

// The index against the plain scan, and the plain scan against the minimum over every
// vertex with no skipping: the claim the index rests on.
TEST(FastPath, VertexIndexGivesThePlainDistances) {
    for (uint32_t seed = baseSeed; seed < baseSeed + 300; ++seed) {
        Rng rng(seed);
        const double scale = seed % 3 == 0 ? 1.0 : (seed % 3 == 1 ? 1000.0 : 1e-3);
        std::vector<testing_support::TestLine> lines;
        const int32_t count = 1 + rng.below(5);
        for (int32_t q = 0; q < count; ++q) {
            std::vector<FPoint> pts;
            const int32_t n = rng.below(60);
            for (int32_t k = 0; k < n; ++k) {
                pts.push_back({f(std::round(rng.range(0, 20)) * scale),
                               f(std::round(rng.range(0, 20)) * scale)});
                if (rng.chance(0.2)) pts.back().x = std::nextafter(pts.back().x, 1e30f);
            }
            lines.emplace_back(pts, 1.0f);
        }
        std::vector<const velmora::IsoLine*> ptrs;
        for (const auto& l : lines) ptrs.push_back(l.get());
        velmora::VertexIndex index(ptrs);
        const velmora::CrossingRuns runs(ptrs);
        velmora::InnerNearest inner(ptrs, runs, index);
        const testing_support::TestSet set(lines);
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (int32_t t = 0; t < 200; ++t) {
            const float x = f(std::round(rng.range(-5, 25)) * scale);
            const float y = f(std::round(rng.range(-5, 25)) * scale);
            std::vector<float> plain(size_t(count), 0.0f);
            for (int32_t q = 0; q < count; ++q) {
                plain[size_t(q)] = velmora::nearestVertexDist(ptrs[size_t(q)], x, y);
                float everyVertex = 9999.0f;
                for (const FPoint& v : lines[size_t(q)].pnts()) {
                    const double dx = double(v.x) - x, dy = double(v.y) - y;
                    const float sq = velmora::toFloat(dx * dx + dy * dy);
                    everyVertex = std::min(everyVertex, velmora::toFloat(std::sqrt(double(sq))));
                }
                ASSERT_EQ(bitsOf(plain[size_t(q)]), bitsOf(everyVertex));
            }
            // The inner choice first, while what the indexes know comes from earlier points.
            nextNearSpan(rng, t, scale, index, inner);
            expectInnerChoice(set, inner, rng.below(count), x, y);
            for (int32_t q = 0; q < count; ++q) {
                ASSERT_EQ(bitsOf(index.nearestNear(q, x, y)), bitsOf(plain[size_t(q)]));
                ASSERT_EQ(bitsOf(index.nearest(q, x, y)), bitsOf(plain[size_t(q)]));
            }
        }
    }
}

// Rings around one centre, some repeated and some one float step larger, so that contours
// tie: the inner choice is still the plain one, the first on a tie.
TEST(FastPath, InnerChoiceAmongNestedRings) {
    for (uint32_t seed = baseSeed; seed < baseSeed + 60; ++seed) {
        Rng rng(seed);
        const double scale = seed % 3 == 0 ? 1.0 : (seed % 3 == 1 ? 1000.0 : 1e-3);
        const double cx = std::round(rng.range(-3, 3)) * scale;
        const double cy = std::round(rng.range(-3, 3)) * scale;
        std::vector<testing_support::TestLine> lines;
        float r = f(rng.range(0.5, 2) * scale);
        const int32_t count = 2 + rng.below(12);
        for (int32_t q = 0; q < count; ++q) {
            const int32_t n = 3 + rng.below(40);
            std::vector<FPoint> pts;
            for (int32_t k = 0; k < n; ++k) {
                const double a = 2 * 3.14159265358979 * k / n;
                pts.push_back({f(cx + r * std::cos(a)), f(cy + r * std::sin(a))});
            }
            lines.emplace_back(pts, 1.0f);
            const int32_t next = rng.below(4);
            if (next == 1) r = std::nextafter(r, 1e30f);
            if (next >= 2) r = f(double(r) + rng.range(0.1, 2) * scale);
        }
        std::vector<const velmora::IsoLine*> ptrs;
        for (const auto& l : lines) ptrs.push_back(l.get());
        velmora::VertexIndex index(ptrs);
        const velmora::CrossingRuns runs(ptrs);
        velmora::InnerNearest inner(ptrs, runs, index);
        const testing_support::TestSet set(lines);
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (int32_t t = 0; t < 300; ++t) {
            float x = f(cx + rng.range(-1, 1) * double(r) * 1.3);
            float y = f(cy + rng.range(-1, 1) * double(r) * 1.3);
            if (t % 5 == 0) {
                const auto& pts = lines[size_t(rng.below(count))].pnts();
                x = pts[size_t(rng.below(int32_t(pts.size())))].x;
                y = pts[size_t(rng.below(int32_t(pts.size())))].y;
            }
            if (t == 0) {
                x = f(cx);
                y = f(cy);
            }
            // Mostly the outer rings, which hold the most candidates.
            nextNearSpan(rng, t, scale, index, inner);
            expectInnerChoice(set, inner, rng.below(1 + rng.below(count)), x, y);
        }
    }
}
