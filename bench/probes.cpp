/*
 * Runs the row path in child processes on contour files or grids of extreme shape and turns the
 * times or heap peaks into one verdict a probe. A probe writes a generated workload to the
 * benchmark folder or takes a file it is given, adds its table rows and judges a ratio. Times to
 * be judged come from a helper that repeats short runs. The benchmark folder and executable must
 * be set before a probe starts.
 */
#include "probes.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "runner.h"
#include "workloads.h"

namespace bench {

namespace {

constexpr double twoPi = 6.283185307179586;

// The least whole time of a few runs to /dev/null: short runs are noisy.
Result quickest(const std::string& contour, const Grid& g) {
    Result best = runChild("rows", contour, g, devNull);
    double spent = best.whole;
    // Up to five runs, ending once they add up to a second. Runs of 0.3 s stop after the fourth,
    // at 1.2 s; a first run of a second or more is not repeated.
    for (int k = 1; k < 5 && spent < 1.0; ++k) {
        const Result r = runChild("rows", contour, g, devNull);
        spent += r.whole;
        // A failed run has a time of 0 and would win as the least, so ok is tested first. A failed
        // first run gives way to the first that succeeds.
        if (r.ok && (!best.ok || r.whole < best.whole)) best = r;
    }
    return best;
}

// A square of side 12 around every point of a grid of step 24.
Workload squares(const Grid& g) {
    Workload w{"squares", {}};
    const int64_t nx = axis(g.xmin, g.xmax, g.dx), ny = axis(g.ymin, g.ymax, g.dy);
    for (int64_t j = 0; j < ny; ++j) {
        for (int64_t i = 0; i < nx; ++i) {
            const float x = g.xmin + float(i) * g.dx, y = g.ymin + float(j) * g.dy;
            const float value = float(100 + 10 * ((i + j) % 50));
            w.rings.push_back(
                {value, {{x - 6, y - 6}, {x + 6, y - 6}, {x + 6, y + 6}, {x - 6, y + 6}}});
        }
    }
    return w;
}

// Circles around (5000, 5000) from radius 4900 in to 100, values rising inward; each turned
// by a golden share of the vertex spacing, so that vertices do not line up.
Workload concentric(int32_t rings, int32_t vertices) {
    Workload w{"nested", {}};
    for (int32_t k = 0; k < rings; ++k) {
        // Needs at least 2 rings. With 10000 the radius falls by 4800 / 9999, about 0.48, from
        // ring to ring.
        const double r = 4900.0 - 4800.0 * k / (rings - 1);
        const double turn = 0.6180339887 * k;
        Ring ring{float(10.0 + 0.5 * k), {}};
        for (int32_t v = 0; v < vertices; ++v) {
            // Only the fraction of turn counts: for k = 2 it is 1.236, a shift of 0.236 of the
            // spacing.
            const double a = twoPi * (v + turn - std::floor(turn)) / vertices;
            ring.points.push_back({round2(5000 + r * std::cos(a)), round2(5000 + r * std::sin(a))});
        }
        w.rings.push_back(std::move(ring));
    }
    return w;
}

std::string fileOf(const Workload& w, const std::string& tag) {
    const std::string path = folder() + "/" + tag + ".txt";
    writeContourFile(w, path);
    return path;
}

}  // namespace

void manyContoursProbe() {
    std::string detail;
    bool met = true;
    // 0 marks the first count, which has no earlier time to be compared with.
    double last = 0;
    for (int32_t count = 20000; count <= 160000; count *= 2) {
        // 400 columns, so that the rows double with the squares.
        const Grid g{200, 200 + 399 * 24, 200, 200 + float(count / 400 - 1) * 24, 24, 24};
        const Workload w = squares(g);
        const Result r = quickest(fileOf(w, "squares" + std::to_string(count / 1000) + "K"), g);
        addRow({"squares", gridName(g), "rows", devNull,
                std::to_string(w.rings.size()) + " contours, one point each", r, 0});
        char b[96];
        if (last > 0) {
            met = met && r.whole / last <= 2.3;
            std::snprintf(b, sizeof b, " -> %dK %.3f s (%.2fx)", count / 1000, r.whole,
                          r.whole / last);
        } else {
            std::snprintf(b, sizeof b, "%dK %.3f s", count / 1000, r.whole);
        }
        detail += b;
        last = r.whole;
    }
    verdict("many contours: each doubling <= 2.3x", met, detail);
}

void shapeProbe(const std::string& name, const std::string& contourFile) {
    // About 100K cells on the line x = 5000 and on y = 5000.
    const Grid row{0, 9999, 5000, 5000, 0.1f, 1};
    const Grid column{5000, 5000, 0, 9999, 1, 0.1f};
    Result times[2];
    int64_t points[2];
    const Grid* grids[2] = {&row, &column};
    for (int k = 0; k < 2; ++k) {
        const std::string out = folder() + "/shape.out";
        // This run is for the point count and its time is dropped. The timed runs go to /dev/null
        // and leave nothing to count.
        runChild("rows", contourFile, *grids[k], out);
        points[k] = pointLines(readFile(out));
        times[k] = quickest(contourFile, *grids[k]);
        addRow({name, gridName(*grids[k]), "rows", devNull,
                std::to_string(points[k]) + " points, " + (k == 0 ? "one row" : "one column"),
                times[k], 0});
    }
    char b[256];
    const double ratio = times[1].whole / times[0].whole;
    std::snprintf(b, sizeof b,
                  "%s, %" PRId64 " cells: column %.3f s (%" PRId64 " points), row %.3f s (%" PRId64
                  " points): %.2fx",
                  name.c_str(), cellsOf(row), times[1].whole, points[1], times[0].whole, points[0],
                  ratio);
    verdict("shape: column <= 2x row", ratio <= 2.0, b);
}

void nestedRingsProbe() {
    const Workload w = concentric(10000, 64);
    const Grid g{100, 9900, 100, 9900, 24.5f, 24.5f};
    const Result r = runChild("rows", fileOf(w, "nested"), g, devNull);
    addRow({"nested", gridName(g), "rows", devNull, "10000 concentric rings of 64 vertices", r, 0});
    const double arraysMB = (8.0 * double(densifiedVertices(w)) + 16.0 * double(cellsOf(g))) / 1e6;
    char b[256];
    std::snprintf(b, sizeof b,
                  "10000 rings at %s: peak heap %.1f MB, densified vertices and grid arrays "
                  "%.1f MB (%.2f of them), %.3f s",
                  gridName(g).c_str(), r.heapMB, arraysMB, r.heapMB / arraysMB, r.whole);
    // ok is needed because a failed run reports a heap of 0, which would meet the bound.
    verdict("nested rings memory <= 3x arrays", r.ok && r.heapMB <= 3 * arraysMB, b);
}

}  // namespace bench
