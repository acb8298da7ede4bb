/*
 * Runs one mode of the library, or the floor, in a fresh process and brings its figures back. The
 * parent starts its own executable again with the grid and paths as arguments; the child points
 * standard output at the wanted place, times the work and writes named figures to a result file,
 * which the parent reads into a Result. The folder and executable must be set first, and runs go
 * one at a time because they share that result file. Table rows and verdicts collect in static
 * lists until they are printed.
 */
#include "runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "contour/console.h"
#include "grid/gridRun.h"
#include "heapCount.h"
#include "velmora.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr char pointMarker[] = "sssssssss";

std::string dir;
std::string self;
std::vector<Row> table;
std::vector<std::string> verdicts;

// Where the point lines start: after the reader's last point-count line.
size_t pointLinesStart(const std::string& out) {
    // Without the marker the whole text counts as point lines. If the marker's line has no
    // newline, the end of the text is returned and no point line is left.
    const size_t m = out.rfind(pointMarker);
    if (m == std::string::npos) return 0;
    const size_t nl = out.find('\n', m);
    return nl == std::string::npos ? out.size() : nl + 1;
}

// Hashes raw bytes, so arrays must match bit for bit: 0.0 and -0.0 compare equal as floats but
// hash differently.
uint64_t fnv(const float* v, size_t n) {
    uint64_t h = 1469598103934665603ull;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(v);
    for (size_t k = 0; k < n * sizeof(float); ++k) h = (h ^ b[k]) * 1099511628211ull;
    return h;
}

// Nine significant digits are enough for strtof in the child to get the same float back.
std::string fmtFloat(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", double(v));
    return b;
}

}  // namespace

int64_t axis(float lo, float hi, float step) {
    // Worked in double and cut, not rounded: 0 to 100 by 30 gives 4.33 and so 4 points, at 0, 30,
    // 60 and 90. Equal ends give 1.
    const double n = (double(hi) - double(lo)) / double(step) + 1.0;
    return n > 0 ? int64_t(n) : 0;
}

int64_t cellsOf(const Grid& g) { return axis(g.xmin, g.xmax, g.dx) * axis(g.ymin, g.ymax, g.dy); }

std::string gridName(const Grid& g) {
    return std::to_string(axis(g.xmin, g.xmax, g.dx)) + "x" +
           std::to_string(axis(g.ymin, g.ymax, g.dy));
}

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

int64_t pointLines(const std::string& out) {
    return std::count(out.begin() + std::ptrdiff_t(pointLinesStart(out)), out.end(), '\n');
}

void setUp(const std::string& folder, const std::string& executable) {
    dir = folder;
    self = executable;
}

const std::string& folder() { return dir; }

int childMain(int argc, char** argv) {
    // --child MODE CONTOUR OUT RESULT xmin xmax ymin ymax dx dy [LINES]
    if (argc < 12) return 2;
    const std::string mode = argv[2];
    const char* contour = argv[3];
    const char* result = argv[5];
    Grid g{};
    float* gf = &g.xmin;
    for (int k = 0; k < 6; ++k) gf[k] = std::strtof(argv[6 + k], nullptr);
    // The old contents go at once, so in floor mode the file to replay must be a different one.
    const int fd = open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 1) < 0) return 3;
    close(fd);

    velmora::PhaseTimes times;
    double whole = 0;
    uint64_t hash = 0;
    size_t heapBefore = 0;
    if (mode == "floor") {
        const std::string out = readFile(argc > 12 ? argv[12] : "");
        std::vector<std::string_view> lines;
        // Lines are cut before the clock starts, so that the floor times the printing alone. The
        // views point into out, which must live until that loop ends.
        for (size_t at = pointLinesStart(out); at < out.size();) {
            const size_t nl = out.find('\n', at);
            lines.emplace_back(out.data() + at, nl - at);
            at = nl + 1;
        }
        const Clock::time_point t0 = Clock::now();
        for (std::string_view line : lines) velmora::printStreamLine(line);
        whole = std::chrono::duration<double>(Clock::now() - t0).count();
    } else {
        // The caller's array counts: the allowance includes it.
        heapBefore = heapNow();
        heapResetPeak();
        // At least one element, so that an empty grid still hands over a real array. The zero fill
        // gives runs the same start, which the hash comparison needs for cells a run leaves alone.
        std::vector<float> grid(size_t(std::max<int64_t>(1, cellsOf(g))), 0.0f);
        const velmora::GridArgs args{g.xmin, g.xmax, g.ymin, g.ymax, g.dx, g.dy};
        const Clock::time_point t0 = Clock::now();
        if (mode == "rows") {
            rainmain(contour, 0, grid.data(), g.xmin, g.xmax, g.ymin, g.ymax, g.dx, g.dy);
        } else if (mode == "phases") {
            velmora::gridRun(contour, grid.data(), args, velmora::RunPath::fast, &times);
        } else {
            // A mode not named above ends up here, on the plain path.
            velmora::gridRun(contour, grid.data(), args, velmora::RunPath::plain, &times);
        }
        whole = std::chrono::duration<double>(Clock::now() - t0).count();
        hash = fnv(grid.data(), grid.size());
    }
    std::fflush(stdout);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    FILE* r = std::fopen(result, "w");
    if (r == nullptr) return 4;
    // runChild looks these names up, so a name changed here must change there too; one it does not
    // find reads as 0.
    std::fprintf(r,
                 "whole %.6f\nreading %.6f\ndensification %.6f\nmarking %.6f\nvaluation %.6f\n"
                 "report %.6f\nheap %zu\nmaxrss %ld\nhash %016" PRIx64 "\n",
                 whole, times.reading, times.densification, times.marking, times.valuation,
                 times.report, heapPeak() - heapBefore, ru.ru_maxrss, hash);
    std::fclose(r);
    return 0;
}

