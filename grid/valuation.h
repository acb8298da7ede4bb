// The value of one enclosed grid point and the steps it rests on.
#pragma once

#include <cstdint>

#include "contour/isoLine.h"

namespace velmora {

// Lists every contour enclosing (x, y): its lineVal, nearest-vertex distance and lineNo,
// sorted ascending by value; encCount receives the length. The arrays need room for every
// enclosing contour. Without a set nothing is touched.
void findEncLines(const IsoLineSet* set, float x, float y, float* encVal, float* encDist,
                  int32_t* encNo, int32_t& encCount);

// Exchange sort of the first encCount entries, ascending by value, the three arrays moving
// together. Not stable.
void sortByValue(float* encVal, float* encDist, int32_t* encNo, const int32_t& encCount);

// lineDist[lineNo] = nearest-vertex distance from (x, y), for every contour of the set.
void lineDistAll(const IsoLineSet* set, float x, float y, float* lineDist);

// Among the other contours whose first vertex lies inside line, the one with the smallest
// lineDist entry below 9999, the first in list order on a tie; nullptr when none qualifies.
const IsoLine* nearestInnerLine(const IsoLineSet* set, const IsoLine* line, const float* lineDist);

// (v2 * d1 + v1 * d2) / (d1 + d2), rounded once; v1 when the distances add up to 0.
float lineInterp(float v1, float d1, float v2, float d2);

// The peak placed at the box centre of the highest enclosing contour (value vout) when no
// contour starts inside it; below is the next entry of the sorted list, read only when
// encCount is 2 or more.
float peakOver(float vout, float below, int32_t encCount);

// lineInterp of vout at dout with the peak at the point's distance from centre, the distance
// from its sum of squares as a vertex's is.
float peakBlend(float vout, float dout, float peak, const FPoint& centre, float x, float y);

// The value of the grid point (X, Y), which must lie inside at least one contour. The work
// arrays need room for every contour enclosing the point.
float pointValue(const IsoLineSet* set, float X, float Y, float* encVal, float* encDist,
                 int32_t* encNo, int32_t& encCount);

}  // namespace velmora
