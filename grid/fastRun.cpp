// Marking and valuation by grid lines. Along a row (or a column) the contours that enclose a
// point change only where a contour's inside interval begins or ends, so the enclosing list,
// the sort's last entry and the peak are worked out once per stretch between such places;
// what depends on the point alone (its distances) comes from the vertex indexes, tile by
// tile. Everything that decides a value is computed by the same arithmetic as the plain
// operations.
#include "grid/fastRun.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "contour/floatMath.h"
#include "grid/columnSweep.h"
#include "grid/crossingRuns.h"
#include "grid/geometry.h"
#include "grid/gridVars.h"
#include "grid/innerNearest.h"
#include "grid/report.h"
#include "grid/valuation.h"
#include "grid/vertexIndex.h"

namespace velmora {

namespace {

std::vector<const IsoLine*> linesOf(const IsoLineSet* set) {
    std::vector<const IsoLine*> lines;
    walkLines(set, [&](const IsoLine* line, int32_t) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

size_t cellOf(int32_t i, int32_t j) { return size_t(i) * size_t(yNum) + size_t(j); }

std::vector<float> gridXs() {
    std::vector<float> xs(static_cast<size_t>(xNum), 0.0f);
    for (int32_t i = 0; i < xNum; ++i) xs[size_t(i)] = gridX[cellOf(i, 0)];
    return xs;
}

std::vector<float> gridYs() { return std::vector<float>(gridY, gridY + yNum); }

bool monotonic(const std::vector<float>& v) {
    if (v.empty()) return true;
    const bool rising = v.front() <= v.back();
    for (size_t k = 1; k < v.size(); ++k) {
        if (rising ? !(v[k - 1] <= v[k]) : !(v[k - 1] >= v[k])) return false;
    }
    return true;
}

// What the enclosing list of a stretch decides.
struct Enclosure {
    int32_t top;  // linetmp0
    float vout;   // its value, the sorted list's last
    float peak;   // the peak over it when no contour starts inside it
    // The same bits: a NaN peak, or -0 against 0, is another enclosure.
    bool operator==(const Enclosure& o) const {
        return top == o.top && std::memcmp(&vout, &o.vout, sizeof vout) == 0 &&
               std::memcmp(&peak, &o.peak, sizeof peak) == 0;
    }
};

// The enclosure of a stretch from the contours inside which it lies.
class Enclosures {
public:
    explicit Enclosures(const std::vector<const IsoLine*>& lines) : lines_(lines) {}

    Enclosure of(const std::vector<int32_t>& members) {
        const int32_t count = static_cast<int32_t>(members.size());
        values_.resize(members.size());
        scratch_.resize(members.size());
        for (size_t q = 0; q < members.size(); ++q) {
            values_[q] = lines_[size_t(members[q])]->lineVal;
        }
        const SortTail tail = exchangeSortTail(values_.data(), count, scratch_.data());
        Enclosure e;
        e.top = members[size_t(tail.last)];
        e.vout = values_[size_t(tail.last)];
        const float below = count >= 2 ? values_[size_t(tail.beforeLast)] : 0.0f;
        e.peak = peakOver(e.vout, below, count);
        return e;
    }

private:
    const std::vector<const IsoLine*>& lines_;
    std::vector<float> values_;
    std::vector<int32_t> scratch_;
};

// The distances and the value of one point after another.
class PointValuer {
public:
    PointValuer(const std::vector<const IsoLine*>& lines, const CrossingRuns& runs)
        : lines_(lines),
          index_(lines),
          innerNearest_(lines, runs, index_),
          centres_(lines.size()),
          centreKnown_(lines.size(), false) {}

    // The value of the point (x, y) under e.
    float value(const Enclosure& e, float x, float y) {
        const float dout = index_.nearestNear(e.top, x, y);
        float din = 0.0f;
        const int32_t k = innerNearest_.nearestInnerNear(e.top, x, y, din);
        // None within 9999 of the point, or none at all: the peak, as the plain valuation
        // falls back to.
        if (k >= 0) return lineInterp(e.vout, dout, lines_[size_t(k)]->lineVal, din);
        return peakBlend(e.vout, dout, e.peak, centre(e.top), x, y);
    }

    // Points from here on lie within span of each other and step apart at least, and the
    // ones before are done with.
    void startTile(double span, double step) {
        index_.startNear(span, step);
        innerNearest_.startNear(span, step);
    }

private:
    const FPoint& centre(int32_t k) {
        if (!centreKnown_[size_t(k)]) {
            centres_[size_t(k)] = lineBoxCentre(lines_[size_t(k)]);
            centreKnown_[size_t(k)] = true;
        }
        return centres_[size_t(k)];
    }

    const std::vector<const IsoLine*>& lines_;
    VertexIndex index_;
    InnerNearest innerNearest_;
    std::vector<FPoint> centres_;
    std::vector<bool> centreKnown_;
};

struct Event {
    int32_t at;
    int32_t line;
    bool begins;
};

// The grid's rows, or its columns when those cost less: each contour's inside intervals
// along one grid line after another. A row meets every edge run that spans its y, a column
// every edge of the contours whose x range reaches it, so a tall narrow grid goes by columns.
class GridLines {
public:
    // runs must be those of lines.
    GridLines(const CrossingRuns& runs, const std::vector<const IsoLine*>& lines,
              const std::vector<float>& xs, const std::vector<float>& ys, Sweep sweep)
        : xs_(xs), ys_(ys) {
        if (sweep != Sweep::columns) rows_.emplace(runs, xs, ys);
        if (sweep != Sweep::rows) columns_.emplace(lines, xs, ys);
        // A run test costs two binary searches and a share of a sort, an edge test one.
        byColumns_ =
            sweep == Sweep::columns ||
            (sweep == Sweep::cheaper && columns_->cost() * std::log2(double(ys.size()) + 1) <
                                            rows_->cost() * (std::log2(double(xs.size()) + 1) + 8));
        if (byColumns_) {
            rows_.reset();
        } else {
            columns_.reset();
        }
    }

    // The sweep taken, rows or columns.
    Sweep taken() const { return byColumns_ ? Sweep::columns : Sweep::rows; }

    int32_t count() const { return static_cast<int32_t>(byColumns_ ? xs_.size() : ys_.size()); }
    // The intervals of grid line n, in indexes along it; lines must be asked for in order.
    void intervals(int32_t n, std::vector<RowInterval>& out) {
        if (byColumns_) {
            columns_->columnIntervals(n, out);
        } else {
            rows_->rowIntervals(n, out);
        }
    }
    size_t cell(int32_t n, int32_t along) const {
        return byColumns_ ? cellOf(n, along) : cellOf(along, n);
    }

private:
    const std::vector<float>& xs_;
    const std::vector<float>& ys_;
    std::optional<RowSweep> rows_;  // only the sweep taken is kept
    std::optional<ColumnSweep> columns_;
    bool byColumns_ = false;
};

// Where along one grid line the enclosing list stays the same: one stretch after another,
// each with the contours inside which it lies, ascending.
class Stretches {
public:
    void start(const std::vector<RowInterval>& intervals) {
        events_.clear();
        e_ = 0;
        members_.clear();
        for (const RowInterval& r : intervals) {
            events_.push_back({r.begin, r.line, true});
            events_.push_back({r.end, r.line, false});
        }
        std::sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
            return a.at != b.at ? a.at < b.at : (a.begins < b.begins);
        });
    }

    // The next stretch inside at least one contour: [begin, end) and its members. False
    // after the last.
    bool next(int32_t& begin, int32_t& end, const std::vector<int32_t>*& members) {
        while (e_ < events_.size()) {
            const int32_t at = events_[e_].at;
            for (; e_ < events_.size() && events_[e_].at == at; ++e_) {
                const auto place =
                    std::lower_bound(members_.begin(), members_.end(), events_[e_].line);
                if (events_[e_].begins) {
                    members_.insert(place, events_[e_].line);
                } else {
                    members_.erase(place);
                }
            }
            if (members_.empty() || e_ == events_.size()) continue;
            begin = at;
            end = events_[e_].at;
            members = &members_;
            return true;
        }
        return false;
    }

private:
    std::vector<Event> events_;
    size_t e_ = 0;
    std::vector<int32_t> members_;
};

// The greatest way between two points of the tile [i0, i1) by [j0, j1).
double tileSpan(const std::vector<float>& xs, const std::vector<float>& ys, int32_t i0, int32_t i1,
                int32_t j0, int32_t j1) {
    const double w = std::fabs(double(xs[size_t(i1 - 1)]) - xs[size_t(i0)]);
    const double h = std::fabs(double(ys[size_t(j1 - 1)]) - ys[size_t(j0)]);
    return std::sqrt(w * w + h * h);
}

// The least way between two grid points: the smaller step of an axis with two or more.
double gridStep(const std::vector<float>& xs, const std::vector<float>& ys) {
    double step = 0;
    for (const std::vector<float>* v : {&xs, &ys}) {
        if (v->size() < 2) continue;
        const double s = std::fabs(double((*v)[1]) - (*v)[0]);
        step = step == 0 ? s : std::min(step, s);
    }
    return step;
}

// The enclosure of a valued cell rides in its insideFlag until the cell is valued, as
// enclosedMark(index): below both marks, so that no cell can be taken for another.
int32_t enclosedMark(size_t index) { return -2 - static_cast<int32_t>(index); }
size_t enclosureOf(int32_t mark) { return size_t(-2 - int64_t(mark)); }

}  // namespace

SortTail exchangeSortTail(const float* values, int32_t count, int32_t* scratch) {
    float top = values[0];
    for (int32_t q = 1; q < count; ++q) {
        if (values[q] > top) top = values[q];
    }
    int32_t shared = 0;
    int32_t first = -1;
    for (int32_t q = 0; q < count; ++q) {
        if (values[q] == top) {
            ++shared;
            if (first < 0) first = q;
        }
    }
    if (shared == 1) {
        int32_t next = -1;
        for (int32_t q = 0; q < count; ++q) {
            if (q != first && (next < 0 || values[q] > values[next])) next = q;
        }
        return {first, next};
    }
    // Each pass leaves the smallest remaining value in front: an entry holding the top
    // value moves only when it stands in front, and then to the first place after it that
    // holds a lower value. The others never move it, so following the top entries suffices.
    for (int32_t q = 0; q < count; ++q) scratch[q] = values[q] == top ? q : -1;
    int32_t lower = 0;  // no place before it after the current one holds a lower value
    for (int32_t q = 0; q < count; ++q) {
        if (scratch[q] < 0) continue;
        if (lower <= q) lower = q + 1;
        while (lower < count && scratch[lower] >= 0) ++lower;
        if (lower >= count) break;
        scratch[lower] = scratch[q];
        scratch[q] = -1;
        ++lower;
    }
    return {scratch[count - 1], scratch[count - 2]};
}

bool rowMethodApplies(const IsoLineSet* set) {
    if (set == nullptr) return false;
    for (const IsoLine* line : linesOf(set)) {
        if (!std::isfinite(line->lineVal)) return false;
        for (int32_t i = 0; i < line->pntNum; ++i) {
            if (!std::isfinite(line->pnts[i].x) || !std::isfinite(line->pnts[i].y)) return false;
        }
    }
    if (xNum < 1 || yNum < 1) return true;
    return monotonic(gridXs()) && monotonic(gridYs());
}

Sweep markInsideFast(const IsoLineSet* set, Sweep sweep) {
    if (set == nullptr || xNum < 1 || yNum < 1) return Sweep::rows;
    const std::vector<const IsoLine*> lines = linesOf(set);
    const std::vector<float> xs = gridXs();
    const std::vector<float> ys = gridYs();
    const CrossingRuns runs(lines);
    GridLines grid(runs, lines, xs, ys, sweep);
    std::vector<RowInterval> intervals;
    for (int32_t n = 0; n < grid.count(); ++n) {
        grid.intervals(n, intervals);
        for (const RowInterval& r : intervals) {
            for (int32_t a = r.begin; a < r.end; ++a) insideFlag[grid.cell(n, a)] = insideMark;
        }
    }
    return grid.taken();
}

// Two passes. Along the grid lines, each stretch's enclosure. Then the values tile by tile:
// points close together in both directions share the collections of vertices near them.
void valueInsideFast(const IsoLineSet* set, float* grid, Sweep sweep) {
    if (set == nullptr || xNum < 1 || yNum < 1) return;
    const std::vector<const IsoLine*> lines = linesOf(set);
    const std::vector<float> xs = gridXs();
    const std::vector<float> ys = gridYs();
    const CrossingRuns runs(lines);
    std::vector<Enclosure> encs;
    {
        // The sweep is done with before the indexes are made: they never coexist.
        GridLines gridLines(runs, lines, xs, ys, sweep);
        Enclosures enclosures(lines);
        std::vector<int32_t> lastOfTop(lines.size(), -1);
        std::vector<RowInterval> intervals;
        Stretches stretches;
        for (int32_t n = 0; n < gridLines.count(); ++n) {
            gridLines.intervals(n, intervals);
            stretches.start(intervals);
            int32_t begin = 0, end = 0;
            const std::vector<int32_t>* members = nullptr;
            while (stretches.next(begin, end, members)) {
                // Stretches under one top mostly share their enclosure: kept once.
                const Enclosure e = enclosures.of(*members);
                int32_t& last = lastOfTop[size_t(e.top)];
                if (last < 0 || !(encs[size_t(last)] == e)) {
                    last = static_cast<int32_t>(encs.size());
                    encs.push_back(e);
                }
                const int32_t mark = enclosedMark(size_t(last));
                for (int32_t a = begin; a < end; ++a) insideFlag[gridLines.cell(n, a)] = mark;
            }
        }
    }
    PointValuer valuer(lines, runs);
    constexpr int32_t tileSize = 16;
    const double step = gridStep(xs, ys);
    for (int32_t i0 = 0; i0 < xNum; i0 += tileSize) {
        const int32_t i1 = std::min(xNum, i0 + tileSize);
        for (int32_t j0 = 0; j0 < yNum; j0 += tileSize) {
            const int32_t j1 = std::min(yNum, j0 + tileSize);
            valuer.startTile(tileSpan(xs, ys, i0, i1, j0, j1), step);
            for (int32_t i = i0; i < i1; ++i) {
                for (int32_t j = j0; j < j1; ++j) {
                    const size_t c = cellOf(i, j);
                    if (insideFlag[c] > outsideMark - 1) continue;
                    const Enclosure& e = encs[enclosureOf(insideFlag[c])];
                    grid[c] = valuer.value(e, xs[size_t(i)], ys[size_t(j)]);
                    insideFlag[c] = insideMark;
                }
            }
        }
    }
}

void reportInsideFast(const float* grid) {
    if (xNum < 1 || yNum < 1) return;
    const std::vector<float> xs = gridXs();
    RowReport report(xs, yNum >= 4);
    for (int32_t j = 0; j < yNum; ++j) {
        bool started = false;
        for (int32_t i = 0; i < xNum; ++i) {
            const size_t c = cellOf(i, j);
            if (insideFlag[c] != insideMark) continue;
            if (!started) {
                report.startRow(gridY[c]);
                started = true;
            }
            report.point(i, grid[c]);
        }
    }
}

}  // namespace velmora
