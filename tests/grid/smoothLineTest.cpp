#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "grid/smoothLine.h"
#include "support/capture.h"

namespace {

using velmora::FPoint;
using velmora::smoothLine;

struct Smoothed {
    std::unique_ptr<FPoint[]> pnts;
    int32_t count = -7;
};

Smoothed smooth(const std::vector<FPoint>& in, int32_t startNo, int32_t endNo, int32_t insNum) {
    Smoothed out;
    out.pnts.reset(
        smoothLine(static_cast<int32_t>(in.size()), in.data(), startNo, endNo, insNum, &out.count));
    return out;
}

Smoothed smoothWhole(const std::vector<FPoint>& in, int32_t insNum = 1) {
    return smooth(in, 0, static_cast<int32_t>(in.size()) - 1, insNum);
}

void expectPoints(const std::vector<FPoint>& expected, const Smoothed& got) {
    ASSERT_EQ(static_cast<int32_t>(expected.size()), got.count);
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "place " << k);
        EXPECT_FLOAT_BITS(expected[k].x, got.pnts[k].x);
        EXPECT_FLOAT_BITS(expected[k].y, got.pnts[k].y);
    }
}

void expectSameInput(const std::vector<FPoint>& before, const std::vector<FPoint>& after) {
    ASSERT_EQ(before.size(), after.size());
    for (size_t k = 0; k < before.size(); ++k) {
        EXPECT_FLOAT_BITS(before[k].x, after[k].x);
        EXPECT_FLOAT_BITS(before[k].y, after[k].y);
    }
}

