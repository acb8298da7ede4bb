// One gridding run: what rainmain does between its arguments and its return.
#pragma once

#include <cstdint>

namespace velmora {

struct GridArgs {
    float xmin, xmax, ymin, ymax, dx, dy;
};

// Points along one axis: (max - min) / step + 1 in double, truncated toward zero. False
// when the step is 0 or the count is not a number, is -1 or less, or exceeds int32_t.
bool axisCount(float lo, float hi, float step, int32_t& count);

// Grids the contour file at path into grid. Bad arguments and failures are reported on
// standard error; nothing is thrown.
void gridRun(const char* path, float* grid, const GridArgs& args);

}  // namespace velmora
