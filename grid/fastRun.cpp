// Marking and valuation by rows. Along a row the contours that enclose a point change only
// where a contour's inside interval begins or ends, so the enclosing list, the sort's last
// entry and the peak are worked out once per stretch between such places; what depends on
// the point alone (its distances) comes from the vertex index. Everything that decides a
// value is computed by the same arithmetic as the plain operations.
#include "grid/fastRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "contour/floatMath.h"
#include "grid/crossingRuns.h"
#include "grid/geometry.h"
#include "grid/gridRun.h"
#include "grid/gridVars.h"
#include "grid/innerNearest.h"
#include "grid/report.h"
#include "grid/valuation.h"
#include "grid/vertexIndex.h"

namespace velmora {

namespace {


using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::vector<const IsoLine*> linesOf(const IsoLineSet* set) {
    std::vector<const IsoLine*> lines;
    const IsoLine* line = set->head;
    for (int32_t k = 0; k < set->lineNum && line != nullptr; ++k, line = line->next) {
        lines.push_back(line);
    }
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

// What the enclosing list of a stretch of a row decides.
struct Enclosure {
    int32_t top;  // linetmp0
    float vout;   // its value, the sorted list's last
    float peak;   // the peak over it when no contour starts inside it
};

class RowValuer {
public:
    RowValuer(const std::vector<const IsoLine*>& lines, const CrossingRuns& runs)
        : lines_(lines),
          index_(lines),
          innerNearest_(lines, runs, index_),
          centres_(lines.size()),
          centreKnown_(lines.size(), false) {}

    Enclosure enclosure(const std::vector<int32_t>& members) {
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

    // The values of the points of pts, all under e.
    void values(const Enclosure& e, const PointRun& pts, float* out) {
        const size_t n = size_t(pts.count);
        inner_.resize(n);
        din_.resize(n);
        dout_.resize(n);
        innerNearest_.nearestInnerAlong(e.top, pts, inner_.data(), din_.data());
        index_.nearestAlong(e.top, pts, dout_.data());
        for (int32_t q = 0; q < pts.count; ++q) {
            out[q] = value(e, pts.x(q), pts.y(q), dout_[size_t(q)], inner_[size_t(q)],
                           din_[size_t(q)]);
        }
    }

private:
    float value(const Enclosure& e, float x, float y, float dout, int32_t k, float din) {
        // None within 9999 of the point, or none at all: the peak, as the plain valuation
        // falls back to.
        if (k >= 0) return lineInterp(e.vout, dout, lines_[size_t(k)]->lineVal, din);
        const FPoint& c = centre(e.top);
        const double dx = double(x) - c.x;
        const double dy = double(y) - c.y;
        const float sq = toFloat(dx * dx + dy * dy);
        const float dc = toFloat(std::sqrt(double(sq)));
        return lineInterp(e.vout, dout, e.peak, dc);
    }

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
    std::vector<float> values_;
    std::vector<int32_t> scratch_;
    std::vector<int32_t> inner_;
    std::vector<float> din_;
    std::vector<float> dout_;
};

struct Event {
    int32_t at;
    int32_t line;
    bool begins;
};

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

void markInsideByRows(const IsoLineSet* set) {
    if (set == nullptr || xNum < 1 || yNum < 1) return;
    const std::vector<const IsoLine*> lines = linesOf(set);
    const std::vector<float> xs = gridXs();
    const std::vector<float> ys = gridYs();
    const CrossingRuns runs(lines);
    RowSweep sweep(runs, xs, ys);
    std::vector<RowInterval> intervals;
    for (int32_t j = 0; j < yNum; ++j) {
        sweep.rowIntervals(j, intervals);
        for (const RowInterval& r : intervals) {
            for (int32_t i = r.begin; i < r.end; ++i) insideFlag[cellOf(i, j)] = insideMark;
        }
    }
}

void valueInsideByRows(const IsoLineSet* set, float* grid, PhaseTimes* times) {
    if (set == nullptr || xNum < 1 || yNum < 1) return;
    Clock::time_point t0 = Clock::now();
    const std::vector<const IsoLine*> lines = linesOf(set);
    const std::vector<float> xs = gridXs();
    const std::vector<float> ys = gridYs();
    const CrossingRuns runs(lines);
    RowSweep sweep(runs, xs, ys);
    RowValuer valuer(lines, runs);
    RowReport report(xs, yNum >= 4);

    std::vector<RowInterval> intervals;
    std::vector<Event> events;
    std::vector<int32_t> members;
    struct Valued {
        int32_t i;
        float value;
    };
    std::vector<Valued> row;
    std::vector<float> stretch;
    double valuation = 0, reporting = 0;
    for (int32_t j = 0; j < yNum; ++j) {
        const float y = ys[size_t(j)];
        sweep.rowIntervals(j, intervals);
        events.clear();
        for (const RowInterval& r : intervals) {
            events.push_back({r.begin, r.line, true});
            events.push_back({r.end, r.line, false});
        }
        std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.at != b.at ? a.at < b.at : (a.begins < b.begins);
        });
        members.clear();
        row.clear();
        for (size_t e = 0; e < events.size();) {
            const int32_t at = events[e].at;
            for (; e < events.size() && events[e].at == at; ++e) {
                const auto place = std::lower_bound(members.begin(), members.end(), events[e].line);
                if (events[e].begins) {
                    members.insert(place, events[e].line);
                } else {
                    members.erase(place);
                }
            }
            if (members.empty() || e == events.size()) continue;
            const int32_t end = events[e].at;
            const Enclosure enc = valuer.enclosure(members);
            stretch.resize(size_t(end - at));
            valuer.values(enc, PointRun{xs.data() + at, end - at, y, false}, stretch.data());
            for (int32_t i = at; i < end; ++i) {
                const float value = stretch[size_t(i - at)];
                grid[cellOf(i, j)] = value;
                row.push_back({i, value});
            }
        }
        if (times != nullptr) {
            const Clock::time_point t1 = Clock::now();
            valuation += std::chrono::duration<double>(t1 - t0).count();
            t0 = t1;
        }
        if (row.empty()) continue;
        report.startRow(y);
        for (const Valued& v : row) report.point(v.i, v.value);
        if (times != nullptr) {
            const Clock::time_point t1 = Clock::now();
            reporting += std::chrono::duration<double>(t1 - t0).count();
            t0 = t1;
        }
    }
    if (times != nullptr) {
        times->valuation += valuation + secondsSince(t0);
        times->report += reporting;
    }
}

}  // namespace velmora
