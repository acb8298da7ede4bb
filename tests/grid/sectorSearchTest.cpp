#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/sectorSearch.h"
#include "support/capture.h"

using velmora::distDir;
using velmora::FPoint;
using velmora::IsoLine;
using velmora::IsoLineSet;
using velmora::searchSector;
using velmora::searchSector2;

namespace {

using SetPtr = std::unique_ptr<IsoLineSet, velmora::IsoLineSetDeleter>;

struct LineDef {
    std::vector<FPoint> pts;
    float lineVal;
    int32_t lineNo;  // -1: the list position
};

// A set in list order, linked both ways, lineNum equal to the number of contours.
SetPtr makeSet(const std::vector<LineDef>& defs) {
    SetPtr set(new IsoLineSet);
    IsoLine* last = nullptr;
    int32_t k = 0;
    for (const LineDef& def : defs) {
        IsoLine* line = new IsoLine;
        line->pntNum = int32_t(def.pts.size());
        line->lineVal = def.lineVal;
        line->pnts = new FPoint[def.pts.size()];
        for (size_t i = 0; i < def.pts.size(); ++i) line->pnts[i] = def.pts[i];
        line->lineNo = def.lineNo < 0 ? k : def.lineNo;
        line->prev = last;
        if (last == nullptr) {
            set->head = line;
        } else {
            last->next = line;
        }
        last = line;
        ++k;
    }
    set->lineNum = k;
    return set;
}

constexpr float notFound = 999999.0f;
constexpr int32_t callerNo = -77;

struct Hit {
    float val = -1.0f;
    float dist = -1.0f;
    float dir = -1.0f;
    float x = -1.0f;
    float y = -1.0f;
    int32_t no = callerNo;
    bool found() const { return dist != notFound; }
};

Hit runCentred(const IsoLineSet& set, float px, float py, int32_t sector, int32_t skipNo,
               int32_t secNum, int32_t targetNo) {
    Hit h;
    searchSector(&set, px, py, sector, &h.val, &h.dist, &h.dir, &h.x, &h.y, &h.no, skipNo, secNum,
                 targetNo);
    return h;
}

Hit runPlain(const IsoLineSet& set, float px, float py, int32_t sector, int32_t skipNo,
             int32_t secNum) {
    Hit h;
    searchSector2(&set, px, py, sector, &h.val, &h.dist, &h.dir, &h.x, &h.y, &h.no, skipNo, secNum);
    return h;
}

void expectNothingFound(const Hit& h) {
    EXPECT_FLOAT_BITS(notFound, h.val);
    EXPECT_FLOAT_BITS(notFound, h.dist);
    EXPECT_FLOAT_BITS(notFound, h.dir);
    EXPECT_FLOAT_BITS(notFound, h.x);
    EXPECT_FLOAT_BITS(notFound, h.y);
    EXPECT_EQ(callerNo, h.no);
}

void expectHit(const Hit& h, float val, float dist, float dir, float x, float y, int32_t no) {
    EXPECT_FLOAT_BITS(val, h.val);
    EXPECT_FLOAT_BITS(dist, h.dist);
    EXPECT_FLOAT_BITS(dir, h.dir);
    EXPECT_FLOAT_BITS(x, h.x);
    EXPECT_FLOAT_BITS(y, h.y);
    EXPECT_EQ(no, h.no);
}

// Float angles the sector boundaries below rely on.
constexpr float angleDiag = 0x1.921fb6p-1f;            // 0.78539819, toward (1, 1)
constexpr float angleBelowDiag = 0x1.921fb4p-1f;       // 0.78539813
constexpr float angleHalfPi = 0x1.921fb6p+0f;          // 1.5707964
constexpr float angleUpLeft = 0x1.2d97c8p+1f;          // 2.3561945, toward (-1, 1)
constexpr float anglePi = 0x1.921fb6p+1f;              // 3.1415927
constexpr float angleDownLeft = 0x1.f6a7a2p+1f;        // 3.9269907, toward (-1, -1)
constexpr float angleThreeHalfPi = 0x1.2d97c8p+2f;     // 4.712389
constexpr float angleDownRight = 0x1.5fdbbep+2f;       // 5.497787, toward (1, -1)
constexpr float angleAboveDownRight = 0x1.5fdbc0p+2f;  // 5.4977875
constexpr float angleBelowFullTurn = 0x1.921fb4p+2f;   // 6.283185
constexpr float angleFullTurn = 0x1.921fb6p+2f;        // 6.2831855
constexpr float sqrt2 = 0x1.6a09e6p+0f;                // 1.4142135

}  // namespace

