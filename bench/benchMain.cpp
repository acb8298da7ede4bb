// The benchmark: generated, seeded contour sets gridded by the row path and the plain path,
// each run in a child process of its own with standard output sent to a file or to
// /dev/null, timed whole and by phase, beside the report floor: the same point lines
// written with a flush each to the same place. Prints a table of times and ratios.
//   velmora_bench [--smoke] [--plain-full] [--dir DIR]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "contour/console.h"
#include "grid/gridRun.h"
#include "heapCount.h"
#include "velmora.h"
#include "workloads.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr char devNull[] = "/dev/null";
constexpr char pointMarker[] = "sssssssss";

// The members sit in the order of the child's command line. runChild() and child() walk them as
// six floats from &xmin, so a member moved, added or given another type must be matched in both.
struct Grid {
    float xmin, xmax, ymin, ymax, dx, dy;
};

// Counts the grid points on one axis with both ends included, dropping the fraction: 0 to 9900 by
// 125 gives 79.2 + 1 = 80.2, so 80. A count that isn't positive becomes 0.
int64_t axis(float lo, float hi, float step) {
    const double n = (double(hi) - double(lo)) / double(step) + 1.0;
    return n > 0 ? int64_t(n) : 0;
}

int64_t cellsOf(const Grid& g) { return axis(g.xmin, g.xmax, g.dx) * axis(g.ymin, g.ymax, g.dy); }

// An unopenable file reads as empty text, which sameFiles() then refuses to call a match.
std::string readFile(const std::string& path) {
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return text;
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
}

// Where the point lines start: after the reader's last point-count line.
size_t pointLinesStart(const std::string& out) {
    const size_t m = out.rfind(pointMarker);
    // With no marker the whole output counts as point lines; a marker on an unfinished last line
    // leaves none.
    if (m == std::string::npos) return 0;
    const size_t nl = out.find('\n', m);
    return nl == std::string::npos ? out.size() : nl + 1;
}

// Counts newlines, so a last line without one is not counted.
int64_t countLines(const std::string& s, size_t from) {
    int64_t n = 0;
    for (size_t k = from; k < s.size(); ++k) n += s[k] == '\n';
    return n;
}

// ---- child side -------------------------------------------------------------------------

uint64_t fnv(const float* v, size_t n) {
    // Xor then multiply over the raw bytes, so the comparison is bitwise: 0.0 and -0.0 hash
    // differently.
    uint64_t h = 1469598103934665603ull;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(v);
    for (size_t k = 0; k < n * sizeof(float); ++k) h = (h ^ b[k]) * 1099511628211ull;
    return h;
}

