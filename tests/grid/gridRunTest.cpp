/*
 * Tests how a grid's size is worked out from its extents and step, and how whole runs of rainmain
 * behave when no contour reaches the grid. The axisCount tests fix the arithmetic for one axis;
 * the rainmain tests then show the same limits at the entry, where a bad grid is refused before
 * the file is opened. Each run is judged by its captured output, the caller's array and, where the
 * grid is accepted, the process-wide counts it leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "grid/dllMain.h"
#include "grid/gridRun.h"
#include "grid/gridVars.h"
#include "support/capture.h"
#include "support/contourText.h"
#include "velmora.h"

using testing_support::capture;
using testing_support::opened;
using testing_support::TempFile;

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();

// A readable file whose four sections all have a count of 0, so a run gets through it without an
// error and finds no contour.
const std::string emptyFile = "iso 14 demo 0 0 0 0 0 LINES 0 LSYM 0 SYM 0 C 0\n";
const std::string emptyFileLines = opened +
                                   "read lines  0 \nLSYM\nread linesymbols  0 \nSYM\n"
                                   "read symbols  0 \nread closed lines  C 0 \nC\n";

}  // namespace

// The count is (hi - lo) / step + 1, cut toward zero. As a float, 0.1 is slightly above a tenth,
// so 1 / 0.1 + 1 is just under 11 and gives 10; rounding that sum to float would give 11. A caller
// that sizes its array by another rule would disagree with the grid by a column or row.
TEST(AxisCount, CountsPointsLikeTheCallerMust) {
    struct Row {
        const char* name;
        float lo, hi, step;
        int32_t count;
    };
    const Row rows[] = {
        {"0 to 1 by 0.1 stops short of 1", 0.0f, 1.0f, 0.1f, 10},
        {"equal ends", 3.5f, 3.5f, 0.25f, 1},
        {"negative step", 10.0f, 0.0f, -1.0f, 11},
        {"truncates to 0", 0.0f, -0.5f, 1.0f, 0},
        {"just above -1 truncates to 0", 0.0f, -1.75f, 1.0f, 0},
        {"0 to 9999 by 1", 0.0f, 9999.0f, 1.0f, 10000},
        {"largest count", 0.0f, 2147483520.0f, 1.0f, 2147483521},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No row expects -7, so a call that returns true without storing a count still fails.
        int32_t count = -7;
        ASSERT_TRUE(velmora::axisCount(row.lo, row.hi, row.step, count));
        EXPECT_EQ(count, row.count);
    }
}

// Truncation sets the lower limit: an end of -1.75 gives -0.75, which becomes 0 and is accepted,
// while -2 gives exactly -1 and is refused. Infinity over infinity is NaN, and 3e9 + 1 is past
// 2147483647.
TEST(AxisCount, RefusesWhatNoGridCanHave) {
    struct Row {
        const char* name;
        float lo, hi, step;
    };
    const Row rows[] = {
        {"zero step", 0.0f, 1.0f, 0.0f},
        {"negative zero step", 0.0f, 1.0f, -0.0f},
        {"count of -1", 0.0f, -2.0f, 1.0f},
        {"count below -1", 0.0f, -10.0f, 1.0f},
        {"NaN step", 0.0f, 1.0f, qnan},
        {"NaN end", 0.0f, qnan, 1.0f},
        {"infinite end", 0.0f, inf, 1.0f},
        {"infinite both ends", -inf, inf, 1.0f},
        {"infinite step over infinite extent", 0.0f, inf, inf},
        {"count past int32", 0.0f, 3e9f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int32_t count = -7;
        EXPECT_FALSE(velmora::axisCount(row.lo, row.hi, row.step, count));
    }
}

TEST(Rainmain, BadGridTouchesNothingAndReadsNoFile) {
    struct Row {
        const char* name;
        float xmin, xmax, ymin, ymax, dx, dy;
        std::string err;
    };
    // Two rows need more than a look at the product. Extents of 0 to -3 give -2 on each axis,
    // whose product is a plausible 4; 65536 by 65536 fits on each axis, but its 4294967296 cells
    // would wrap to 0 in 32 bits.
    const std::vector<Row> rows = {
        {"zero step", 0, 1, 0, 1, 0, 0.5f,
         "Bad grid: x from 0 to 1 step 0, y from 0 to 1 step 0.5\n"},
        {"NaN extent", 0, 1, qnan, 1, 1, 1,
         "Bad grid: x from 0 to 1 step 1, y from nan to 1 step 1\n"},
        {"infinite extent", 0, inf, 0, 1, 1, 1,
         "Bad grid: x from 0 to inf step 1, y from 0 to 1 step 1\n"},
        {"negative count", 0, -3, 0, 1, 1, 1,
         "Bad grid: x from 0 to -3 step 1, y from 0 to 1 step 1\n"},
        {"both counts negative", 0, -3, 0, -3, 1, 1,
         "Bad grid: x from 0 to -3 step 1, y from 0 to -3 step 1\n"},
        {"cell count past int32", 0, 65535, 0, 65535, 1, 1,
         "Bad grid: x from 0 to 65535 step 1, y from 0 to 65535 step 1\n"},
    };
    // The file is a good one, so empty standard output shows that the refusal came before any
    // reading.
    TempFile file(emptyFile);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<float> grid(4, 42.0f);
        auto io = capture([&] {
            rainmain(file.path().c_str(), 0, grid.data(), row.xmin, row.xmax, row.ymin, row.ymax,
                     row.dx, row.dy);
        });
        EXPECT_EQ(io.out, "");
        EXPECT_EQ(io.err, row.err);
        EXPECT_EQ(grid, std::vector<float>(4, 42.0f));
    }
}

// A file that fails to open or parse still leaves a defined result: the cells are set to -1 and do
// not keep the caller's old values.
TEST(Rainmain, WithoutContoursEveryCellEndsAsMinusOne) {
    TempFile empty(emptyFile);
    TempFile badHeader("iso 4 demo\n");
    const std::string missing = testing_support::missingPath();
    struct Row {
        const char* name;
        std::string path;
        std::string out;
        std::string err;
    };
    const std::vector<Row> rows = {
        {"empty closed-line section", empty.path(), emptyFileLines, ""},
        {"bad header", badHeader.path(), opened, ""},
        {"missing file", missing, "", "Cannot open iso data file.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // 3 columns by 2 rows, and a guard cell past the end that must stay untouched.
        std::vector<float> grid(7, 5.0f);
        auto io = capture([&] {
            rainmain(row.path.c_str(), 0, grid.data(), 0.0f, 2.0f, 0.0f, 1.0f, 1.0f, 1.0f);
        });
        EXPECT_EQ(io.out, row.out);
        EXPECT_EQ(io.err, row.err);
        EXPECT_EQ(grid, (std::vector<float>{-1, -1, -1, -1, -1, -1, 5.0f}));
        // The counts outlive the run, unlike the coordinates: 2 / 1 + 1 is 3 columns and 1 / 1 + 1
        // is 2 rows.
        EXPECT_EQ(velmora::xNum, 3);
        EXPECT_EQ(velmora::yNum, 2);
        EXPECT_EQ(velmora::gridX, nullptr);  // released
    }
}

// Zero columns is a valid grid, not a refused one: -0.5 + 1 truncates to 0, and 0 by 5 has no cell
// to write, so even the first element must keep its value.
TEST(Rainmain, GridWithoutCellsStillReadsTheFile) {
    TempFile empty(emptyFile);
    float guard = 5.0f;
    auto io = capture(
        [&] { rainmain(empty.path().c_str(), 0, &guard, 0.0f, -0.5f, 0.0f, 4.0f, 1.0f, 1.0f); });
    EXPECT_EQ(io.out, emptyFileLines);
    EXPECT_EQ(io.err, "");
    EXPECT_EQ(guard, 5.0f);
    EXPECT_EQ(velmora::xNum, 0);
    EXPECT_EQ(velmora::yNum, 5);
}

// The null check depends on the cell count: 3 by 2 needs six cells and is refused before the file
// is read, while 0 by 2 never needs the array.
TEST(Rainmain, NullArrayIsRefusedUnlessTheGridHasNoCells) {
    TempFile empty(emptyFile);
    auto refused = capture(
        [&] { rainmain(empty.path().c_str(), 0, nullptr, 0.0f, 2.0f, 0.0f, 1.0f, 1.0f, 1.0f); });
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "Bad grid: the caller's array is null\n");
    auto noCells = capture(
        [&] { rainmain(empty.path().c_str(), 0, nullptr, 0.0f, -0.5f, 0.0f, 1.0f, 1.0f, 1.0f); });
    EXPECT_EQ(noCells.out, emptyFileLines);
    EXPECT_EQ(noCells.err, "");
}

TEST(DllMain, SucceedsForEveryNotification) {
    int marker = 3;
    for (DWORD reason :
         {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(DllMain(nullptr, reason, &marker), TRUE);
    }
    EXPECT_EQ(marker, 3);
}