Result runChild(const std::string& mode, const std::string& contour, const Grid& g,
                const std::string& out, const std::string& lines) {
    const std::string result = dir + "/result.txt";
    std::vector<std::string> args = {self, "--child", mode, contour, out, result};
    const float* gf = &g.xmin;
    for (int k = 0; k < 6; ++k) args.push_back(fmtFloat(gf[k]));
    if (!lines.empty()) args.push_back(lines);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, so nothing may be added to args from here on.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(self.c_str(), argv.data());
        // Reached when execv fails. _exit leaves the buffers copied from the parent unflushed, and
        // 127 makes the parent report a failed run.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    // A failed run returns with ok false and figures of 0, so a time of 0 does not mean a quick
    // run.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "child run %s on %s failed\n", mode.c_str(), contour.c_str());
        return r;
    }
    std::map<std::string, std::string> kv;
    FILE* f = std::fopen(result.c_str(), "r");
    if (f == nullptr) return r;
    char key[64], val[64];
    while (std::fscanf(f, "%63s %63s", key, val) == 2) kv[key] = val;
    std::fclose(f);
    r.whole = std::atof(kv["whole"].c_str());
    r.reading = std::atof(kv["reading"].c_str());
    r.densification = std::atof(kv["densification"].c_str());
    r.marking = std::atof(kv["marking"].c_str());
    r.valuation = std::atof(kv["valuation"].c_str());
    r.report = std::atof(kv["report"].c_str());
    r.heapMB = std::atof(kv["heap"].c_str()) / 1e6;
    r.rssMB = std::atof(kv["maxrss"].c_str()) / 1e3;
    r.hash = kv["hash"];
    r.ok = true;
    return r;
}

void addRow(Row row) { table.push_back(std::move(row)); }

void verdict(const char* goal, bool met, const std::string& detail) {
    char b[640];
    std::snprintf(b, sizeof b, "%-4s %s: %s", met ? "MET" : "MISS", goal, detail.c_str());
    verdicts.push_back(b);
}

void printTable() {
    std::printf("\n%-12s %-11s %-7s %-9s %8s %7s %7s %7s %8s %7s %8s %7s %8s  %s\n", "workload",
                "grid", "path", "stdout", "whole s", "read", "dense", "mark", "value", "report",
                "floor s", "/floor", "heap MB", "note");
    for (const Row& row : table) {
        const Result& r = row.r;
        char ratio[16] = "-", floor[16] = "-";
        if (row.floor > 0) {
            std::snprintf(ratio, sizeof ratio, "%.2f", r.whole / row.floor);
            std::snprintf(floor, sizeof floor, "%.3f", row.floor);
        }
        // The printf call below holds five results at once, so each call takes the next of eight
        // buffers. With one shared buffer all five columns would show the same text. A phase time
        // of 0 prints as a dash.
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

void printVerdicts() {
    std::printf("\n");
    for (const std::string& v : verdicts) std::printf("%s\n", v.c_str());
}

}  // namespace bench