// Runs one mode and leaves its figures in the RESULT file as key and value pairs for runChild() to
// parse, since standard output is taken by the run itself. Codes 2, 3 and 4 stand for too few
// arguments, output that can't be redirected and a result file that can't be opened; the parent
// treats any nonzero code as a failed run.
int child(int argc, char** argv) {
    // --child MODE CONTOUR OUT RESULT xmin xmax ymin ymax dx dy [LINES]
    if (argc < 12) return 2;
    const std::string mode = argv[2];
    const char* contour = argv[3];
    const char* result = argv[5];
    Grid g{};
    float* gf = &g.xmin;
    for (int k = 0; k < 6; ++k) gf[k] = std::strtof(argv[6 + k], nullptr);
    const int fd = open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // From here descriptor 1 is the OUT place, so this has to come before anything is printed.
    if (fd < 0 || dup2(fd, 1) < 0) return 3;
    close(fd);

    velmora::PhaseTimes times;
    double whole = 0;
    uint64_t hash = 0;
    size_t heapBefore = 0;
    // The grid arguments are parsed but not used in this mode; its input is the output of an
    // earlier rows run.
    if (mode == "floor") {
        const std::string out = readFile(argc > 12 ? argv[12] : "");
        // The views point into out, which must stay alive and unchanged until the last line is
        // printed.
        std::vector<std::string_view> lines;
        for (size_t at = pointLinesStart(out); at < out.size();) {
            const size_t nl = out.find('\n', at);
            lines.emplace_back(out.data() + at, nl - at);
            at = nl + 1;
        }
        // Reading and splitting are finished by now, so the floor holds the cost of printing
        // alone.
        const Clock::time_point t0 = Clock::now();
        for (std::string_view line : lines) velmora::printStreamLine(line);
        whole = std::chrono::duration<double>(Clock::now() - t0).count();
    } else {
        // The caller's array counts: the allowance includes it.
        heapBefore = bench::heapNow();
        // Drops any earlier peak and makes it equal to heapBefore, so the difference written below
        // covers this run and can't wrap below zero. In floor mode heapBefore stays 0 and the
        // figure covers the whole process.
        bench::heapResetPeak();
        // At least one element, so that an empty grid still has an array to pass and to hash.
        std::vector<float> grid(size_t(std::max<int64_t>(1, cellsOf(g))), 0.0f);
        const velmora::GridArgs args{g.xmin, g.xmax, g.ymin, g.ymax, g.dx, g.dy};
        const Clock::time_point t0 = Clock::now();
        // This mode takes the public entry, which is given no times object; the phase figures come
        // from the two gridRun() calls. A mode that is none of the named ones runs the plain path.
        if (mode == "rows") {
            rainmain(contour, 0, grid.data(), g.xmin, g.xmax, g.ymin, g.ymax, g.dx, g.dy);
        } else if (mode == "phases") {
            velmora::gridRun(contour, grid.data(), args, velmora::RunPath::rows, &times);
        } else {
            velmora::gridRun(contour, grid.data(), args, velmora::RunPath::plain, &times);
        }
        whole = std::chrono::duration<double>(Clock::now() - t0).count();
        hash = fnv(grid.data(), grid.size());
    }
    // Pushes out what is still buffered after the clock has stopped, so this flush is not part of
    // whole.
    std::fflush(stdout);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    FILE* r = std::fopen(result, "w");
    if (r == nullptr) return 4;
    // Times are in seconds, heap in bytes, and maxrss in kilobytes as Linux reports it. The keys
    // must match the ones runChild() looks up, and neither a key nor a value may contain a space.
    std::fprintf(r,
                 "whole %.6f\nreading %.6f\ndensification %.6f\nmarking %.6f\nvaluation %.6f\n"
                 "report %.6f\nheap %zu\nmaxrss %ld\nhash %016" PRIx64 "\n",
                 whole, times.reading, times.densification, times.marking, times.valuation,
                 times.report, bench::heapPeak() - heapBefore, ru.ru_maxrss, hash);
    std::fclose(r);
    return 0;
}

// ---- parent side ------------------------------------------------------------------------

struct Result {
    // Times in seconds. A failed run comes back with these defaults, all zeros and ok false; ok
    // turns true only once the result file has been read.
    double whole = 0, reading = 0, densification = 0, marking = 0, valuation = 0, report = 0;
    double heapMB = 0, rssMB = 0;
    std::string hash;
    bool ok = false;
};

// main() sets both before the first run: dir holds the contour, output and result files, self is
// the path of this executable, started again for each child.
std::string dir;
std::string self;

std::string fmtFloat(float v) {
    char b[32];
    // Nine significant digits bring a float back exactly through strtof(), so parent and child
    // work on the same grid.
    std::snprintf(b, sizeof b, "%.9g", double(v));
    return b;
}

