// Whole runs on valid files at the edges of the numbers: coordinates outside 0 to 9999,
// contours of fewer than three vertices, repeated vertices, one value everywhere, more
// than 200 enclosing contours. Each gives its defined value, never NaN. Values beyond the
// float range end as -1 in the array, while their lines print them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "grid/gridRun.h"
#include "support/allocLimit.h"
#include "support/capture.h"
#include "support/contourText.h"
#include "velmora.h"

using testing_support::capture;
using testing_support::TempFile;

namespace {

using testing_support::Contour;
using testing_support::contourFile;

struct GridBox {
    float xmin, xmax, ymin, ymax, dx, dy;
};

// An axis-parallel square with every corner given twice. The zero-length chords give zero
// tangents, so densification puts its new points on the straight edges: the box and the
// nearest vertices stay those of the plain square, and values follow by hand.
Contour square(float x0, float y0, float x1, float y1, float value) {
    return {value,
            {{x0, y0}, {x0, y0}, {x1, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y1}}};
}

struct RunResult {
    testing_support::Captured io;
    std::vector<float> grid;
    int64_t leaked = 0;
};

RunResult run(const std::vector<Contour>& contours, const GridBox& b, size_t cells) {
    TempFile file(contourFile(contours));
    RunResult r;
    r.grid.assign(cells + 1, 42.0f);
    r.io = capture([&] {
        const int64_t before = testing_support::liveBlocks();
        rainmain(file.path().c_str(), 0, r.grid.data(), b.xmin, b.xmax, b.ymin, b.ymax, b.dx, b.dy);
        r.leaked = testing_support::liveBlocks() - before;
    });
    EXPECT_EQ(r.io.err, "");
    EXPECT_EQ(r.io.out.find("nan"), std::string::npos);
    EXPECT_EQ(r.grid.back(), 42.0f);
    EXPECT_EQ(r.leaked, 0);
    return r;
}

std::string lastLine(const std::string& out) {
    const size_t end = out.size() - 1;
    return out.substr(out.rfind('\n', end - 1) + 1);
}

}  // namespace

// One grid point each, where the value follows from the rules by hand: the bounding box
// that starts as [9999, 0], the nearest-vertex distance capped at 9999, a one-vertex
// contour as the inner contour, and contours that enclose nothing.
TEST(NumericExtremes, OnePointValuesAtTheEdgesOfTheRange) {
    struct Row {
        const char* name;
        std::vector<Contour> contours;
        float x, y;
        float value;
        std::string line;
    };
    const std::vector<Row> rows = {
        // No vertex lies below 9999, so the box's minimum stays 9999: centre 10004.5, not
        // 10005. The nearest vertex is the corner, sqrt 2 away; the peak is 13.
        {"beyond 9999",
         {square(10000, 10000, 10010, 10010, 10)},
         10001,
         10001,
         0x1.555556p+3f,
         "10001  10001 10.6667\n"},
        // No vertex lies above 0: the box's maximum stays 0, centre -5 rather than -6.
        {"below 0", {square(-10, -10, -2, -2, 10)}, -9, -9, 0x1.533334p+3f, "-9  -9 10.6\n"},
        // Every vertex is more than 9999 away, so the distance is 9999 and the point takes
        // the peak, 13, from the box centre it stands on.
        {"farther than 9999 from every vertex",
         {square(-20000, -20000, 20000, 20000, 10)},
         0,
         0,
         13.0f,
         "0  0 13\n"},
        // The one-vertex contour starts inside and is the nearest such; both distances are
        // sqrt 2, so the blend is the mean. The two-vertex and empty contours take no part
        // but as candidates.
        {"a one-vertex contour as the inner contour",
         {square(0, 0, 10, 10, 10), {20, {{2, 2}}}, {30, {{8, 2}, {9, 2}}}, {40, {}}},
         1,
         1,
         15.0f,
         "1  1 15\n"},
        {"at 0 and 9999 exactly",
         {square(0, 0, 9999, 9999, 100)},
         1,
         1,
         0x1.900626p+6f,
         "1  1 100.006\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult r = run(row.contours, {row.x, row.x, row.y, row.y, 1, 1}, 1);
        EXPECT_FLOAT_BITS(row.value, r.grid[0]);
        EXPECT_EQ(lastLine(r.io.out), row.line);
    }
}

// Contours of 0, 1 and 2 vertices, or of one point repeated, enclose nothing.
TEST(NumericExtremes, ContoursOfFewerThanThreeDistinctVerticesEncloseNothing) {
    const std::vector<Contour> contours = {
        {5, {}},
        {5, {{2, 2}}},
        {5, {{0, 0}, {4, 4}}},
        {5, {{2, 2}, {2, 2}, {2, 2}, {2, 2}}},
    };
    const RunResult r = run(contours, {0, 4, 0, 4, 1, 1}, 25);
    std::vector<float> expected(25, -1.0f);
    expected.push_back(42.0f);
    EXPECT_EQ(r.grid, expected);
    EXPECT_EQ(lastLine(r.io.out), "\xCF\xDF\xCC\xF5\xC9\xCF\xB5\xE3\xCA\xFD 4  sssssssss4\n");
}

// Repeated consecutive vertices give zero-length chords: zero tangents, new points on the
// vertex itself, and still a finite value at every enclosed point.
TEST(NumericExtremes, RepeatedVerticesGiveFiniteValues) {
    const std::vector<Contour> contours = {
        {10, {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}}},
        {20, {{3, 3}, {7, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 7}}},
    };
    const RunResult r = run(contours, {1, 9, 1, 9, 2, 2}, 25);
    for (size_t c = 0; c < 25; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(std::isfinite(r.grid[c]));
        EXPECT_GE(r.grid[c], 10.0f);
        EXPECT_LE(r.grid[c], 9999.0f);
    }
}

