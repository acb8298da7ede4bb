// The value of one enclosed grid point: the highest-valued enclosing contour blended by
// distance with the nearest contour starting inside it, or with a peak at its box centre.
#include "grid/valuation.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "contour/floatMath.h"
#include "grid/geometry.h"
#include "grid/sentinels.h"

namespace velmora {

namespace {

constexpr float flatPeak = 3.5f;       // peak over a lone contour of value 0
constexpr double lonePeakRise = 0.3;   // peak over a lone contour: value plus this share
constexpr double stepPeakRise = 0.67;  // peak over nested contours: value plus this many steps

const IsoLine* lineByNo(const IsoLineSet* set, int32_t lineNo) {
    const IsoLine* found = nullptr;
    walkLines(set, [&](const IsoLine* line, int32_t) {
        if (line->lineNo == lineNo) found = line;
        return found == nullptr;
    });
    return found;
}

}  // namespace

float peakOver(float vout, float below, int32_t encCount) {
    if (encCount == 1) {
        if (vout == 0.0f) return flatPeak;
        return toFloat(double(vout) + double(vout) * lonePeakRise);
    }
    const float rise = toFloat(double(vout) - below);
    return toFloat(double(vout) + double(rise) * stepPeakRise);
}

void findEncLines(const IsoLineSet* set, float x, float y, float* encVal, float* encDist,
                  int32_t* encNo, int32_t& encCount) {
    if (set == nullptr) return;
    int32_t count = 0;
    walkLines(set, [&](const IsoLine* line, int32_t) {
        if (!ptInLine(x, y, line)) return true;
        encVal[count] = line->lineVal;
        encNo[count] = line->lineNo;
        encDist[count] = nearestVertexDist(line, x, y);
        ++count;
        return true;
    });
    encCount = count;
    sortByValue(encVal, encDist, encNo, encCount);
}

void sortByValue(float* encVal, float* encDist, int32_t* encNo, const int32_t& encCount) {
    for (int32_t i = 0; i < encCount; ++i) {
        for (int32_t j = i; j < encCount; ++j) {
            if (encVal[i] > encVal[j]) {
                std::swap(encVal[i], encVal[j]);
                std::swap(encDist[i], encDist[j]);
                std::swap(encNo[i], encNo[j]);
            }
        }
    }
}

void lineDistAll(const IsoLineSet* set, float x, float y, float* lineDist) {
    walkLines(set, [&](const IsoLine* line, int32_t) {
        lineDist[line->lineNo] = nearestVertexDist(line, x, y);
        return true;
    });
}

const IsoLine* nearestInnerLine(const IsoLineSet* set, const IsoLine* line, const float* lineDist) {
    float nearest = distanceCap;
    const IsoLine* reline = nullptr;
    walkLines(set, [&](const IsoLine* other, int32_t) {
        if (other->lineNo == line->lineNo) return true;
        if (other->pntNum < 1) return true;
        if (!ptInLine(other->pnts[0].x, other->pnts[0].y, line)) return true;
        // Strict: the first in list order wins a tie, and 9999 is never chosen.
        if (lineDist[other->lineNo] < nearest) {
            nearest = lineDist[other->lineNo];
            reline = other;
        }
        return true;
    });
    return reline;
}

float lineInterp(float v1, float d1, float v2, float d2) {
    const double sumDist = double(d1) + d2;
    // Both distances 0: the point is where both values sit; keep the first (enclosing) one.
    if (sumDist == 0) return v1;
    return toFloat((double(v2) * d1 + double(v1) * d2) / sumDist);
}

float peakBlend(float vout, float dout, float peak, const FPoint& centre, float x, float y) {
    return lineInterp(vout, dout, peak, distanceOfSquares(squaredDistance(centre, x, y)));
}

float pointValue(const IsoLineSet* set, float X, float Y, float* encVal, float* encDist,
                 int32_t* encNo, int32_t& encCount) {
    if (set == nullptr) return unsetCell;
    findEncLines(set, X, Y, encVal, encDist, encNo, encCount);
    // Only a point that no contour encloses gets here without an entry; it stays unset.
    if (encCount < 1) return unsetCell;
    const int32_t last = encCount - 1;
    const IsoLine* linetmp0 = lineByNo(set, encNo[last]);
    if (linetmp0 == nullptr) return unsetCell;
    const float vout = encVal[last];
    const float dout = encDist[last];

    if (hasInnerLine(set, linetmp0)) {
        std::vector<float> lineDist(static_cast<size_t>(set->lineNum));
        lineDistAll(set, X, Y, lineDist.data());
        const IsoLine* inner = nearestInnerLine(set, linetmp0, lineDist.data());
        // No inner contour within 9999 of the point: fall through to the peak.
        if (inner != nullptr) {
            return lineInterp(vout, dout, inner->lineVal,
                              lineDist[static_cast<size_t>(inner->lineNo)]);
        }
    }

    const std::unique_ptr<FPoint> centre(lineCenter(set, encNo[last]));
    return peakBlend(vout, dout,
                     peakOver(encVal[last], encCount > 1 ? encVal[last - 1] : 0.0f, encCount),
                     *centre, X, Y);
}

}  // namespace velmora