// Starts this program again in child mode, waits for it and reads its figures back. Runs must not
// overlap, because they all write the same result.txt.
Result runChild(const std::string& mode, const std::string& contour, const Grid& g,
                const std::string& out, const std::string& lines = "") {
    const std::string result = dir + "/result.txt";
    // The order is fixed by child(): mode at argv[2], contour 3, output 4, result 5, the six grid
    // values 6 to 11, and the optional lines file at 12.
    std::vector<std::string> args = {self, "--child", mode, contour, out, result};
    const float* gf = &g.xmin;
    for (int k = 0; k < 6; ++k) args.push_back(fmtFloat(gf[k]));
    if (!lines.empty()) args.push_back(lines);
    std::vector<char*> argv;
    // The pointers refer to the strings inside args, so args has to be complete first; a later
    // push_back could move them.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(self.c_str(), argv.data());
        // Reached only when execv() fails. _exit() ends the forked copy without running the
        // parent's exit handlers or flushing its buffers, and 127 makes the parent report a
        // failure.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "child run %s on %s failed\n", mode.c_str(), contour.c_str());
        return r;
    }
    std::map<std::string, std::string> kv;
    FILE* f = std::fopen(result.c_str(), "r");
    if (f == nullptr) return r;
    // The width of 63 in the scan leaves room for the terminating zero.
    char key[64], val[64];
    while (std::fscanf(f, "%63s %63s", key, val) == 2) kv[key] = val;
    std::fclose(f);
    // A key absent from the file yields an empty string here, which atof() turns into 0.
    r.whole = std::atof(kv["whole"].c_str());
    r.reading = std::atof(kv["reading"].c_str());
    r.densification = std::atof(kv["densification"].c_str());
    r.marking = std::atof(kv["marking"].c_str());
    r.valuation = std::atof(kv["valuation"].c_str());
    r.report = std::atof(kv["report"].c_str());
    // Bytes to megabytes, and below it kilobytes to megabytes, both decimal.
    r.heapMB = std::atof(kv["heap"].c_str()) / 1e6;
    r.rssMB = std::atof(kv["maxrss"].c_str()) / 1e3;
    r.hash = kv["hash"];
    r.ok = true;
    return r;
}

struct Row {
    std::string workload, grid, path, dest, note;
    Result r;
    double floor = 0;  // report floor to the same place, 0 when not measured
};

// The runs append to table and verdicts, and main() prints both at the end. allIdentical starts
// true and one mismatch turns it false for good; it decides the exit status.
std::vector<Row> table;
std::vector<std::string> verdicts;
bool allIdentical = true;

void printTable() {
    std::printf("\n%-12s %-11s %-7s %-9s %8s %7s %7s %7s %8s %7s %8s %7s %8s  %s\n", "workload",
                "grid", "path", "stdout", "whole s", "read", "dense", "mark", "value", "report",
                "floor s", "/floor", "heap MB", "note");
    for (const Row& row : table) {
        const Result& r = row.r;
        char ratio[16] = "-", floor[16] = "-";
        // A floor of 0 means not measured; both columns then keep their dash and the division is
        // skipped.
        if (row.floor > 0) {
            std::snprintf(ratio, sizeof ratio, "%.2f", r.whole / row.floor);
            std::snprintf(floor, sizeof floor, "%.3f", row.floor);
        }
        // One printf call needs five of these texts at once, so they rotate through eight static
        // buffers; with a single one all five columns would show the same value. More than eight
        // calls in one statement would overwrite earlier results. Zero, as in a phase that wasn't
        // timed, shows as a dash.
        auto cell = [](double v) {
            static char b[8][16];
            static int k = 0;
            k = (k + 1) % 8;
            if (v <= 0) {
                std::snprintf(b[k], 16, "-");
            } else {
                std::snprintf(b[k], 16, "%.3f", v);
            }
            return b[k];
        };
        std::printf("%-12s %-11s %-7s %-9s %8.3f %7s %7s %7s %8s %7s %8s %7s %8.1f  %s\n",
                    row.workload.c_str(), row.grid.c_str(), row.path.c_str(), row.dest.c_str(),
                    r.whole, cell(r.reading), cell(r.densification), cell(r.marking),
                    cell(r.valuation), cell(r.report), floor, ratio, r.heapMB, row.note.c_str());
    }
}