// One value for every contour: the peak rises by nothing and every blend is of two equal
// values, so every enclosed point takes that value exactly, 9999 included (it is not above
// 9999, so it stays).
TEST(NumericExtremes, AllContoursAtOneValue) {
    for (const float value : {7.0f, 0.0f, -5.0f, 9999.0f}) {
        SCOPED_TRACE(value);
        const std::vector<Contour> contours = {
            square(0, 0, 12, 12, value), square(2, 2, 10, 10, value), square(4, 4, 8, 8, value)};
        const RunResult r = run(contours, {1, 11, 1, 11, 2, 2}, 36);
        for (size_t c = 0; c < 36; ++c) EXPECT_FLOAT_BITS(value, r.grid[c]);
    }
}

// 250 squares around (500, 500), the innermost the highest. All of them are listed, not
// only 200 (which in file order would stop at the value 200): the innermost, 250, with no
// contour inside it, blends with its peak 250 + 0.67 at its centre, the point itself.
TEST(NumericExtremes, MoreThan200ContoursAroundOnePoint) {
    std::vector<Contour> contours;
    for (int k = 250; k >= 1; --k) {
        const float h = static_cast<float>(k);
        contours.push_back(square(500 - h, 500 - h, 500 + h, 500 + h, static_cast<float>(251 - k)));
    }
    const RunResult r = run(contours, {500, 500, 500, 500, 1, 1}, 1);
    EXPECT_FLOAT_BITS(0x1.f5570ap+7f, r.grid[0]);
    EXPECT_EQ(lastLine(r.io.out), "500  500 250.67\n");
}

// A contour of 3e38 has a peak beyond the float range: inf, and -inf for -3e38. At a vertex
// (Dout 0) the blend is inf times 0, NaN; elsewhere it is infinite. No such value reaches
// the caller: every cell ends as -1 on both paths, and the lines print what was computed.
//   (2,6) v---v---+ (6,6)
//         |       |     grid 2 to 6 by 2: four points inside, two of them on vertices (v),
//         o   o   |     the corner and the point densification adds to the top side
//         |       |
//   (2,2) +-------+ (6,2)
TEST(NumericExtremes, ValuesBeyondTheFloatRangeEndAsMinusOne) {
    struct Row {
        const char* name;
        float value;
        std::string vertexLine, otherLine;
    };
    const Row rows[] = {
        {"3e38", 3e38f, "2  6 nan\n", "4  4 inf\n"},
        {"-3e38", -3e38f, "2  6 nan\n", "4  4 -inf\n"},
    };
    for (const Row& row : rows) {
        TempFile file(contourFile({square(2, 2, 6, 6, row.value)}));
        for (const velmora::RunPath path : {velmora::RunPath::fast, velmora::RunPath::plain}) {
            SCOPED_TRACE(std::string(row.name) +
                         (path == velmora::RunPath::fast ? " by rows" : " plain"));
            std::vector<float> grid(10, 42.0f);
            const auto io = capture([&] {
                velmora::gridRun(file.path().c_str(), grid.data(), {2, 6, 2, 6, 2, 2}, path);
            });
            EXPECT_EQ(io.err, "");
            EXPECT_NE(io.out.find(row.vertexLine), std::string::npos) << io.out;
            EXPECT_NE(io.out.find(row.otherLine), std::string::npos) << io.out;
            std::vector<float> expected(9, -1.0f);
            expected.push_back(42.0f);
            EXPECT_EQ(grid, expected);
        }
    }
}
