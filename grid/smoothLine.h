// Cubic Hermite densification of a stretch of a polyline.
#pragma once

#include <cstdint>

#include "contour/isoLine.h"

namespace velmora {

// Puts insNum points between every two consecutive vertices of inPnts[startNo..endNo], taken
// from a cubic whose parameter is the length along the chord. The vertices pass through
// unchanged. Arguments that cannot be densified (fewer than three vertices, an empty or
// out-of-range stretch, insNum below 1) give a copy of the stretch, clamped to the polyline.
// The result is new[]; *outNum receives its count. inPnts is only read.
FPoint* smoothLine(int32_t inNum, const FPoint* inPnts, int32_t startNo, int32_t endNo,
                   int32_t insNum, int32_t* outNum);

}  // namespace velmora