std::string gridName(const Grid& g) {
    return std::to_string(axis(g.xmin, g.xmax, g.dx)) + "x" +
           std::to_string(axis(g.ymin, g.ymax, g.dy));
}

// Only records the line. A MISS is printed at the end but does not by itself change the exit
// status.
void verdict(const char* goal, bool met, const std::string& detail) {
    char b[512];
    std::snprintf(b, sizeof b, "%-4s %s: %s", met ? "MET" : "MISS", goal, detail.c_str());
    verdicts.push_back(b);
}

// Byte for byte comparison in which an empty first file never matches, so two runs that printed
// nothing do not pass as identical. The line count is that of file a and is set even when the
// files differ.
bool sameFiles(const std::string& a, const std::string& b, size_t* lines = nullptr) {
    const std::string ta = readFile(a), tb = readFile(b);
    if (lines != nullptr) *lines = size_t(countLines(ta, pointLinesStart(ta)));
    return !ta.empty() && ta == tb;
}

struct Measured {
    Result toFile, toNull, phases;
    double floorFile = 0, floorNull = 0;
    int64_t points = 0;
    double allowanceMB = 0;
};

// The row path to a file and to /dev/null, by phase, and the floor to both.
Measured measure(const bench::Workload& w, const std::string& file, const Grid& g,
                 const std::string& tag) {
    Measured m;
    const std::string out = dir + "/" + tag + ".rows.out";
    // This run comes first: its output supplies the point count and is the text that the two floor
    // runs print again.
    m.toFile = runChild("rows", file, g, out);
    const std::string text = readFile(out);
    m.points = countLines(text, pointLinesStart(text));
    m.toNull = runChild("rows", file, g, devNull);
    m.phases = runChild("phases", file, g, devNull);
    // The rows output goes in as the LINES argument, so the floor prints the very lines the rows
    // run produced.
    m.floorFile = runChild("floor", file, g, dir + "/" + tag + ".floor.out", out).whole;
    m.floorNull = runChild("floor", file, g, devNull, out).whole;
    // Grid arrays (x, y, flag) and the caller's array, 16 bytes a cell, and the densified
    // vertices, 8 bytes each.
    m.allowanceMB =
        1.5 * (16.0 * double(cellsOf(g)) + 8.0 * double(bench::densifiedVertices(w))) / 1e6;
    const std::string name = w.name, grid = gridName(g);
    const std::string pts = std::to_string(m.points) + " points";
    table.push_back({name, grid, "rows", "file", pts, m.toFile, m.floorFile});
    table.push_back({name, grid, "rows", "/dev/null", "", m.toNull, m.floorNull});
    // Phases went to /dev/null as well, so it is set against that floor and not the one for the
    // file.
    table.push_back({name, grid, "phases", "/dev/null", "timed by phase", m.phases, m.floorNull});
    // The goal has to hold for the worst of the three runs.
    const double worst = std::max({m.toFile.heapMB, m.toNull.heapMB, m.phases.heapMB});
    char b[200];
    std::snprintf(b, sizeof b, "%s %s: peak heap %.1f MB, allowance %.1f MB (%.2f of it)",
                  name.c_str(), grid.c_str(), worst, m.allowanceMB, worst / m.allowanceMB);
    verdict("memory", worst <= m.allowanceMB, b);
    return m;
}

std::string workloadFile(const bench::Workload& w, const std::string& tag) {
    const std::string path = dir + "/" + tag + ".txt";
    bench::writeContourFile(w, path);
    std::printf("%-12s %zu contours, %" PRId64 " vertices, %" PRId64 " after densification\n",
                tag.c_str(), w.rings.size(), bench::inputVertices(w), bench::densifiedVertices(w));
    return path;
}

