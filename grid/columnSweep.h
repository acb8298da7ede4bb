// The crossing test down grid columns, for grids taller than they are wide: a column meets
// only the contours whose x range reaches it, however many rows it has.
#pragma once

#include <cstdint>
#include <vector>

#include "contour/isoLine.h"
#include "grid/crossingRuns.h"

namespace velmora {

class ColumnSweep {
public:
    // xs[i] and ys[j] are the grid's x and y, each monotonic; lines[k] is the contour at list
    // position k. All must outlive this.
    ColumnSweep(const std::vector<const IsoLine*>& lines, const std::vector<float>& xs,
                const std::vector<float>& ys);

    // The inside intervals of column i, as RowSweep gives those of a row but in y indexes:
    // RowInterval::begin and end are y indexes. Columns may be asked for in any order.
    void columnIntervals(int32_t i, std::vector<RowInterval>& out);

    // About how many edge tests sweeping every column takes.
    double cost() const;

private:
    // Whether contour k can hold a point of the column at x: not when every vertex lies at
    // or left of x, nor when every vertex lies clearly right of it.
    bool reaches(int32_t k, float x) const;
    // Rows, as indexes into yAsc_, in which the edge from lo to hi counts at x.
    void countedRows(const FPoint& lo, const FPoint& hi, float x);

    const std::vector<const IsoLine*>& lines_;
    const std::vector<float>& xs_;
    std::vector<float> yAsc_;  // ys in ascending order
    bool yRising_;
    std::vector<float> minX_, maxX_;
    std::vector<int32_t> toggles_;  // places in yAsc_ where the count changes by one
};

}  // namespace velmora
