// Point-in-contour crossing test and what is built on it, nearest-vertex distances and the
// bounding-box centre.
#include "grid/geometry.h"

#include <cmath>

#include "contour/floatMath.h"
#include "grid/gridVars.h"
#include "grid/sentinels.h"

namespace velmora {

namespace {

constexpr float boxLowStart = 9999.0f;
constexpr float boxHighStart = 0.0f;

// True exactly when the edge from u to v crosses the horizontal line through (x, y) at an x
// no greater than the point's. Symmetric in u and v.
bool edgeCrossesRay(float x, float y, const FPoint& u, const FPoint& v) {
    const FPoint& lo = v.y < u.y ? v : u;
    const FPoint& hi = v.y < u.y ? u : v;
    // Lower end excluded, upper end included: where the line passes through a vertex, only
    // the edge whose upper end it is can count. Horizontal edges never count.
    if (!(lo.y < y && y <= hi.y)) return false;
    // Kept in double, not rounded to float: that would move points near an edge.
    return meetsAtOrLeft(lo, hi, x, y);
}

}  // namespace

bool ptInLine(float x, float y, const IsoLine* line) {
    const int32_t n = line->pntNum;
    const FPoint* p = line->pnts;
    int32_t crossings = 0;
    for (int32_t i = 1; i < n; ++i) {
        if (edgeCrossesRay(x, y, p[i - 1], p[i])) ++crossings;
    }
    // A closing edge of zero length would add nothing.
    if (n >= 1 && (p[n - 1].x != p[0].x || p[n - 1].y != p[0].y)) {
        if (edgeCrossesRay(x, y, p[n - 1], p[0])) ++crossings;
    }
    return crossings % 2 == 1;
}

void markInside(const IsoLineSet* set) {
    if (set == nullptr) return;
    for (int32_t i = 0; i < xNum; ++i) {
        for (int32_t j = 0; j < yNum; ++j) {
            const int64_t cell = int64_t(i) * yNum + j;
            walkLines(set, [&](const IsoLine* line, int32_t) {
                if (!ptInLine(gridX[cell], gridY[cell], line)) return true;
                insideFlag[cell] = insideMark;
                return false;
            });
        }
    }
}

bool hasInnerLine(const IsoLineSet* set, const IsoLine* line) {
    bool found = false;
    walkLines(set, [&](const IsoLine* other, int32_t) {
        if (other->lineNo == line->lineNo) return true;
        if (other->pntNum < 1) return true;  // no first vertex
        found = ptInLine(other->pnts[0].x, other->pnts[0].y, line);
        return !found;
    });
    return found;
}

float nearestVertexDist(const IsoLine* line, float x, float y) {
    float nearest = distanceCap;
    for (int32_t i = 0; i < line->pntNum; ++i) {
        const FPoint& v = line->pnts[i];
        // Signed, not absolute: only a vertex the running minimum or more to the right is
        // passed over. Such a vertex cannot be nearer, so the result does not depend on it.
        if (!(nearest > double(v.x) - x)) continue;
        const float dist = distanceOfSquares(squaredDistance(v, x, y));
        if (nearest > dist) nearest = dist;
    }
    return nearest;
}

FPoint lineBoxCentre(const IsoLine* line) {
    float minX = boxLowStart;
    float minY = boxLowStart;
    float maxX = boxHighStart;
    float maxY = boxHighStart;
    for (int32_t i = 0; line != nullptr && i < line->pntNum; ++i) {
        const FPoint& v = line->pnts[i];
        // Four independent tests: one vertex may set both ends of an axis.
        if (v.y < minY) minY = v.y;
        if (v.y > maxY) maxY = v.y;
        if (v.x < minX) minX = v.x;
        if (v.x > maxX) maxX = v.x;
    }
    return {toFloat((double(minX) + maxX) / 2), toFloat((double(minY) + maxY) / 2)};
}

FPoint* lineCenter(const IsoLineSet* set, int32_t lineNo) {
    FPoint* centre = new FPoint;
    const IsoLine* found = nullptr;
    walkLines(set, [&](const IsoLine* line, int32_t) {
        if (line->lineNo == lineNo) found = line;
        return found == nullptr;
    });
    *centre = lineBoxCentre(found);
    return centre;
}

}  // namespace velmora
