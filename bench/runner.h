// Runs of the library in child processes of the benchmark, and the table and verdicts that
// collect their results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

constexpr char devNull[] = "/dev/null";

struct Grid {
    float xmin, xmax, ymin, ymax, dx, dy;
};

// Points along one axis, as the library counts them.
int64_t axis(float lo, float hi, float step);
int64_t cellsOf(const Grid& g);
std::string gridName(const Grid& g);

std::string readFile(const std::string& path);
// Point lines in an output, after the reader's progress lines.
int64_t pointLines(const std::string& out);

struct Result {
    double whole = 0, reading = 0, densification = 0, marking = 0, valuation = 0, report = 0;
    double heapMB = 0, rssMB = 0;
    std::string hash;
    bool ok = false;
};

// Where the benchmark keeps its files, and its own executable, which the children run.
void setUp(const std::string& folder, const std::string& executable);
const std::string& folder();

// mode: rows (rainmain), phases (the row path timed by phase), plain, or floor (the point
// lines of the output file lines written with a flush each). Standard output goes to out.
Result runChild(const std::string& mode, const std::string& contour, const Grid& g,
                const std::string& out, const std::string& lines = "");

// The child's side of runChild: argv as runChild makes it.
int childMain(int argc, char** argv);

struct Row {
    std::string workload, grid, path, dest, note;
    Result r;
    double floor = 0;  // report floor to the same place, 0 when not measured
};

void addRow(Row row);
void verdict(const char* goal, bool met, const std::string& detail);
void printTable();
void printVerdicts();

}  // namespace bench
