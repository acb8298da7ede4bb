// Runs of rainmain in which memory cannot be had: a grid above the test's limit, and a
// failure at each allocation of a whole run in turn, as std::bad_alloc or as a type the
// library does not know. No exception leaves the entry, one line says so, nothing stays
// allocated, and the caller's array is either untouched (the grid arrays could not be had)
// or through the final pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/allocLimit.h"
#include "support/capture.h"
#include "velmora.h"

using testing_support::AllocFailure;
using testing_support::AllocLimit;
using testing_support::capture;
using testing_support::TempFile;

namespace {

constexpr float guard = 42.0f;

struct GridBox {
    float xmin, xmax, ymin, ymax, dx, dy;
};

struct RunResult {
    testing_support::Captured io;
    int64_t leaked = 0;
    uint64_t failures = 0;
};

// One run under the limit; the limit covers rainmain alone, not the capture around it.
RunResult runLimited(const std::string& path, float* grid, const GridBox& b,
                     const AllocFailure& failure) {
    RunResult r;
    r.io = capture([&] {
        const int64_t before = testing_support::liveBlocks();
        {
            AllocLimit limit(failure);
            rainmain(path.c_str(), 0, grid, b.xmin, b.xmax, b.ymin, b.ymax, b.dx, b.dy);
            r.failures = limit.failures();
        }
        r.leaked = testing_support::liveBlocks() - before;
    });
    return r;
}

// Two nested contours, the inner one starting inside the outer, label points and filled
// first sections: every allocation the reader and the run make.
const std::string nestedFile =
    "iso 14 nested\n0 0 0 0 0\n"
    "LINES 1\n1 2 0 0 0 1 1 1 3.5 1 8 8 8\n"
    "LSYM 1\n1 1 2 3 4\nSYM 1\n1 5 6 7 8\n"
    "CLOSED 2\n"
    "1 4\n0 0 0\n6 0 0\n6 4 0\n0 4 0\n10 1\n3 2 0\n"
    "2 3\n2 1 0\n4 1 0\n3 3 0\n20 0\n";
const GridBox nestedBox = {1.0f, 5.0f, 1.0f, 3.0f, 1.0f, 1.0f};  // 5 by 3 points
constexpr size_t nestedCells = 15;

}  // namespace

// One line that begins "Cannot allocate".
bool isAllocationMessage(const std::string& err) {
    return err.rfind("Cannot allocate", 0) == 0 && err.find('\n') == err.size() - 1;
}

TEST(AllocFailure, GridAboveTheLimitLeavesTheCallerArrayAlone) {
    struct Row {
        const char* name;
        GridBox box;
        size_t arrayCells;  // what the caller passes: the whole grid where that is cheap
    };
    const std::vector<Row> rows = {
        {"1000 by 1000", {0, 999, 0, 999, 1, 1}, 1000000},
        {"near the largest cell count, 46340 by 46341", {0, 46339, 0, 46340, 1, 1}, 4},
        {"one row of 2147483521", {0, 2147483520.0f, 0, 0, 1, 1}, 4},
    };
    TempFile file(nestedFile);
    AllocFailure failure;
    failure.largestRequest = 1 << 20;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<float> grid(row.arrayCells, guard);
        const RunResult r = runLimited(file.path(), grid.data(), row.box, failure);
        // On a 32-bit build the two larger grids' byte counts do not fit a size_t, so new[]
        // refuses them before it asks operator new.
        if (sizeof(size_t) > 4 || row.arrayCells > 4) {
            EXPECT_GE(r.failures, 1u);
        }
        EXPECT_EQ(r.io.out, "");
        EXPECT_TRUE(isAllocationMessage(r.io.err)) << r.io.err;
        EXPECT_EQ(r.leaked, 0);
        EXPECT_TRUE(grid == std::vector<float>(row.arrayCells, guard)) << "caller's array written";
    }
}

namespace {

// The nested file gridded under failure into grid, the caller's array and a guard cell
// after it: nothing may stay allocated, nothing be written past the array.
RunResult runFailing(const TempFile& file, const AllocFailure& failure, std::vector<float>& grid) {
    grid.assign(nestedCells + 1, guard);
    RunResult r = runLimited(file.path(), grid.data(), nestedBox, failure);
    EXPECT_EQ(r.leaked, 0);
    EXPECT_EQ(grid.back(), guard);
    return r;
}

}  // namespace

