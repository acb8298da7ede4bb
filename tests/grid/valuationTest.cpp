#include <gtest/gtest.h>

#include <vector>

#include "grid/geometry.h"
#include "grid/valuation.h"
#include "support/capture.h"
#include "support/lineFixtures.h"

namespace {

using testing_support::makeLine;
using testing_support::makeSet;
using testing_support::TestLine;
using testing_support::TestSet;

constexpr float untouched = -123.0f;

// The run's work arrays, with room for every contour of the set (at least 200).
struct WorkArrays {
    explicit WorkArrays(size_t lineNum)
        : encVal(std::max<size_t>(200, lineNum), untouched),
          encDist(encVal.size(), untouched),
          encNo(encVal.size(), -5) {}
    std::vector<float> encVal, encDist;
    std::vector<int32_t> encNo;
    int32_t encCount = -9;
};

struct Entry {
    float val, dist;
    int32_t no;
};

void expectEntries(const std::vector<Entry>& expected, const WorkArrays& w) {
    ASSERT_EQ(static_cast<int32_t>(expected.size()), w.encCount);
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "entry " << k);
        EXPECT_FLOAT_BITS(expected[k].val, w.encVal[k]);
        EXPECT_FLOAT_BITS(expected[k].dist, w.encDist[k]);
        EXPECT_EQ(expected[k].no, w.encNo[k]);
    }
}