TEST(DistDir, GivesDistanceAndAngle) {
    struct Row {
        const char* name;
        float x0, x1, y0, y1;
        float dist, dir;
    };
    // 1 - 2^-24 and 1 - 5 * 2^-24: the nearest vertices whose angle crosses a boundary.
    const float belowOne = 0x1.fffffep-1f;
    const float fiveBelowOne = 0x1.fffff6p-1f;
    const Row rows[] = {
        {"+x", 0, 1, 0, 0, 1.0f, 0.0f},
        {"-x", 0, -1, 0, 0, 1.0f, anglePi},
        {"+y", 0, 0, 0, 1, 1.0f, angleHalfPi},
        {"-y", 0, 0, 0, -1, 1.0f, angleThreeHalfPi},
        {"(1,1)", 0, 1, 0, 1, sqrt2, angleDiag},
        {"(-1,1)", 0, -1, 0, 1, sqrt2, angleUpLeft},
        {"(-1,-1)", 0, -1, 0, -1, sqrt2, angleDownLeft},
        // atan2 gives -0.7853982; adding the double 6.2831853 rounds to 5.497787.
        {"(1,-1)", 0, 1, 0, -1, sqrt2, angleDownRight},
        {"just below (1,1)", 0, 1, 0, belowOne, sqrt2, angleBelowDiag},
        {"just past (1,-1)", 0, 1, 0, -fiveBelowOne, 0x1.6a09e2p+0f, angleAboveDownRight},
        // Less than about 5.6e-8 below +x the angle is the float nearest 2pi.
        {"2^-30 below +x", 0, 1, 0, -0x1p-30f, 1.0f, angleFullTurn},
        // Here the double 6.2831853, not 2pi, keeps the sum below the float 2pi.
        {"6e-8 below +x", 0, 1, 0, -6e-8f, 1.0f, angleBelowFullTurn},
        // Both x first, then both y: (1, 2) to (4, 6).
        {"3-4-5 from (1,2)", 1, 4, 2, 6, 5.0f, 0x1.dac67p-1f},
        {"coincident points", 2, 2, 3, 3, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        float dist = -1.0f;
        float dir = -1.0f;
        distDir(row.x0, row.x1, row.y0, row.y1, &dist, &dir);
        EXPECT_FLOAT_BITS(row.dist, dist);
        EXPECT_FLOAT_BITS(row.dir, dir);
    }
}

// One vertex around the origin, searched in every sector from 0 to secNum (one past the
// last, which the formulas do not reduce). Each mask has one character per sector.
TEST(SectorSearch, SectorBoundariesForEachLayout) {
    struct Row {
        const char* name;
        float vx, vy;
        float dir;
        const char *centred4, *plain4, *centred3, *plain3, *centred1, *plain1;
    };
    const Row rows[] = {
        {"+x", 1, 0, 0.0f, "1....", "1....", "1...", "1...", "1.", "1."},
        // 90 degrees in radians rounds to the same float: plain sector 1 starts there.
        {"+y", 0, 1, angleHalfPi, ".1...", ".1...", ".1..", "1...", "1.", "1."},
        {"-x", -1, 0, anglePi, "..1..", "..1..", "..1.", ".1..", "11", "1."},
        {"-y", 0, -1, angleThreeHalfPi, "...1.", "...1.", "..1.", "..1.", "11", "1."},
        // Centred sector 1 starts at the float of 45 degrees; sector 0 ends below it in
        // double, so the next float down stays in sector 0.
        {"(1,1)", 1, 1, angleDiag, ".1...", "1....", "1...", "1...", "1.", "1."},
        {"just below (1,1)", 1, 0x1.fffffep-1f, angleBelowDiag, "1....", "1....", "1...", "1...",
         "1.", "1."},
        {"(-1,1)", -1, 1, angleUpLeft, "..1..", ".1...", ".1..", ".1..", "1.", "1."},
        {"(-1,-1)", -1, -1, angleDownLeft, "...1.", "..1..", "..1.", ".1..", "11", "1."},
        // Centred sector 3 ends at this very float and sector 0 starts at 5.4977871375 in
        // double: with four sectors it lies in none of 0 to 3.
        {"(1,-1)", 1, -1, angleDownRight, "....1", "...1.", "1..1", "..1.", "11", "1."},
        {"just past (1,-1)", 1, -0x1.fffff6p-1f, angleAboveDownRight, "1...1", "...1.", "1..1",
         "..1.", "11", "1."},
        // The last plain sector ends at 6.2831855 and excludes it.
        {"2^-30 below +x", 1, -0x1p-30f, angleFullTurn, "1...1", "....1", "1..1", "...1", "11",
         ".1"},
        {"6e-8 below +x", 1, -6e-8f, angleBelowFullTurn, "1...1", "...1.", "1..1", "..1.", "11",
         "1."},
        // A vertex on the search point has angle 0.
        {"on the point", 0, 0, 0.0f, "1....", "1....", "1...", "1...", "1.", "1."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetPtr set = makeSet({{{{row.vx, row.vy}}, 5.0f, -1}});
        float dist = 0.0f;
        float dir = 0.0f;
        distDir(0.0f, row.vx, 0.0f, row.vy, &dist, &dir);
        ASSERT_EQ(testing_support::bitsOf(row.dir), testing_support::bitsOf(dir));

        struct Layout {
            int32_t secNum;
            bool centred;
            const char* mask;
        };
        const Layout layouts[] = {{4, true, row.centred4}, {4, false, row.plain4},
                                  {3, true, row.centred3}, {3, false, row.plain3},
                                  {1, true, row.centred1}, {1, false, row.plain1}};
        for (const Layout& layout : layouts) {
            std::string got;
            for (int32_t s = 0; s <= layout.secNum; ++s) {
                const Hit h = layout.centred ? runCentred(*set, 0, 0, s, -1, layout.secNum, 0)
                                             : runPlain(*set, 0, 0, s, -1, layout.secNum);
                got += h.found() ? '1' : '.';
                if (h.found()) expectHit(h, 5.0f, dist, dir, row.vx, row.vy, 0);
                if (!h.found()) expectNothingFound(h);
            }
            EXPECT_EQ(layout.mask, got)
                << (layout.centred ? "centred" : "plain") << " secNum " << layout.secNum;
        }
    }
}

// Bounds that land on one float or the next depending on the constants and on where the
// rounding to float happens.
TEST(SectorSearch, BoundsFollowTheirOwnConstantsAndRounding) {
    struct Row {
        const char* name;
        float vx, vy;
        float dir;
        int32_t secNum;
        const char *centred, *plain;
    };
    const Row rows[] = {
        // 3.14159265 / 9 lies above this float, so sector 0 still holds it, and so does
        // sector 1, whose start rounds down onto it.
        {"sector 0 end kept in double", 0x1.e11f14p-1f, 0x1.5e3a4cp-2f, 0x1.657184p-2f, 9,
         "11........", "1........."},
        // With 3.14159265 the start of sector 10 rounds onto this float; with pi it would
        // lie one float higher.
        {"degrees to radians by 3.14159265", -0x1.edb798p-4f, -0x1.fc4406p-1f, 0x1.25dc18p+2f, 13,
         "..........1...", ".........1...."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetPtr set = makeSet({{{{row.vx, row.vy}}, 5.0f, -1}});
        float dist = 0.0f;
        float dir = 0.0f;
        distDir(0.0f, row.vx, 0.0f, row.vy, &dist, &dir);
        ASSERT_EQ(testing_support::bitsOf(row.dir), testing_support::bitsOf(dir));
        std::string centred;
        std::string plain;
        for (int32_t s = 0; s <= row.secNum; ++s) {
            centred += runCentred(*set, 0, 0, s, -1, row.secNum, 0).found() ? '1' : '.';
            plain += runPlain(*set, 0, 0, s, -1, row.secNum).found() ? '1' : '.';
        }
        EXPECT_EQ(row.centred, centred);
        EXPECT_EQ(row.plain, plain);
    }
}

TEST(SectorSearch, SearchesOnlyTheTargetContourAndReportsItsPosition) {
    // Contour at position 1 carries lineNo 7. Four centred sectors around (10, 10).
    SetPtr set = makeSet({
        {{{11, 10}}, 1.0f, 0},  // nearer, but another contour
        {{{20, 10}, {14, 10}, {12, 10.5f}, {10, 11}}, 2.0f, 7},
        {{{13, 10}}, 3.0f, 2},
    });
    // (10, 11) is nearest of contour 7 but lies at +y, outside sector 0.
    const Hit h = runCentred(*set, 10, 10, 0, -1, 4, 7);
    float dist = 0.0f;
    float dir = 0.0f;
    distDir(10, 12, 10, 10.5f, &dist, &dir);
    expectHit(h, 2.0f, dist, dir, 12, 10.5f, 1);

    expectHit(runCentred(*set, 10, 10, 1, -1, 4, 7), 2.0f, 1.0f, angleHalfPi, 10, 11, 1);
    // targetNo is a lineNo, not a position.
    expectNothingFound(runCentred(*set, 10, 10, 0, -1, 4, 1));
    expectHit(runCentred(*set, 10, 10, 0, -1, 4, 2), 3.0f, 3.0f, 0.0f, 13, 10, 2);
}

TEST(SectorSearch, SkipNoPassesOverOnePosition) {
    SetPtr set = makeSet({{{{3, 0}}, 1.0f, -1}, {{{2, 0}}, 2.0f, -1}, {{{4, 0}}, 3.0f, -1}});
    // The target's own position finds nothing; any other makes no difference.
    expectNothingFound(runCentred(*set, 0, 0, 0, 1, 4, 1));
    expectHit(runCentred(*set, 0, 0, 0, 0, 4, 1), 2.0f, 2.0f, 0.0f, 2, 0, 1);
    expectHit(runCentred(*set, 0, 0, 0, 2, 4, 1), 2.0f, 2.0f, 0.0f, 2, 0, 1);

    expectHit(runPlain(*set, 0, 0, 0, -1, 4), 2.0f, 2.0f, 0.0f, 2, 0, 1);
    expectHit(runPlain(*set, 0, 0, 0, 1, 4), 1.0f, 3.0f, 0.0f, 3, 0, 0);
    expectHit(runPlain(*set, 0, 0, 0, 0, 4), 2.0f, 2.0f, 0.0f, 2, 0, 1);
}

TEST(SectorSearch, PlainSearchCoversEveryContour) {
    // Each contour holds the nearest vertex of one sector.
    SetPtr set = makeSet({
        {{{0, -0.5f}, {0, 5}}, 1.0f, -1},
        {{{-1, 0.5f}, {0, -1}}, 2.0f, -1},
        {{{3, 3}, {0.5f, 2}}, 3.0f, -1},
    });
    float dist = 0.0f;
    float dir = 0.0f;
    distDir(0, 0.5f, 0, 2, &dist, &dir);
    expectHit(runPlain(*set, 0, 0, 0, -1, 4), 3.0f, dist, dir, 0.5f, 2, 2);
    expectHit(runPlain(*set, 0, 0, 1, -1, 4), 2.0f, 0x1.1e377ap+0f, 0x1.56c6e8p+1f, -1, 0.5f, 1);
    expectNothingFound(runPlain(*set, 0, 0, 2, -1, 4));
    expectHit(runPlain(*set, 0, 0, 3, -1, 4), 1.0f, 0.5f, angleThreeHalfPi, 0, -0.5f, 0);
}

TEST(SectorSearch, FirstOfEqualDistancesWins) {
    // Equal distances in one sector: list order first, then vertex order.
    SetPtr set = makeSet({
        {{{0, 2}, {2, 0}}, 1.0f, -1},
        {{{0, -2}, {-2, 0}, {0, 1}}, 2.0f, -1},
        {{{1, 0}, {0, 1}}, 3.0f, -1},
    });
    expectHit(runPlain(*set, 0, 0, 0, -1, 1), 2.0f, 1.0f, angleHalfPi, 0, 1, 1);
    expectHit(runPlain(*set, 0, 0, 0, 1, 1), 3.0f, 1.0f, 0.0f, 1, 0, 2);
    expectHit(runCentred(*set, 0, 0, 0, -1, 1, 0), 1.0f, 2.0f, angleHalfPi, 0, 2, 0);
    expectHit(runCentred(*set, 0, 0, 0, -1, 1, 2), 3.0f, 1.0f, 0.0f, 1, 0, 2);
}

TEST(SectorSearch, NothingFoundKeepsTheStartValues) {
    SetPtr empty = makeSet({});
    expectNothingFound(runCentred(*empty, 0, 0, 0, -1, 1, 0));
    expectNothingFound(runPlain(*empty, 0, 0, 0, -1, 1));

    // All vertices at +x: nothing in the other sectors.
    SetPtr east = makeSet({{{{1, 0}, {5, 0.1f}}, 1.0f, -1}});
    expectNothingFound(runCentred(*east, 0, 0, 2, -1, 4, 0));
    expectNothingFound(runPlain(*east, 0, 0, 2, -1, 4));

    // Only strictly nearer than 999999 counts.
    SetPtr far = makeSet({{{{-999999.0f, 0}, {0, 1000000.0f}}, 1.0f, -1}});
    expectNothingFound(runCentred(*far, 0, 0, 0, -1, 1, 0));
    expectNothingFound(runPlain(*far, 0, 0, 0, -1, 1));
}

TEST(SectorSearch, LineNumBoundsTheWalk) {
    SetPtr set = makeSet({{{{5, 0}}, 1.0f, -1}, {{{1, 0}}, 2.0f, -1}});
    set->lineNum = 1;
    expectHit(runPlain(*set, 0, 0, 0, -1, 1), 1.0f, 5.0f, 0.0f, 5, 0, 0);
    expectNothingFound(runCentred(*set, 0, 0, 0, -1, 1, 1));
}

TEST(SectorSearch, BadSectorOrSectorCountFindsNothing) {
    SetPtr set = makeSet({{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, 0}}, 1.0f, -1}});
    for (int32_t sector : {-1, -4, -2147483647 - 1}) {
        SCOPED_TRACE(sector);
        expectNothingFound(runCentred(*set, 0, 0, sector, -1, 4, 0));
        expectNothingFound(runCentred(*set, 0, 0, sector, -1, 1, 0));
    }
    for (int32_t secNum : {0, -1, -4}) {
        SCOPED_TRACE(secNum);
        expectNothingFound(runCentred(*set, 0, 0, 0, -1, secNum, 0));
        expectNothingFound(runPlain(*set, 0, 0, 0, -1, secNum));
    }
}

TEST(SectorSearch, VertexOnThePointCountsAtAngleZero) {
    SetPtr set = makeSet({{{{3, 0}, {2, 2}, {2, 1}}, 4.0f, -1}});
    expectHit(runCentred(*set, 2, 2, 0, -1, 4, 0), 4.0f, 0.0f, 0.0f, 2, 2, 0);
    expectHit(runPlain(*set, 2, 2, 0, -1, 4), 4.0f, 0.0f, 0.0f, 2, 2, 0);
    // Elsewhere the vertex on the point is not in the sector and the next one wins.
    expectHit(runCentred(*set, 2, 2, 3, -1, 4, 0), 4.0f, 1.0f, angleThreeHalfPi, 2, 1, 0);
}

TEST(SectorSearch, PreTestTakesTheXDifferenceInDouble) {
    // From (0.1, 0): (0.1, 3) sets the best distance to 3. For (3.1, 0) the x difference
    // is 2.99999990 in double (3 as a float), and its distance rounds to 2.9999998, so it
    // is nearer; an x difference rounded to float would pass it over.
    SetPtr set = makeSet({{{{0.1f, 3}, {3.1f, 0}}, 1.0f, -1}});
    expectHit(runPlain(*set, 0.1f, 0, 0, -1, 1), 1.0f, 0x1.7ffffep+1f, 0.0f, 3.1f, 0, 0);
    expectHit(runCentred(*set, 0.1f, 0, 0, -1, 1, 0), 1.0f, 0x1.7ffffep+1f, 0.0f, 3.1f, 0, 0);
}
