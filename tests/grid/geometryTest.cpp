#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "grid/geometry.h"
#include "grid/gridVars.h"
#include "support/capture.h"
#include "support/lineFixtures.h"

namespace {

using testing_support::closedLine;
using testing_support::makeLine;
using testing_support::makeSet;
using testing_support::reversedLine;
using testing_support::TestLine;
using velmora::FPoint;
using velmora::ptInLine;

struct Probe {
    float x, y;
    bool inside;
};

// Runs every probe against the contour as listed, traced backwards, with its first vertex
// repeated at the end and, when it is already closed, with the repeated vertex left off.
void expectProbes(const TestLine& line, const std::vector<Probe>& probes) {
    std::vector<std::pair<const char*, TestLine>> variants = {
        {"as listed", line}, {"reversed", reversedLine(line)}, {"closed", closedLine(line)}};
    const auto& p = line.pnts();
    if (p.size() >= 2 && p.front().x == p.back().x && p.front().y == p.back().y) {
        variants.emplace_back("open", TestLine(std::vector<FPoint>(p.begin(), p.end() - 1), 0.0f));
    }
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.first);
        for (const Probe& probe : probes) {
            SCOPED_TRACE(testing::Message() << "(" << probe.x << ", " << probe.y << ")");
            EXPECT_EQ(probe.inside, ptInLine(probe.x, probe.y, variant.second.get()));
        }
    }
}

//  y=5  (1,5)-------(4,5)
//         |           |
//  y=2  (1,2)-------(4,2)
// Points on the contour go with a vanishingly small step right and a smaller step down:
// the left and top sides are inside, the right and bottom sides and three corners are not.
TEST(PtInLine, RectangleSidesAndCorners) {
    const TestLine line = makeLine({{1, 2}, {4, 2}, {4, 5}, {1, 5}, {1, 2}});
    expectProbes(line, {{1, 3, true},
                        {2, 5, true},
                        {1, 5, true},
                        {2.5f, 3.5f, true},
                        {4, 3, false},
                        {2, 2, false},
                        {1, 2, false},
                        {4, 2, false},
                        {4, 5, false},
                        {0, 3, false},
                        {5, 3, false},
                        {2.5f, 6, false},
                        {2.5f, 1, false}});
}

//        (2,4)
//       /     \   the line y = 2 runs through two vertices
//  (0,2)       (4,2)
//       \     /
//        (2,0)
TEST(PtInLine, DiamondWithTheLineThroughItsVertices) {
    const TestLine line = makeLine({{2, 0}, {4, 2}, {2, 4}, {0, 2}});
    expectProbes(line, {{1, 2, true},
                        {3, 2, true},
                        {0, 2, true},
                        {2, 2, true},
                        {4, 2, false},
                        {2, 4, false},
                        {2, 0, false},
                        {5, 2, false},
                        {-1, 2, false}});
}