TestLine box(float x0, float y0, float x1, float y1, float val) {
    return makeLine({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, val);
}

// Three nested squares around (5,5), listed 30, 10, 20, and one square that misses the point.
TEST(FindEncLines, ListsEnclosingContoursByAscendingValue) {
    const auto set = makeSet(
        {box(3, 3, 7, 7, 30), box(1, 1, 9, 9, 10), box(20, 20, 30, 30, 99), box(2, 2, 8, 8, 20)});
    WorkArrays w(4);
    velmora::findEncLines(set.get(), 5, 5, w.encVal.data(), w.encDist.data(), w.encNo.data(),
                          w.encCount);
    expectEntries({{10, 0x1.6a09e6p+2f, 1},   // sqrt(32)
                   {20, 0x1.0f876cp+2f, 3},   // sqrt(18)
                   {30, 0x1.6a09e6p+1f, 0}},  // sqrt(8)
                  w);
    EXPECT_FLOAT_BITS(untouched, w.encVal[3]);  // behind the count: as before the call
}

TEST(FindEncLines, LeavesTheArraysAloneWhenNothingEncloses) {
    const auto set = makeSet({box(1, 1, 2, 2, 10)});
    WorkArrays w(1);
    velmora::findEncLines(set.get(), 5, 5, w.encVal.data(), w.encDist.data(), w.encNo.data(),
                          w.encCount);
    EXPECT_EQ(0, w.encCount);
    EXPECT_FLOAT_BITS(untouched, w.encVal[0]);
    EXPECT_FLOAT_BITS(untouched, w.encDist[0]);
    EXPECT_EQ(-5, w.encNo[0]);

    WorkArrays none(1);
    velmora::findEncLines(nullptr, 5, 5, none.encVal.data(), none.encDist.data(), none.encNo.data(),
                          none.encCount);
    EXPECT_EQ(-9, none.encCount);  // no set: not even the count is written
}

// A contour with no vertex within 9999 of the point still encloses it, 9999 away.
TEST(FindEncLines, CapsTheDistanceAt9999) {
    const auto set = makeSet({box(0, 0, 20000, 20000, 4)});
    WorkArrays w(1);
    velmora::findEncLines(set.get(), 10000, 10000, w.encVal.data(), w.encDist.data(),
                          w.encNo.data(), w.encCount);
    expectEntries({{4, 9999, 0}}, w);
}

// More than 200 enclosing contours: every one is listed when the caller gives the room.
TEST(FindEncLines, HasNoCapOfItsOwn) {
    std::vector<TestLine> lines;
    for (int k = 0; k < 250; ++k) {
        const float lo = static_cast<float>(k);
        const float hi = static_cast<float>(500 - k);
        lines.push_back(box(lo, lo, hi, hi, static_cast<float>(249 - k)));
    }
    const auto set = makeSet(lines);
    WorkArrays w(250);
    velmora::findEncLines(set.get(), 250, 250, w.encVal.data(), w.encDist.data(), w.encNo.data(),
                          w.encCount);
    ASSERT_EQ(250, w.encCount);
    for (int32_t k = 0; k < 250; ++k) {
        EXPECT_EQ(static_cast<float>(k), w.encVal[static_cast<size_t>(k)]);
        EXPECT_EQ(249 - k, w.encNo[static_cast<size_t>(k)]);
    }
}

// Not stable: each pass keeps the first of several smallest values it meets.
TEST(SortByValue, ExchangeSortMovesTheThreeArraysTogether) {
    struct Row {
        const char* name;
        std::vector<Entry> in, expected;
    } rows[] = {
        {"empty", {}, {}},
        {"equal pair stays", {{5, 0.5f, 0}, {5, 1.5f, 1}}, {{5, 0.5f, 0}, {5, 1.5f, 1}}},
        {"equal pair swapped by a smaller third",
         {{5, 0.5f, 0}, {5, 1.5f, 1}, {1, 2.5f, 2}},
         {{1, 2.5f, 2}, {5, 1.5f, 1}, {5, 0.5f, 0}}},
        {"middle pair swapped",
         {{3, 0.5f, 0}, {2, 1.5f, 1}, {2, 2.5f, 2}, {1, 3.5f, 3}},
         {{1, 3.5f, 3}, {2, 2.5f, 2}, {2, 1.5f, 1}, {3, 0.5f, 0}}},
        {"negative values",
         {{-1, 1, 0}, {-3, 3, 1}, {2, 2, 2}},
         {{-3, 3, 1}, {-1, 1, 0}, {2, 2, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WorkArrays w(0);
        for (size_t k = 0; k < row.in.size(); ++k) {
            w.encVal[k] = row.in[k].val;
            w.encDist[k] = row.in[k].dist;
            w.encNo[k] = row.in[k].no;
        }
        w.encCount = static_cast<int32_t>(row.in.size());
        velmora::sortByValue(w.encVal.data(), w.encDist.data(), w.encNo.data(), w.encCount);
        expectEntries(row.expected, w);
    }
}

// Every contour gets its cell, at the index of its lineNo, enclosing the point or not.
TEST(LineDistAll, FillsOneCellPerContourByLineNo) {
    auto set = makeSet({box(0, 0, 10, 10, 1), makeLine({{13, 14}}), makeLine({})});
    set.line(0)->lineNo = 2;
    set.line(1)->lineNo = 0;
    set.line(2)->lineNo = 1;
    std::vector<float> lineDist(3, untouched);
    velmora::lineDistAll(set.get(), 10, 10, lineDist.data());
    EXPECT_FLOAT_BITS(5.0f, lineDist[0]);
    EXPECT_FLOAT_BITS(9999.0f, lineDist[1]);
    EXPECT_FLOAT_BITS(0.0f, lineDist[2]);
}

//  outer (0,0)-(10,10), given contour, number 0; candidates numbered 1, 2 ... in list order
TEST(NearestInnerLine, PicksTheNearestContourStartingInside) {
    const TestLine outer = box(0, 0, 10, 10, 10);
    struct Row {
        const char* name;
        std::vector<TestLine> others;
        std::vector<float> dists;  // lineDist of the others
        int32_t expectedNo;        // -1: none
    } rows[] = {
        {"nearer of two", {box(2, 2, 3, 3, 1), box(5, 5, 6, 6, 2)}, {4, 3}, 2},
        {"tie goes to the first listed", {box(2, 2, 3, 3, 1), box(5, 5, 6, 6, 2)}, {3, 3}, 1},
        {"9999 is never chosen", {box(2, 2, 3, 3, 1)}, {9999}, -1},
        {"just under 9999", {box(2, 2, 3, 3, 1)}, {9998.5f}, 1},
        {"starts outside, runs inside",
         {makeLine({{11, 5}, {5, 5}, {5, 6}, {6, 6}}, 1), box(2, 2, 3, 3, 2)},
         {0, 7},
         2},
        {"no vertices", {makeLine({}, 1)}, {0}, -1},
        // Of three nested, the innermost wins when nearer than the middle one.
        {"innermost", {box(1, 1, 9, 9, 20), box(4, 4, 6, 6, 30)}, {3, 1}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<TestLine> lines = {outer};
        lines.insert(lines.end(), row.others.begin(), row.others.end());
        const auto set = makeSet(lines);
        // The given contour's own cell is 0 and its first vertex would not disqualify it.
        std::vector<float> lineDist = {0};
        lineDist.insert(lineDist.end(), row.dists.begin(), row.dists.end());
        const velmora::IsoLine* got =
            velmora::nearestInnerLine(set.get(), set.line(0), lineDist.data());
        if (row.expectedNo < 0) {
            EXPECT_EQ(nullptr, got);
        } else {
            ASSERT_NE(nullptr, got);
            EXPECT_EQ(set.line(static_cast<size_t>(row.expectedNo)), got);
        }
    }
}

// The given contour is never its own inner contour, even when its first vertex tests inside.
TEST(NearestInnerLine, NeverReturnsTheGivenContour) {
    const auto set = makeSet({makeLine({{0, 10}, {0, 0}, {10, 0}, {10, 10}}, 10)});
    ASSERT_TRUE(velmora::ptInLine(0, 10, set.line(0)));
    const float lineDist[] = {0};
    EXPECT_EQ(nullptr, velmora::nearestInnerLine(set.get(), set.line(0), lineDist));
}

TEST(LineInterp, WeightsEachValueByTheOtherDistance) {
    struct Row {
        const char* name;
        float v1, d1, v2, d2;
        float expected;
    } rows[] = {
        {"nearer to the first", 10, 1, 20, 3, 12.5f},
        {"on the first", 0.1f, 0, 0.7f, 0.3f, 0.1f},
        {"on the second", 0.1f, 0.3f, 0.7f, 0, 0.7f},
        // Rounded once: in float arithmetic this would be 0x1.99999cp-4.
        {"equal values, one rounding", 0.1f, 0.1f, 0.1f, 0.1f, 0x1.99999ap-4f},
        {"both distances 0 keep the first", 7, 0, 3, 0, 7},
        {"both distances 0 of either sign", 7, -0.0f, 3, 0, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FLOAT_BITS(row.expected, velmora::lineInterp(row.v1, row.d1, row.v2, row.d2));
    }
}

// Each case gives a set, the point and the expected value; distances in the comments.
TEST(PointValue, BlendsTheHighestEnclosingContour) {
    // A square whose box is centred at (5,5), with an extra vertex on its bottom side.
    const auto notched = [](float notchY, float val) {
        return makeLine({{0, 0}, {5, notchY}, {10, 0}, {10, 10}, {0, 10}}, val);
    };
    struct Row {
        const char* name;
        std::vector<TestLine> lines;
        float x, y;
        float expected;
    } rows[] = {
        // Peak blends: value (P * Dout + V * Dc) / (Dout + Dc).
        {"lone 0, peak 3.5", {notched(1, 0)}, 5, 2, 0.875f},                  // Dout 1, Dc 3
        {"lone 10, peak 13", {notched(0, 10)}, 5, 2, 0x1.666666p+3f},         // Dout 2, Dc 3: 11.2
        {"lone -2, at the centre", {notched(0, -2)}, 5, 5, -0x1.4cccccp+1f},  // P = -2.6
        // linetmp0 is the 10 box; S = 5, P = 13.35000038, Dout 1, Dc 1: prints as 11.675.
        {"two enclosing, 5 and 10",
         {box(0, 0, 10, 10, 5), makeLine({{2, 2}, {5, 3}, {8, 2}, {8, 8}, {2, 8}}, 10)},
         5,
         4,
         0x1.75999ap+3f},
        // Neither starts inside the other; S = 0, so the peak is the value itself.
        {"equal highest values",
         {box(0, 0, 6, 6, 10), makeLine({{10, 10}, {4, 10}, {4, 4}, {10, 4}}, 10)},
         5,
         5,
         10},
        {"on a vertex of linetmp0", {notched(1, 10)}, 5, 1, 10},  // Dout 0, Dc 4
        // Box (0,6)-(4,10) centred at (2,8): Dc 1, Dout 1 to the vertex (2,6).
        {"plain centre distance",
         {makeLine({{0, 6}, {2, 6}, {4, 6}, {4, 10}, {0, 10}}, 10)},
         2,
         7,
         11.5f},
        // Inner-contour blends: (Vin * Dout + Vout * Din) / (Dout + Din).
        // The 20 diamond starts inside the 10 square but does not hold the point.
        {"inner 20 not enclosing",
         {notched(0, 10), makeLine({{5, 4}, {7, 6}, {5, 8}, {3, 6}}, 20)},
         5,
         1,
         12.5f},  // Dout 1, Din 3
        // The highest value, not the innermost: the outer 10 blends with the inner 5.
        {"nested 10 around 5",
         {makeLine({{0, 0}, {10, 0}, {10, 10}, {5, 9}, {0, 10}}, 10),
          makeLine({{5, 4}, {6, 5}, {5, 6}, {4, 5}}, 5)},
         5,
         5,
         6},  // Dout 4, Din 1
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto set = makeSet(row.lines);
        WorkArrays w(row.lines.size());
        const float got = velmora::pointValue(set.get(), row.x, row.y, w.encVal.data(),
                                              w.encDist.data(), w.encNo.data(), w.encCount);
        EXPECT_FLOAT_BITS(row.expected, got);
    }
}

// The choices where the blend has nothing to blend with.
TEST(PointValue, FallsBackWhereTheBlendIsOpen) {
    struct Row {
        const char* name;
        std::vector<TestLine> lines;
        float x, y;
        float expected;
    } rows[] = {
        // The inner contour starts inside but lies 9999 or more away: peak 13 at
        // (4999.5, 4999.5) instead, Dout sqrt(0.5), Dc sqrt(2 * 4999^2).
        {"inner contour out of reach",
         {box(0, 0, 9999, 9999, 10), makeLine({{9990, 9990}, {9995, 9990}, {9995, 9995}}, 20)},
         0.5f,
         0.5f,
         0x1.400276p+3f},  // 10.00030041
        // (5,5) is a vertex and the box centre: both distances 0, the contour's value.
        {"vertex at the centre",
         {makeLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}, 10)},
         5,
         5,
         10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto set = makeSet(row.lines);
        WorkArrays w(row.lines.size());
        const float got = velmora::pointValue(set.get(), row.x, row.y, w.encVal.data(),
                                              w.encDist.data(), w.encNo.data(), w.encCount);
        EXPECT_FLOAT_BITS(row.expected, got);
    }
}

// 250 nested squares valued 0 (outermost) to 249; at their common centre the value is the
// peak over the innermost: 249 + 1 * 0.67.
TEST(PointValue, UsesEveryEnclosingContourBeyond200) {
    std::vector<TestLine> lines;
    for (int k = 0; k < 250; ++k) {
        const float lo = static_cast<float>(k);
        const float hi = static_cast<float>(500 - k);
        lines.push_back(box(lo, lo, hi, hi, lo));
    }
    const auto set = makeSet(lines);
    WorkArrays w(250);
    const float got = velmora::pointValue(set.get(), 250, 250, w.encVal.data(), w.encDist.data(),
                                          w.encNo.data(), w.encCount);
    EXPECT_EQ(250, w.encCount);
    EXPECT_FLOAT_BITS(0x1.f3570ap+7f, got);  // 249.6699982
}

}  // namespace
