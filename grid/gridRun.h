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

// The plain path tests every contour at every point, as the operations are written; the fast
// path gives the same values and lines, and is the one rainmain takes. It goes along grid
// rows or columns, whichever costs less; the tests can fix the choice.
enum class RunPath { fast, fastByRows, fastByColumns, plain };

// Seconds spent in each phase of one run, added to what the fields hold.
struct PhaseTimes {
    double reading = 0;
    double densification = 0;
    double marking = 0;
    double valuation = 0;
    double report = 0;
};

// Grids the contour file at path into grid. Bad arguments and failed allocations are
// reported on standard error. Any other exception is left to the caller, and once the grid
// is laid out the final pass runs before it leaves. times, when given, receives the phases.
void gridRun(const char* path, float* grid, const GridArgs& args, RunPath runPath = RunPath::fast,
             PhaseTimes* times = nullptr);

}  // namespace velmora