// Even-odd: a region covered twice is outside.
TEST(PtInLine, SquareTracedTwiceContainsNothing) {
    const TestLine line =
        makeLine({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
    expectProbes(line,
                 {{2, 2, false}, {1, 3, false}, {0, 2, false}, {2, 4, false}, {0.5f, 0.5f, false}});
}

//  (0,4)     (4,4)
//    | \   / |
//    |   X   |     inside: the triangles left and right of the crossing
//    | /   \ |
//  (0,0)     (4,0)
TEST(PtInLine, CrossedFigure) {
    const TestLine line = makeLine({{0, 0}, {4, 4}, {4, 0}, {0, 4}});
    expectProbes(line, {{1, 2, true}, {3, 2, true}, {2, 2, true}, {2, 1, false}, {2, 3, false}});
}

// No edge, or one segment counted twice or not at all.
TEST(PtInLine, DegenerateContoursContainNothing) {
    const std::vector<Probe> probes = {{0, 0, false}, {1, 1, false}, {2, 2, false},
                                       {1, 2, false}, {3, 1, false}, {-1, 1, false}};
    struct Row {
        const char* name;
        TestLine line;
    } rows[] = {
        {"no vertex", makeLine({})},
        {"one vertex", makeLine({{1, 1}})},
        {"two vertices", makeLine({{0, 0}, {4, 4}})},
        {"three, last repeats first", makeLine({{0, 0}, {4, 4}, {0, 0}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectProbes(row.line, probes);
    }
}

// The point lies one float step left or right of the steep edge (0,0)-(1,15); rounding the
// products x * 15 and 1 * y to float would make both of them equal and put both inside.
TEST(PtInLine, ComparesProductsUnrounded) {
    const TestLine line = makeLine({{0, 0}, {1, 15}, {10, 0}});
    expectProbes(line, {{0x1.5beef0p-2f, 0x1.463p+2f, true}, {0x1.5beeeep-2f, 0x1.463p+2f, false}});
}

// Sets the process-wide grid for one test and puts the previous one back.
class GridScope {
public:
    GridScope(const std::vector<float>& xs, const std::vector<float>& ys)
        : savedXNum_(velmora::xNum),
          savedYNum_(velmora::yNum),
          savedX_(velmora::gridX),
          savedY_(velmora::gridY),
          savedFlag_(velmora::insideFlag) {
        for (float x : xs) {
            for (float y : ys) {
                x_.push_back(x);
                y_.push_back(y);
            }
        }
        flag_.assign(x_.size(), velmora::outsideMark);
        velmora::xNum = static_cast<int32_t>(xs.size());
        velmora::yNum = static_cast<int32_t>(ys.size());
        velmora::gridX = x_.data();
        velmora::gridY = y_.data();
        velmora::insideFlag = flag_.data();
    }
    ~GridScope() {
        velmora::xNum = savedXNum_;
        velmora::yNum = savedYNum_;
        velmora::gridX = savedX_;
        velmora::gridY = savedY_;
        velmora::insideFlag = savedFlag_;
    }
    GridScope(const GridScope&) = delete;
    GridScope& operator=(const GridScope&) = delete;

    // One row per y from the top, '0' for a 0 mark, '.' for -1, '?' for anything else.
    std::vector<std::string> picture() const {
        std::vector<std::string> rows;
        const size_t ny = static_cast<size_t>(velmora::yNum);
        const size_t nx = static_cast<size_t>(velmora::xNum);
        for (size_t j = ny; j-- > 0;) {
            std::string row;
            for (size_t i = 0; i < nx; ++i) {
                const int32_t f = flag_[i * ny + j];
                row += f == velmora::insideMark ? '0' : f == velmora::outsideMark ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

private:
    int32_t savedXNum_, savedYNum_;
    float* savedX_;
    float* savedY_;
    int32_t* savedFlag_;
    std::vector<float> x_, y_;
    std::vector<int32_t> flag_;
};

// Grid x = 0..5, y = 0..3 (six columns, four rows, so a swapped index shows).
TEST(MarkInside, MarksPointsInsideAnyContour) {
    const std::vector<float> xs = {0, 1, 2, 3, 4, 5};
    const std::vector<float> ys = {0, 1, 2, 3};
    const auto box = [](float x0, float y0, float x1, float y1) {
        return makeLine({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    };
    struct Row {
        const char* name;
        std::vector<TestLine> lines;
        int32_t lineNum;  // -1: all of them
        std::vector<std::string> expected;
    } rows[] = {
        {"empty set", {}, -1, {"......", "......", "......", "......"}},
        {"contains no grid point",
         {box(0.2f, 0.2f, 0.8f, 0.8f)},
         -1,
         {"......", "......", "......", "......"}},
        // Left and top sides in, right and bottom sides out.
        {"points on the sides", {box(1, 1, 4, 2)}, -1, {"......", ".000..", "......", "......"}},
        {"two overlapping",
         {box(0.5f, 0.5f, 2.5f, 2.5f), box(1.5f, 1.5f, 3.5f, 3.5f)},
         -1,
         {"..00..", ".000..", ".00...", "......"}},
        {"second beyond lineNum",
         {box(0.5f, 0.5f, 1.5f, 1.5f), box(3.5f, 0.5f, 4.5f, 2.5f)},
         1,
         {"......", "......", ".0....", "......"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto set = makeSet(row.lines);
        if (row.lineNum >= 0) set.get()->lineNum = row.lineNum;
        GridScope grid(xs, ys);
        velmora::markInside(set.get());
        EXPECT_EQ(row.expected, grid.picture());
    }
}

//  y=5  (1,5)-------(4,5)
//         |           |
//  y=2  (1,2)-------(4,2)
TEST(HasInnerLine, OnlyTheFirstVertexOfAnotherContourCounts) {
    const TestLine rect = makeLine({{1, 2}, {4, 2}, {4, 5}, {1, 5}, {1, 2}}, 10);
    struct Row {
        const char* name;
        std::vector<TestLine> others;
        bool expected;
    } rows[] = {
        // The rectangle's own first vertex (1,2) is outside it; use a start that is inside.
        {"alone", {}, false},
        {"starts on the left side, runs far outside",
         {makeLine({{1, 3}, {20, 30}, {20, -10}})},
         true},
        {"starts on the right side, runs inside",
         {makeLine({{4, 3}, {2, 3}, {2, 4}, {3, 4}})},
         false},
        {"no vertices", {makeLine({})}, false},
        {"second of two starts inside", {makeLine({{0, 0}, {1, 1}}), makeLine({{2, 3}})}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<TestLine> lines = {rect};
        lines.insert(lines.end(), row.others.begin(), row.others.end());
        const auto set = makeSet(lines);
        EXPECT_EQ(row.expected, velmora::hasInnerLine(set.get(), set.line(0)));
    }
}

// The given contour is told apart by lineNo, so its own first vertex never counts, even
// when it lies inside it.
TEST(HasInnerLine, PassesOverTheGivenContour) {
    const auto set = makeSet({makeLine({{1, 5}, {1, 2}, {4, 2}, {4, 5}})});
    ASSERT_TRUE(ptInLine(1, 5, set.line(0)));
    EXPECT_FALSE(velmora::hasInnerLine(set.get(), set.line(0)));
}

TEST(NearestVertexDist, MeasuresToTheNearestVertexOnly) {
    struct Row {
        const char* name;
        TestLine line;
        float x, y;
        float expected;
    } rows[] = {
        {"3-4-5", makeLine({{3, 4}, {30, 40}}), 0, 0, 5},
        {"on a vertex", makeLine({{9, 9}, {2, 2}}), 2, 2, 0},
        {"nearest to the right", makeLine({{13, 14}, {30, 30}}), 10, 10, 5},
        {"nearest to the left", makeLine({{7, 14}, {-30, 30}}), 10, 10, 5},
        // After (13,14) sets 5, (20,10) is passed over unseen; (7,14) far left is measured.
        {"nearest listed last", makeLine({{13, 14}, {20, 10}, {7, 14}, {10.5f, 10}}), 10, 10, 0.5f},
        {"edge nearer than any vertex", makeLine({{-10, 1}, {10, 1}}), 0, 0,
         0x1.419894p+3f},  // sqrt(101): edges do not count
        {"no vertex", makeLine({}), 1, 1, 9999},
        {"passed over on the right", makeLine({{10000, 0}}), 0, 0, 9999},
        {"exactly 9999 to the left", makeLine({{-9999, 0}}), 0, 0, 9999},
        {"just under the cap", makeLine({{-9998, 0}}), 0, 0, 9998},
        {"far on the diagonal", makeLine({{8000, 8000}}), 0, 0, 9999},
        // sqrt of the sum rounded to float first; from the unrounded sum it would be
        // 0x1.dd191p+6.
        {"sum of squares rounded", makeLine({{7.10791015625f, 119.0625f}}), 0, 0, 0x1.dd1912p+6f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FLOAT_BITS(row.expected, velmora::nearestVertexDist(row.line.get(), row.x, row.y));
    }
}

TEST(LineCenter, CentreOfTheBoxStartingAt9999And0) {
    struct Row {
        const char* name;
        TestLine line;
        int32_t query;
        FPoint expected;
    } rows[] = {
        {"rectangle", makeLine({{1, 2}, {5, 2}, {5, 8}, {1, 8}}), 3, {3, 5}},
        {"one vertex sets both ends", makeLine({{3, 7}}), 3, {3, 7}},
        {"unknown number", makeLine({{1, 2}, {5, 2}, {5, 8}}), 4, {4999.5f, 4999.5f}},
        {"no vertices", makeLine({}), 3, {4999.5f, 4999.5f}},
        // Low end stays 9999 above the range, high end stays 0 below it.
        {"x beyond 9999", makeLine({{10000, 1}, {10010, 3}}), 3, {10004.5f, 2}},
        {"y below 0", makeLine({{1, -10}, {3, -2}}), 3, {2, -5}},
        {"x across 0", makeLine({{-5, 1}, {50, 3}}), 3, {22.5f, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto set = makeSet({makeLine({{100, 100}, {200, 300}}), row.line});
        set.line(0)->lineNo = 7;  // a neighbour whose box must not leak in
        set.line(1)->lineNo = 3;
        const std::unique_ptr<FPoint> centre(velmora::lineCenter(set.get(), row.query));
        EXPECT_FLOAT_BITS(row.expected.x, centre->x);
        EXPECT_FLOAT_BITS(row.expected.y, centre->y);
    }
}

}  // namespace
