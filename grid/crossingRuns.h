// The crossing test by runs: each contour's edges split into runs along which y never turns
// back, so that a horizontal line meets a run in at most one counted edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "contour/isoLine.h"
#include "grid/geometry.h"

namespace velmora {

struct YRun {
    int32_t line;    // list position of the contour
    int32_t first;   // first vertex
    int32_t last;    // last vertex, counted on past the end: vertex last % pntNum
    bool rising;     // y never decreases from first to last
    float ylo, yhi;  // the line at y meets the run exactly when ylo < y <= yhi
};

// An edge with its lower end first; only edges with lo.y < hi.y are ever counted.
struct CountedEdge {
    FPoint lo, hi;
};

// The crossing test's own second condition for the edge.
inline bool meetsAtOrLeft(const CountedEdge& e, float x, float y) {
    return meetsAtOrLeft(e.lo, e.hi, x, y);
}

class CrossingRuns {
public:
    // lines[k] is the contour at list position k; the contours must outlive this.
    explicit CrossingRuns(const std::vector<const IsoLine*>& lines);

    const std::vector<YRun>& runs() const { return runs_; }
    int32_t lineCount() const { return static_cast<int32_t>(lines_.size()); }

    // The one edge of the run that the line at y counts; y must lie in (ylo, yhi].
    CountedEdge edgeAt(const YRun& run, float y) const;

    // The same answer as ptInLine(x, y, lines[k]).
    bool contains(int32_t k, float x, float y) const;

private:
    std::vector<const IsoLine*> lines_;
    std::vector<YRun> runs_;
    std::vector<int32_t> firstRun_;  // runs of contour k: [firstRun_[k], firstRun_[k + 1])
};

// A stretch of one grid row inside one contour: x indexes [begin, end).
struct RowInterval {
    int32_t line;
    int32_t begin, end;
};

// Intervals out[from..] counted along ascending coordinates turned into intervals of indexes
// that run the other way, count of them.
void flipIntervals(std::vector<RowInterval>& out, size_t from, int32_t count);

// The inside intervals of every contour, row after row. xs[i] and ys[j] are the grid's x and
// y; each must be monotonic, as the grid layout makes them.
class RowSweep {
public:
    RowSweep(const CrossingRuns& runs, const std::vector<float>& xs, const std::vector<float>& ys);

    // Rows must be asked for in the order 0, 1, 2 ...; the intervals of one contour are
    // disjoint and not adjacent, and come sorted by contour, then by x index.
    void rowIntervals(int32_t j, std::vector<RowInterval>& out);

    // About how many run tests sweeping every row takes.
    double cost() const;

private:
    // First place in ascending x at which the edge counts for the row at y.
    int32_t threshold(const CountedEdge& e, float y) const;

    const CrossingRuns& runs_;
    std::vector<float> xAsc_;  // xs in ascending order
    bool xRising_;
    const std::vector<float>& ys_;
    std::vector<int32_t> order_;  // runs by their first row
    std::vector<int32_t> firstRow_, lastRow_;
    size_t nextRun_ = 0;
    std::vector<int32_t> active_;
    struct Hit {
        int32_t line;
        int32_t at;
    };
    std::vector<Hit> hits_;
};

}  // namespace velmora