// Plain against rows on the same grid; the plain path on every rowStride-th row only when
// rowStride > 1, its time then scaled up by phase: marking by cells, valuation and report
// by valued points.
void plainVersusRows(const bench::Workload& w, const std::string& file, const Grid& full,
                     const Measured& fast, int32_t rowStride, const std::string& tag) {
    Grid sub = full;
    // Widening dy thins the rows and keeps the columns. For 0 to 9980 by 20 and a stride of 10, dy
    // becomes 200 and 9980 / 200 + 1 = 50.9 leaves 50 of the 500 rows.
    sub.dy = full.dy * float(rowStride);
    const std::string pOut = dir + "/" + tag + ".plain.out";
    const std::string rOut = dir + "/" + tag + ".rowsSub.out";
    const Result plain = runChild("plain", file, sub, pOut);
    // The row path is run again on the thinned grid, since the output in fast belongs to the full
    // one.
    const Result rows = runChild("phases", file, sub, rOut);
    size_t subPoints = 0;
    // Both runs must succeed and agree in the returned array as well as in the printed text.
    const bool same =
        plain.ok && rows.ok && plain.hash == rows.hash && sameFiles(pOut, rOut, &subPoints);
    allIdentical = allIdentical && same;
    double estimate = plain.whole;
    std::string note = same ? "identical to rows" : "DIFFERENT from rows";
    if (rowStride > 1) {
        // In the 500x500 example this is 250000 / 25000 = 10.
        const double cellScale = double(cellsOf(full)) / double(cellsOf(sub));
        // With no valued points in the sample the scale is 0, which avoids the division and leaves
        // valuation and report out of the estimate.
        const double pointScale = subPoints > 0 ? double(fast.points) / double(subPoints) : 0;
        // Reading and densification work on the contours, not on the grid, so they enter unscaled.
        estimate = plain.reading + plain.densification + plain.marking * cellScale +
                   (plain.valuation + plain.report) * pointScale;
        note += ", every " + std::to_string(rowStride) + "th row (" + gridName(sub) +
                "); whole grid est. " + std::to_string(estimate).substr(0, 8) + " s";
    }
    // The row carries the full grid's name but the times as measured on the thinned one; the
    // scaled figure is in the note.
    table.push_back({w.name, gridName(full), "plain", "file", note, plain, 0});
    char b[256];
    const double ratio = estimate / fast.toFile.whole;
    std::snprintf(b, sizeof b, "%s %s plain %.1f s%s / rows %.3f s (both to a file) = %.0fx, %s",
                  w.name.c_str(), gridName(full).c_str(), estimate, rowStride > 1 ? " (est.)" : "",
                  fast.toFile.whole, ratio, same ? "identical output" : "OUTPUT DIFFERS");
    // Differing output misses the goal however large the ratio is.
    verdict("rows >= 100x plain", ratio >= 100 && same, b);
}

void floorGoal(const Measured& m, const std::string& what) {
    char b[256];
    const double rf = m.toFile.whole / m.floorFile, rn = m.toNull.whole / m.floorNull;
    std::snprintf(
        b, sizeof b,
        "%s: whole/floor %.2f to a file (%.3f / %.3f s), %.2f to /dev/null (%.3f / %.3f s)",
        what.c_str(), rf, m.toFile.whole, m.floorFile, rn, m.toNull.whole, m.floorNull);
    // Both destinations must stay within the limit; a good ratio at one does not make up for the
    // other.
    verdict("whole <= 1.3x floor", rf <= 1.3 && rn <= 1.3, b);
}

