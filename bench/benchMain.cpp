// The benchmark: generated, seeded contour sets gridded by the row path and the plain path,
// each run in a child process of its own with standard output sent to a file or to
// /dev/null, timed whole and by phase, beside the report floor: the same point lines
// written with a flush each to the same place. Then probes of unusual files. Prints a table
// of times and ratios, and a verdict on each goal.
//   velmora_bench [--smoke] [--plain-full] [--dir DIR]
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "probes.h"
#include "runner.h"
#include "terrain.h"
#include "workloads.h"

namespace {

using bench::Grid;
using bench::Result;

// Turns false for good at the first plain and row pair that differs. It decides the exit status of
// a finished run, so a missed time or memory goal still exits with 0.
bool allIdentical = true;

// Compares whole texts, progress lines as well as point lines. Two empty texts do not match:
// readFile gives empty text for a file it cannot open, and two missing outputs would otherwise
// pass as identical. When lines is given it gets the point lines of a, whether or not the files
// match.
bool sameFiles(const std::string& a, const std::string& b, int64_t* lines = nullptr) {
    const std::string ta = bench::readFile(a), tb = bench::readFile(b);
    if (lines != nullptr) *lines = bench::pointLines(ta);
    return !ta.empty() && ta == tb;
}

struct Measured {
    Result toFile, toNull, phases;
    double floorFile = 0, floorNull = 0;
    int64_t points = 0;
    // In units of 1e6 bytes. For 500x500 cells and 100,000 densified vertices it comes to 1.5 *
    // (4.0 + 0.8) = 7.2.
    double allowanceMB = 0;
};

// The row path to a file and to /dev/null, by phase, and the floor to both.
Measured measure(const bench::Workload& w, const std::string& file, const Grid& g,
                 const std::string& tag) {
    Measured m;
    const std::string dir = bench::folder();
    const std::string out = dir + "/" + tag + ".rows.out";
    // This run comes first because its output is used again: it gives the point count, and both
    // floor runs below replay its point lines.
    m.toFile = bench::runChild("rows", file, g, out);
    m.points = bench::pointLines(bench::readFile(out));
    m.toNull = bench::runChild("rows", file, g, bench::devNull);
    m.phases = bench::runChild("phases", file, g, bench::devNull);
    // The floor writes to a file of its own, since the child empties its output file before it
    // reads the lines to replay.
    m.floorFile = bench::runChild("floor", file, g, dir + "/" + tag + ".floor.out", out).whole;
    m.floorNull = bench::runChild("floor", file, g, bench::devNull, out).whole;
    // Grid arrays (x, y, flag) and the caller's array, 16 bytes a cell, and the densified
    // vertices, 8 bytes each.
    m.allowanceMB =
        1.5 * (16.0 * double(bench::cellsOf(g)) + 8.0 * double(bench::densifiedVertices(w))) / 1e6;
    const std::string name = w.name, grid = bench::gridName(g);
    const std::string pts = std::to_string(m.points) + " points";
    bench::addRow({name, grid, "rows", "file", pts, m.toFile, m.floorFile});
    bench::addRow({name, grid, "rows", bench::devNull, "", m.toNull, m.floorNull});
    bench::addRow({name, grid, "phases", bench::devNull, "timed by phase", m.phases, m.floorNull});
    const double worst = std::max({m.toFile.heapMB, m.toNull.heapMB, m.phases.heapMB});
    char b[200];
    std::snprintf(b, sizeof b, "%s %s: peak heap %.1f MB, allowance %.1f MB (%.2f of it)",
                  name.c_str(), grid.c_str(), worst, m.allowanceMB, worst / m.allowanceMB);
    bench::verdict("memory", worst <= m.allowanceMB, b);
    std::snprintf(b, sizeof b, "%s %s: report phase %.3f s, floor to /dev/null %.3f s (%.2fx)",
                  name.c_str(), grid.c_str(), m.phases.report, m.floorNull,
                  m.phases.report / m.floorNull);
    bench::verdict("report <= 1.1x floor", m.phases.report <= 1.1 * m.floorNull, b);
    return m;
}

std::string workloadFile(const bench::Workload& w, const std::string& tag) {
    const std::string path = bench::folder() + "/" + tag + ".txt";
    bench::writeContourFile(w, path);
    std::printf("%-12s %zu contours, %" PRId64 " vertices, %" PRId64 " after densification\n",
                tag.c_str(), w.rings.size(), bench::inputVertices(w), bench::densifiedVertices(w));
    return path;
}

// Plain against rows on the same grid; the plain path on every rowStride-th row only when
// rowStride > 1, its time then scaled up by phase: marking by cells, valuation and report
// by valued points. speedGoal: whether rows must beat plain 100 times, or only match it.
void plainVersusRows(const bench::Workload& w, const std::string& file, const Grid& full,
                     const Measured& fast, int32_t rowStride, const std::string& tag,
                     bool speedGoal) {
    Grid sub = full;
    // ymax stays, so fewer rows fit. With 500 rows 20 apart up to 9980 and a stride of 10, dy
    // becomes 200 and 9980 / 200 + 1 = 50.9 gives 50 rows.
    sub.dy = full.dy * float(rowStride);
    const std::string dir = bench::folder();
    const std::string pOut = dir + "/" + tag + ".plain.out";
    const std::string rOut = dir + "/" + tag + ".rowsSub.out";
    const Result plain = bench::runChild("plain", file, sub, pOut);
    // The row path runs again on the thinned grid, because outputs can match only when the grids
    // do. The mode phases takes the row path too.
    const Result rows = bench::runChild("phases", file, sub, rOut);
    int64_t subPoints = 0;
    // Both the caller's array, by hash, and the printed text must match. If a child fails or the
    // hashes differ, the files are not read and subPoints stays 0.
    const bool same =
        plain.ok && rows.ok && plain.hash == rows.hash && sameFiles(pOut, rOut, &subPoints);
    allIdentical = allIdentical && same;
    double estimate = plain.whole;
    std::string note = same ? "identical to rows" : "DIFFERENT from rows";
    if (rowStride > 1) {
        const double cellScale = double(bench::cellsOf(full)) / double(bench::cellsOf(sub));
        // With no points to scale from, the factor is 0 instead of a division by zero.
        const double pointScale = subPoints > 0 ? double(fast.points) / double(subPoints) : 0;
        // Reading and densification are counted once, as both grids use the same contour file.
        // With 50 of 500 rows cellScale is 10; 3000 points on the whole grid against 290 on the
        // thinned one make pointScale about 10.3.
        estimate = plain.reading + plain.densification + plain.marking * cellScale +
                   (plain.valuation + plain.report) * pointScale;
        note += ", every " + std::to_string(rowStride) + "th row (" + bench::gridName(sub) +
                "); whole grid est. " + std::to_string(estimate).substr(0, 8) + " s";
    }
    bench::addRow({w.name, bench::gridName(full), "plain", "file", note, plain, 0});
    char b[256];
    const double ratio = estimate / fast.toFile.whole;
    std::snprintf(b, sizeof b, "%s %s plain %.1f s%s / rows %.3f s (both to a file) = %.0fx, %s",
                  w.name.c_str(), bench::gridName(full).c_str(), estimate,
                  rowStride > 1 ? " (est.)" : "", fast.toFile.whole, ratio,
                  same ? "identical output" : "OUTPUT DIFFERS");
    if (speedGoal) {
        // Speed counts only with identical output: a ratio of 300 with one differing line is still
        // a miss.
        bench::verdict("rows >= 100x plain", ratio >= 100 && same, b);
    } else {
        bench::verdict("rows == plain", same, b);
    }
}

// Both destinations must keep the bound. A whole time of 2.5 s over a floor of 2.0 s is 1.25 and
// meets 1.3, but a ratio of 1.4 to the other place makes the verdict a miss.
void floorGoal(const Measured& m, const std::string& what, double bound) {
    char b[256];
    const double rf = m.toFile.whole / m.floorFile, rn = m.toNull.whole / m.floorNull;
    std::snprintf(
        b, sizeof b,
        "%s: whole/floor %.2f to a file (%.3f / %.3f s), %.2f to /dev/null (%.3f / %.3f s)",
        what.c_str(), rf, m.toFile.whole, m.floorFile, rn, m.toNull.whole, m.floorNull);
    char goal[64];
    std::snprintf(goal, sizeof goal, "whole <= %.1fx floor", bound);
    bench::verdict(goal, rf <= bound && rn <= bound, b);
}

// Judges seconds and not a ratio, so the outcome depends on the speed of the machine.
void anchorGoal(const Measured& m, const std::string& what, double bound) {
    char b[256];
    std::snprintf(b, sizeof b, "%s to /dev/null %.3f s, bound %.2f s", what.c_str(), m.toNull.whole,
                  bound);
    bench::verdict("anchor", m.toNull.whole <= bound, b);
}

// Marking and valuation per valued point, the work that depends on the contours.
double perPoint(const Measured& m) {
    // In seconds; fullRun multiplies by 1e9 to print nanoseconds. The phase times and the point
    // count come from two runs on the same grid.
    return (m.phases.marking + m.phases.valuation) / double(m.points);
}

// The terrain's figures against its targets; full: judged as well as printed.
void terrainFigures(const bench::Workload& w, bool full) {
    const bench::TerrainFigures f = bench::terrainFigures(w);
    std::printf("%-12s %s\n", w.name.c_str(), bench::describe(f).c_str());
    if (!full) return;
    const bool met = f.contours >= 600 && f.levels >= 15 && f.pits > 0 && f.peaks > 0 &&
                     f.holders >= 6 && f.medianVertices <= 20 && f.over2000 >= 2 &&
                     f.vertices >= 35000 && f.lowestEnclosesAll;
    bench::verdict("terrain figures", met, w.name + ": " + bench::describe(f));
}

void smokeRun() {
    const bench::Workload w = bench::smallHills(7, 6);
    const std::string file = workloadFile(w, "smoke");
    const Grid g{0, 9900, 0, 9900, 125, 125};
    const Measured m = measure(w, file, g, "smoke");
    // A stride of 1 runs the plain path on the whole grid, so its time is measured and not
    // estimated.
    plainVersusRows(w, file, g, m, 1, "smoke", true);

    bench::TerrainParams small;
    small.cells = 100;
    small.highFreq = 30;
    small.bumps = 100;
    const bench::Workload t = bench::terrain(small);
    const std::string tFile = workloadFile(t, "smokeTerrain");
    terrainFigures(t, false);
    const Measured mt = measure(t, tFile, g, "smokeTerrain");
    // Every fourth row: dy becomes 500, which leaves 20 of the 80 rows. The speed ratio is
    // printed, but the verdict rests on identical output.
    plainVersusRows(t, tFile, g, mt, 4, "smokeTerrain", false);
}

void fullRun(bool plainFull) {
    // Each upper end lies one step short of 10000, so the counts come out whole: 9980 / 20 + 1 =
    // 500, 9995 / 5 + 1 = 2000 and 9990 / 10 + 1 = 1000.
    const Grid g500{0, 9980, 0, 9980, 20, 20};
    const Grid g2000{0, 9995, 0, 9995, 5, 5};
    const Grid g1000{0, 9990, 0, 9990, 10, 10};

    const bench::Workload h = bench::hills(1);
    const std::string hFile = workloadFile(h, "hills");
    const Measured m500 = measure(h, hFile, g500, "hills500");
    plainVersusRows(h, hFile, g500, m500, plainFull ? 1 : 10, "hills500", true);
    const Measured m2000 = measure(h, hFile, g2000, "hills2000");
    floorGoal(m2000, "hills 2000x2000", 1.3);
    anchorGoal(m500, "hills 500x500", 0.65);
    anchorGoal(m2000, "hills 2000x2000", 2.1);

    const bench::Workload d = bench::deep(2, 250, 2000);
    const std::string dFile = workloadFile(d, "deep");
    // The returned figures are not needed: measure itself has added the table rows and the memory
    // and report verdicts.
    measure(d, dFile, g1000, "deep");

    const bench::Workload fw = bench::fine(3, 20, 50000);
    const bench::Workload fc = bench::fine(3, 20, 50000 / 16);
    const std::string fwFile = workloadFile(fw, "fine");
    const std::string fcFile = workloadFile(fc, "fine16th");
    const Measured mf = measure(fw, fwFile, g1000, "fine");
    bench::Workload fcNamed = fc;
    fcNamed.name = "fine/16";
    const Measured mc = measure(fcNamed, fcFile, g1000, "fine16th");
    char b[256];
    std::snprintf(b, sizeof b,
                  "fine (50000 vertices a contour) %.0f ns, fine/16 (3125) %.0f ns per valued "
                  "point for marking and valuation: %.2fx",
                  perPoint(mf) * 1e9, perPoint(mc) * 1e9, perPoint(mf) / perPoint(mc));
    // Work per point that grew in step with the vertices would show a ratio near 16 here.
    bench::verdict("growth 16x vertices <= 2x per point", perPoint(mf) / perPoint(mc) <= 2.0, b);

    const bench::TerrainParams tp;
    const bench::Workload t = bench::terrain(tp);
    const std::string tFile = workloadFile(t, "terrain");
    terrainFigures(t, true);
    bench::TerrainParams tp4 = tp;
    // The terrain is built from the same seed and divides its contour step by this, so the ground
    // stays the same and the levels lie four times as close.
    tp4.stepDivisor = 4;
    const bench::Workload t4 = bench::terrain(tp4);
    const std::string t4File = workloadFile(t4, "terrain4");
    terrainFigures(t4, false);
    const Measured mt500 = measure(t, tFile, g500, "terrain500");
    // The plain path meets every contour at every point: a few rows keep it short.
    plainVersusRows(t, tFile, g500, mt500, plainFull ? 1 : 100, "terrain500", false);
    floorGoal(mt500, "terrain 500x500", 2.0);
    const Measured mt2000 = measure(t, tFile, g2000, "terrain2000");
    floorGoal(mt2000, "terrain 2000x2000", 1.3);
    const Measured mt4 = measure(t4, t4File, g500, "terrain4");
    std::snprintf(b, sizeof b,
                  "terrain/4 (%zu contours) %.0f ns, terrain (%zu) %.0f ns per valued point for "
                  "marking and valuation: %.2fx",
                  t4.rings.size(), perPoint(mt4) * 1e9, t.rings.size(), perPoint(mt500) * 1e9,
                  perPoint(mt4) / perPoint(mt500));
    bench::verdict("growth 4x contours <= 1.5x per point", perPoint(mt4) / perPoint(mt500) <= 1.5,
                   b);

    bench::manyContoursProbe();
    // The shape probes reuse contour files written above, so they must come after the workloadFile
    // calls for both.
    bench::shapeProbe("terrain", tFile);
    bench::shapeProbe("hills", hFile);
    bench::nestedRingsProbe();
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before the options, because the loop below would answer --child with the usage text.
    // A child returns from here without calling setUp; its paths arrive in argv.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return bench::childMain(argc, argv);
    bool smoke = false, plainFull = false;
    std::string dir;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--smoke") == 0) {
            smoke = true;
        } else if (std::strcmp(argv[k], "--plain-full") == 0) {
            plainFull = true;
        } else if (std::strcmp(argv[k], "--dir") == 0 && k + 1 < argc) {
            dir = argv[++k];
        } else {
            std::fprintf(stderr, "usage: %s [--smoke] [--plain-full] [--dir DIR]\n", argv[0]);
            return 2;
        }
    }
    char exe[4096];
    // readlink adds no terminator, hence the byte held back for it. The path of the running file
    // lets runChild start this program again whatever argv[0] says.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return 1;
    exe[n] = '\0';
    if (dir.empty()) {
        // An array and not a pointer to a literal, since mkdtemp writes the chosen name over the
        // X's.
        char tmpl[] = "/tmp/velmora-bench-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) return 1;
        dir = tmpl;
    } else {
        // The result is not looked at, so a folder that already exists is used as it is. Missing
        // parent folders are not made.
        mkdir(dir.c_str(), 0755);
    }
    // Must precede the runs: folder and runChild use the two paths stored here.
    bench::setUp(dir, exe);
    std::printf("velmora benchmark, files in %s\n", dir.c_str());
    if (smoke) {
        smokeRun();
    } else {
        fullRun(plainFull);
    }
    bench::printTable();
    bench::printVerdicts();
    std::printf("\noutput of the plain and row paths %s\n",
                allIdentical ? "identical" : "DIFFERENT");
    return allIdentical ? 0 : 1;
}
