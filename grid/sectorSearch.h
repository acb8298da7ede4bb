// Nearest contour vertex within an angular sector around a point. Angles are float radians
// from +x toward +y, in [0, 2pi]; a direction just below +x can come out as 6.2831855.
#pragma once

#include <cstdint>

#include "contour/isoLine.h"

namespace velmora {

// Distance and direction angle from (x0, y0) to (x1, y1); both x first, then both y.
// Exact axis directions give 0, 3.1415927, 1.5707964 and 4.712389; two coincident points
// give the distance 0 and the angle 0.
void distDir(float x0, float x1, float y0, float y1, float* outDist, float* outDir);

// Nearest vertex of the contour whose lineNo is targetNo, among those whose direction from
// (px, py) lies in sector `sector` of secNum sectors centred on sector * 360 / secNum
// degrees (lower bound included, upper excluded; sector 0 wraps around angle 0).
// The five floats start at 999999 and stay there when nothing is found; nearNo (list
// position of the holding contour) is written only on a hit. A vertex must be strictly
// nearer than the best so far, read from *nearDist, so the first of equals wins. The
// contour at list position skipNo is passed over. A negative sector or secNum below 1
// finds nothing.
void searchSector(const IsoLineSet* lineSet, float px, float py, int32_t sector, float* nearVal,
                  float* nearDist, float* nearDir, float* nearX, float* nearY, int32_t* nearNo,
                  int32_t skipNo, int32_t secNum, int32_t targetNo);

// As searchSector over every contour of the set, with sectors that start at their nominal
// direction: sector s covers [s * w, (s + 1) * w) degrees, w = 360 / secNum. The angle
// 6.2831855 lies in no sector. secNum below 1 finds nothing.
void searchSector2(const IsoLineSet* lineSet, float px, float py, int32_t sector, float* nearVal,
                   float* nearDist, float* nearDir, float* nearX, float* nearY, int32_t* nearNo,
                   int32_t skipNo, int32_t secNum);

}  // namespace velmora
