// Point-in-contour crossing test, the marking of grid points inside contours, the nesting
// test, nearest-vertex distances and the bounding-box centre.
#pragma once

#include <cstdint>

#include "contour/isoLine.h"

namespace velmora {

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