// Fails the k-th allocation of the run, for every k until the run makes fewer than k;
// once alone, and once with every later allocation failing too.
TEST(AllocFailure, EveryAllocationOfARunMayFail) {
    TempFile file(nestedFile);
    std::vector<float> full(nestedCells + 1, guard);
    const RunResult whole = runLimited(file.path(), full.data(), nestedBox, AllocFailure{});
    ASSERT_EQ(whole.io.err, "");
    ASSERT_EQ(whole.leaked, 0);
    ASSERT_NE(full[7], -1.0f);  // a valued point, inside both contours

    for (const bool failAfter : {false, true}) {
        SCOPED_TRACE(failAfter ? "every allocation from the k-th on fails" : "the k-th fails");
        int beforeTheGrid = 0, whileReading = 0, afterReading = 0;
        uint64_t k = 0;
        for (;; ++k) {
            SCOPED_TRACE("k = " + std::to_string(k));
            AllocFailure failure;
            failure.failAt = k;
            failure.failAfter = failAfter;
            std::vector<float> grid;
            const RunResult r = runFailing(file, failure, grid);
            EXPECT_EQ(r.io.out, whole.io.out.substr(0, r.io.out.size()));
            if (r.failures == 0) {
                // Past the last allocation: the whole run.
                EXPECT_EQ(r.io.err, "");
                EXPECT_EQ(grid, full);
                break;
            }
            const std::string& err = r.io.err;
            const bool untouched = grid == std::vector<float>(nestedCells + 1, guard);
            if (untouched) {
                // The grid arrays could not be had: the caller's array is not touched.
                EXPECT_TRUE(isAllocationMessage(err)) << err;
                ++beforeTheGrid;
                continue;
            }
            // The final pass ran: each cell is -1 or the value the whole run gives it.
            for (size_t c = 0; c < nestedCells; ++c) {
                EXPECT_TRUE(grid[c] == -1.0f || grid[c] == full[c]) << "cell " << c;
            }
            if (err.rfind("Bad iso data file: ", 0) == 0) {
                // The reader refuses the file it cannot hold, in its own words.
                EXPECT_NE(err.find("cannot allocate memory"), std::string::npos) << err;
                EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
                ++whileReading;
            } else {
                EXPECT_TRUE(isAllocationMessage(err)) << err;
                ++afterReading;
            }
        }
        // The sweep reached the grid, the reader, and the densification and valuation.
        EXPECT_GT(beforeTheGrid, 0);
        EXPECT_GT(whileReading, 0);
        EXPECT_GT(afterReading, 0);
    }
}

// The same sweep with a failure of a type the library does not know: it leaves the run
// wherever it is thrown and only the entry's last catch takes it. One line says so, nothing
// stays allocated, and once the grid is laid out the final pass still runs: no cell is left
// unset.
TEST(AllocFailure, AnUnknownFailureAnywhereEndsWithOneLineAndTheFinalPass) {
    TempFile file(nestedFile);
    std::vector<float> full(nestedCells + 1, guard);
    ASSERT_EQ(runLimited(file.path(), full.data(), nestedBox, AllocFailure{}).io.err, "");

    int untouchedRuns = 0, laidOutRuns = 0;
    for (uint64_t k = 0;; ++k) {
        SCOPED_TRACE("k = " + std::to_string(k));
        AllocFailure failure;
        failure.failAt = k;
        failure.throwUnknown = true;
        std::vector<float> grid;
        const RunResult r = runFailing(file, failure, grid);
        if (r.failures == 0) {
            EXPECT_EQ(r.io.err, "");
            EXPECT_EQ(grid, full);
            break;
        }
        EXPECT_EQ(r.io.err, "Cannot grid the contours: unexpected failure\n");
        if (grid == std::vector<float>(nestedCells + 1, guard)) {
            ++untouchedRuns;  // the grid arrays could not be had
            continue;
        }
        ++laidOutRuns;
        for (size_t c = 0; c < nestedCells; ++c) {
            EXPECT_TRUE(grid[c] == -1.0f || grid[c] == full[c]) << "cell " << c << ": " << grid[c];
        }
    }
    EXPECT_GT(untouchedRuns, 0);
    EXPECT_GT(laidOutRuns, 0);
}
