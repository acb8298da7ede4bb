// The gridding run's marking, valuation and report by grid lines: the same marks, values and
// point lines as markInside and pointValue at every cell, found without testing every
// contour at every point.
#pragma once

#include <cstdint>

#include "contour/isoLine.h"

namespace velmora {

// Which entries of values[0..count) the exchange sort of sortByValue leaves last and next
// to last, as positions in the given order. The last is exact; the one before it is exact
// when the highest value is shared, and otherwise an entry of the same value. count >= 1;
// beforeLast is -1 when count is 1. scratch needs count entries.
struct SortTail {
    int32_t last;
    int32_t beforeLast;
};
SortTail exchangeSortTail(const float* values, int32_t count, int32_t* scratch);

// False when the set holds what the row method does not cover (a value or coordinate that
// is not finite, or a grid whose x or y are not monotonic); the plain operations then run.
bool rowMethodApplies(const IsoLineSet* set);

// Along which grid lines the fast path goes.
enum class Sweep { cheaper, rows, columns };

// markInside; returns the sweep it took, rows or columns.
Sweep markInsideFast(const IsoLineSet* set, Sweep sweep);

// For every marked cell the value pointValue gives, stored in grid; sweep as marking took.
void valueInsideFast(const IsoLineSet* set, float* grid, Sweep sweep);

// The line of every marked cell in the run's order, y outer and x inner, with the value
// grid holds for it.
void reportInsideFast(const float* grid);

}  // namespace velmora
