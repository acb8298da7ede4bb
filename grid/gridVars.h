// The process-wide grid: every call of rainmain lays it out afresh. Cell i * yNum + j holds
// the point of x index i and y index j (y varies fastest).
#pragma once

#include <cstdint>

namespace velmora {

extern int32_t xNum;
extern int32_t yNum;
extern float* gridX;
extern float* gridY;
extern int32_t* insideFlag;  // -1: outside every contour, 0: inside at least one

constexpr int32_t outsideMark = -1;
constexpr int32_t insideMark = 0;

}  // namespace velmora