void anchorGoal(const Measured& m, const std::string& what, double bound) {
    char b[256];
    std::snprintf(b, sizeof b, "%s to /dev/null %.3f s, bound %.2f s", what.c_str(), m.toNull.whole,
                  bound);
    verdict("anchor", m.toNull.whole <= bound, b);
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before the options, so a child never parses them or creates a directory of its own.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return child(argc, argv);
    bool smoke = false, plainFull = false;
    // mkdtemp() writes the final name over the X's, hence a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/velmora-bench-XXXXXX";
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
    // readlink() adds no terminating zero, so one byte is held back for it. Taking the path from
    // /proc makes the restart independent of argv[0] and the current directory.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return 1;
    exe[n] = '\0';
    self = exe;
    if (dir.empty()) {
        if (mkdtemp(tmpl) == nullptr) return 1;
        dir = tmpl;
    } else {
        // The result is not checked, so a directory that already exists is simply reused.
        mkdir(dir.c_str(), 0755);
    }
    std::printf("velmora benchmark, files in %s\n", dir.c_str());

    if (smoke) {
        const bench::Workload w = bench::smallHills(7, 6);
        const std::string file = workloadFile(w, "smoke");
        // 80 points each way, few enough for the plain path to run on every row.
        const Grid g{0, 9900, 0, 9900, 125, 125};
        const Measured m = measure(w, file, g, "smoke");
        plainVersusRows(w, file, g, m, 1, "smoke");
    } else {
        const bench::Workload h = bench::hills(1);
        const std::string hFile = workloadFile(h, "hills");
        // 9980 / 20 + 1 = 500 and 9995 / 5 + 1 = 2000 points a side; the upper bounds are chosen
        // one step short of 10000.
        const Grid h500{0, 9980, 0, 9980, 20, 20};
        const Grid h2000{0, 9995, 0, 9995, 5, 5};
        const Measured m500 = measure(h, hFile, h500, "hills500");
        plainVersusRows(h, hFile, h500, m500, plainFull ? 1 : 10, "hills500");
        const Measured m2000 = measure(h, hFile, h2000, "hills2000");
        floorGoal(m2000, "hills 2000x2000");
        anchorGoal(m500, "hills 500x500", 0.65);
        anchorGoal(m2000, "hills 2000x2000", 2.1);

        const bench::Workload d = bench::deep(2, 250, 2000);
        const std::string dFile = workloadFile(d, "deep");
        const Grid g1000{0, 9990, 0, 9990, 10, 10};
        measure(d, dFile, g1000, "deep");

        const bench::Workload fw = bench::fine(3, 20, 50000);
        // Same seed and ring count as fw, so only the vertex count differs: 3125 against 50000.
        const bench::Workload fc = bench::fine(3, 20, 50000 / 16);
        const std::string fwFile = workloadFile(fw, "fine");
        const std::string fcFile = workloadFile(fc, "fine16th");
        const Measured mf = measure(fw, fwFile, g1000, "fine");
        // The name is only a label here; the copy keeps the two fine runs apart in the table.
        bench::Workload fcNamed = fc;
        fcNamed.name = "fine/16";
        const Measured mc = measure(fcNamed, fcFile, g1000, "fine16th");
        // Per valued point: marking and valuation, the work that depends on the vertices.
        const double perFine = (mf.phases.marking + mf.phases.valuation) / double(mf.points);
        const double perCoarse = (mc.phases.marking + mc.phases.valuation) / double(mc.points);
        char b[256];
        std::snprintf(b, sizeof b,
                      "fine (50000 vertices a contour) %.0f ns, fine/16 (3125) %.0f ns per valued "
                      "point for marking and valuation: %.2fx",
                      perFine * 1e9, perCoarse * 1e9, perFine / perCoarse);
        verdict("growth 16x vertices <= 2x per point", perFine / perCoarse <= 2.0, b);
    }
    printTable();
    std::printf("\n");
    for (const std::string& v : verdicts) std::printf("%s\n", v.c_str());
    std::printf("\noutput of the plain and row paths %s\n",
                allIdentical ? "identical" : "DIFFERENT");
    // Only a difference between the paths fails the program; missed speed or memory goals are left
    // to the reader of the verdicts.
    return allIdentical ? 0 : 1;
}
