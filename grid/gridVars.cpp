/*
 * Holds the shared grid's storage, with zero counts and null arrays at start.
 */
#include "grid/gridVars.h"

namespace velmora {

int32_t xNum = 0;
int32_t yNum = 0;
float* gridX = nullptr;
float* gridY = nullptr;
int32_t* insideFlag = nullptr;

}  // namespace velmora
