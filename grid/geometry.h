// Point-in-contour crossing test, the marking of grid points inside contours, the nesting
// test, nearest-vertex distances and the bounding-box centre.
#pragma once

#include <cmath>
#include <cstdint>

#include "contour/floatMath.h"
#include "contour/isoLine.h"

namespace velmora {

// The crossing test's second condition for an edge whose lower end is lo (lo.y < hi.y): it
// meets the line through (x, y) at an x no greater than x. The differences and products are
// taken in double and compared unrounded to float. Never true then false as x grows, nor,
// for a fixed x, along y other than once: each side rounds monotonically.
inline bool meetsAtOrLeft(const FPoint& lo, const FPoint& hi, float x, float y) {
    const double lhs = (double(x) - lo.x) * (double(hi.y) - lo.y);
    const double rhs = (double(hi.x) - lo.x) * (double(y) - lo.y);
    return lhs >= rhs;
}

// True when x lies so far left of a contour whose vertices' x run from minX to maxX that no
// edge of it meets the line through x at or left of x, however the crossing test's
// differences and products round: the gap dwarfs every rounding of them.
inline bool clearlyLeftOf(double x, double minX, double maxX) {
    return x < minX - (std::fabs(minX) + std::fabs(maxX) + std::fabs(x)) * 0x1p-20;
}

// An x at or below which every x is clearlyLeftOf the contour, for searches by range.
inline float clearlyLeftBelow(float minX, float maxX) {
    const double below = minX - (std::fabs(double(minX)) + std::fabs(double(maxX))) * 0x1p-18;
    float f = toFloat(below);
    if (double(f) > below) f = std::nextafter(f, -3.4e38f);
    return f;
}

// The sum of squares from (x, y) to v, in double, before it is rounded.
inline double squaredDistance(const FPoint& v, float x, float y) {
    const double dx = double(v.x) - x;
    const double dy = double(v.y) - y;
    return dx * dx + dy * dy;
}

// A distance from its sum of squares: the sum rounded to float, its root taken in double
// and rounded to float. Never decreasing in s.
inline float distanceOfSquares(double s) { return toFloat(std::sqrt(double(toFloat(s)))); }

// True exactly when the even-odd crossing test finds (x, y) inside the closed contour.
bool ptInLine(float x, float y, const IsoLine* line);

// Writes the inside mark into insideFlag for every grid cell whose point lies inside at least
// one contour of the set; other cells are not written.
void markInside(const IsoLineSet* set);

// True exactly when the first vertex of some other contour (told apart by lineNo) lies
// inside line.
bool hasInnerLine(const IsoLineSet* set, const IsoLine* line);

// Distance from (x, y) to the nearest vertex of line, never more than 9999; 9999 for a
// contour without vertices.
float nearestVertexDist(const IsoLine* line, float x, float y);

// Centre of the bounding box of line, the box starting as [9999, 0] on each axis; of that
// start box alone for no line.
FPoint lineBoxCentre(const IsoLine* line);

// Centre of the bounding box of the contour numbered lineNo, the box starting as
// [9999, 0] on each axis. Made with new; the caller deletes it.
FPoint* lineCenter(const IsoLineSet* set, int32_t lineNo);

}  // namespace velmora