const std::vector<FPoint> triangle = {{0, 0}, {3, 0}, {0, 4}};
const std::vector<FPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// The entry's call: one new point per segment, vertices at the even places, nothing between
// the last vertex and the first.
TEST(SmoothLine, DensifiesWholeContourWithOnePointPerSegment) {
    struct Row {
        const char* name;
        std::vector<FPoint> in;
        std::vector<FPoint> expected;
    } rows[] = {
        // Rounded intermediates, not exact arithmetic: exactly (1.725, -0.1125) would be
        // 1.725000024 and -0.112499997.
        {"triangle",
         triangle,
         {{0, 0},
          {0x1.b9999cp+0f, -0x1.cccccep-4f},  // 1.725000143, -0.1125000045
          {3, 0},
          {2.125f, 1.6875f},
          {0, 4}}},
        {"square",
         square,
         {{0, 0}, {5.625f, -0.625f}, {10, 0}, {11.25f, 5}, {10, 10}, {5.625f, 10.625f}, {0, 10}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<FPoint> input = row.in;
        const Smoothed got = smoothWhole(input);
        expectPoints(row.expected, got);
        expectSameInput(row.in, input);
    }
}

// The q-th new point uses the accumulated s, here 2.333333254, not 7 * h = 2.333333492.
TEST(SmoothLine, AccumulatesTheSampleParameter) {
    const Smoothed got = smoothWhole(triangle, 8);
    ASSERT_EQ(got.count, 19);
    EXPECT_FLOAT_BITS(0x1.49a3bap+1f, got.pnts[7].x);   // 2.575309038
    EXPECT_FLOAT_BITS(-0x1.ef90bap-4f, got.pnts[7].y);  // -0.1209876314
    for (size_t k : {0u, 9u, 18u}) {
        SCOPED_TRACE(testing::Message() << "vertex at place " << k);
        EXPECT_FLOAT_BITS(triangle[k / 9].x, got.pnts[k].x);
        EXPECT_FLOAT_BITS(triangle[k / 9].y, got.pnts[k].y);
    }
}

//  (0,0) --- (3,0)=(3,0)
//                 |
//               (3,4)
// The zero-length segment gets copies of its vertex, and both of its ends get a zero tangent,
// which the neighbouring segments feel: a unit tangent at (3,0) would bend them.
TEST(SmoothLine, ZeroLengthSegmentRepeatsItsVertexWithZeroTangents) {
    const Smoothed got = smoothWhole({{0, 0}, {3, 0}, {3, 0}, {3, 4}});
    expectPoints({{0, 0},
                  {0x1.e00002p+0f, 0},  // 1.875000119: arrives at (3,0) with zero slope
                  {3, 0},
                  {3, 0},
                  {3, 0},
                  {3, 1.5f},  // leaves (3,0) with zero slope: on the straight chord
                  {3, 4}},
                 got);
}

// A stretch inside the polyline takes its end tangents from p[a - 1] and p[b + 1], so it
// matches the same places of the whole polyline's result.
TEST(SmoothLine, InnerStretchUsesNeighboursOutsideIt) {
    struct Row {
        const char* name;
        std::vector<FPoint> in;
        int32_t startNo, endNo, insNum;
        std::vector<FPoint> expected;
    } rows[] = {
        // A unit tangent along the side would keep x at 10; the neighbours bend it to 11.25.
        {"square side", square, 1, 2, 1, {{10, 0}, {11.25f, 5}, {10, 10}}},
        {"pentagon middle",
         {{0, 0}, {4, 0}, {6, 3}, {2, 6}, {-2, 3}},
         1,
         3,
         2,
         {{4, 0},
          {0x1.3b95d4p+2f, 0x1.a16bp-1f},
          {0x1.6c586cp+2f, 0x1.f2536p+0f},
          {6, 3},
          {0x1.4ffb3ep+2f, 0x1.149d2ep+2f},
          {0x1.cffb3ap+1f, 0x1.5fa3ecp+2f},
          {2, 6}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Smoothed part = smooth(row.in, row.startNo, row.endNo, row.insNum);
        expectPoints(row.expected, part);
        const Smoothed whole = smoothWhole(row.in, row.insNum);
        const size_t offset = size_t(row.startNo) * size_t(row.insNum + 1);
        for (size_t k = 0; k < size_t(part.count); ++k) {
            EXPECT_FLOAT_BITS(whole.pnts[offset + k].x, part.pnts[k].x);
            EXPECT_FLOAT_BITS(whole.pnts[offset + k].y, part.pnts[k].y);
        }
    }
}

// Whatever cannot be densified comes back as a copy of the clamped stretch, in a new array.
// A negative insNum is taken as 0, so the copy always has room.
TEST(SmoothLine, CopiesWhatCannotBeDensified) {
    const std::vector<FPoint> five = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
    struct Row {
        const char* name;
        std::vector<FPoint> in;
        int32_t startNo, endNo, insNum;
        std::vector<FPoint> expected;
    } rows[] = {
        {"no vertex", {}, 0, -1, 1, {}},
        {"one vertex", {{1, 2}}, 0, 0, 1, {{1, 2}}},
        {"two vertices", {{1, 2}, {3, 4}}, 0, 1, 1, {{1, 2}, {3, 4}}},
        {"single-vertex stretch", five, 2, 2, 1, {{5, 6}}},
        {"reversed stretch", five, 3, 1, 1, {}},
        {"stretch beyond both ends", five, -1, 10, 1, five},
        {"no new points", five, 1, 3, 0, {{3, 4}, {5, 6}, {7, 8}}},
        {"negative insNum", five, 0, 4, -1, five},
        {"very negative insNum", five, -3, 7, INT_MIN, five},
        {"negative insNum, one vertex", {{1, 2}}, 0, 0, -5, {{1, 2}}},
        {"negative insNum, no vertex", {}, 0, 0, -1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<FPoint> input = row.in;
        const Smoothed got = smooth(input, row.startNo, row.endNo, row.insNum);
        ASSERT_NE(got.pnts, nullptr);
        EXPECT_NE(static_cast<const void*>(got.pnts.get()), static_cast<const void*>(input.data()));
        expectPoints(row.expected, got);
        expectSameInput(row.in, input);
    }
}

// A negative vertex count has no stretch to copy; nothing is read from the null input.
TEST(SmoothLine, NegativeCountGivesAnEmptyArray) {
    for (int32_t inNum : {-1, -3, INT_MIN}) {
        SCOPED_TRACE(inNum);
        int32_t count = -7;
        const std::unique_ptr<FPoint[]> got(smoothLine(inNum, nullptr, 0, 5, 1, &count));
        EXPECT_NE(nullptr, got);
        EXPECT_EQ(0, count);
    }
}

}  // namespace
