// For a fixed x the crossing test's second condition is monotone in y, so each edge counts
// on one run of consecutive rows, found by binary search with the test's own arithmetic; an
// edge with both ends at or left of the column counts on every row it spans. The count's
// parity along the column changes only at the ends of those runs.
#include "grid/columnSweep.h"

#include <algorithm>
#include <cmath>

namespace velmora {

ColumnSweep::ColumnSweep(const std::vector<const IsoLine*>& lines, const std::vector<float>& xs,
                         const std::vector<float>& ys)
    : lines_(lines), xs_(xs), yAsc_(ys), yRising_(ys.empty() || ys.front() <= ys.back()) {
    if (!yRising_) std::reverse(yAsc_.begin(), yAsc_.end());
    minX_.reserve(lines.size());
    maxX_.reserve(lines.size());
    for (const IsoLine* line : lines) {
        float lo = 0, hi = 0;
        for (int32_t v = 0; v < line->pntNum; ++v) {
            const float x = line->pnts[v].x;
            lo = v == 0 ? x : std::min(lo, x);
            hi = v == 0 ? x : std::max(hi, x);
        }
        minX_.push_back(lo);
        maxX_.push_back(hi);
    }
}

// Every vertex at or left of x: each edge counts on all its rows, and round a closed contour
// those cancel. Every vertex clearly right of x: no edge counts.
bool ColumnSweep::reaches(int32_t k, float x) const {
    if (lines_[size_t(k)]->pntNum < 2 || maxX_[size_t(k)] <= x) return false;
    return !clearlyLeftOf(x, minX_[size_t(k)], maxX_[size_t(k)]);
}

void ColumnSweep::countedRows(const FPoint& lo, const FPoint& hi, float x) {
    // Rows with lo.y < y <= hi.y.
    const auto a = std::upper_bound(yAsc_.begin(), yAsc_.end(), lo.y) - yAsc_.begin();
    const auto b = std::upper_bound(yAsc_.begin(), yAsc_.end(), hi.y) - yAsc_.begin();
    if (a >= b) return;
    const int32_t first = static_cast<int32_t>(a), end = static_cast<int32_t>(b);
    if (std::max(lo.x, hi.x) <= x) {
        toggles_.push_back(first);
        toggles_.push_back(end);
        return;
    }
    const CountedEdge e{lo, hi};
    const bool atFirst = meetsAtOrLeft(e, x, yAsc_[size_t(first)]);
    const bool atLast = meetsAtOrLeft(e, x, yAsc_[size_t(end - 1)]);
    if (atFirst == atLast) {
        if (atFirst) {
            toggles_.push_back(first);
            toggles_.push_back(end);
        }
        return;
    }
    // The first row whose answer differs from the first row's.
    int32_t l = first + 1, h = end - 1;
    while (l < h) {
        const int32_t mid = l + (h - l) / 2;
        if (meetsAtOrLeft(e, x, yAsc_[size_t(mid)]) == atFirst) {
            l = mid + 1;
        } else {
            h = mid;
        }
    }
    toggles_.push_back(atFirst ? first : l);
    toggles_.push_back(atFirst ? l : end);
}

void ColumnSweep::columnIntervals(int32_t i, std::vector<RowInterval>& out) {
    out.clear();
    const float x = xs_[size_t(i)];
    const int32_t rows = static_cast<int32_t>(yAsc_.size());
    for (size_t k = 0; k < lines_.size(); ++k) {
        const int32_t line = static_cast<int32_t>(k);
        if (!reaches(line, x)) continue;
        const int32_t n = lines_[k]->pntNum;
        const FPoint* p = lines_[k]->pnts;
        toggles_.clear();
        // The edges the crossing test takes: i - 1 to i, then n - 1 back to 0; horizontal
        // ones, the closing edge of a repeated vertex among them, never count.
        for (int32_t v = 0; v < n; ++v) {
            const FPoint& u = p[v];
            const FPoint& w = p[v + 1 < n ? v + 1 : 0];
            if (u.y == w.y) continue;
            if (u.y < w.y) {
                countedRows(u, w, x);
            } else {
                countedRows(w, u, x);
            }
        }
        std::sort(toggles_.begin(), toggles_.end());
        const size_t firstOut = out.size();
        bool inside = false;
        int32_t from = 0;
        for (size_t t = 0; t < toggles_.size();) {
            const int32_t at = toggles_[t];
            size_t same = t;
            while (same < toggles_.size() && toggles_[same] == at) ++same;
            if ((same - t) % 2 == 1) {
                inside = !inside;
                if (inside) {
                    from = at;
                } else if (from < at) {
                    out.push_back({line, from, at});
                }
            }
            t = same;
        }
        // Counted in ascending y; y indexes may run the other way.
        if (!yRising_) flipIntervals(out, firstOut, rows);
    }
}

double ColumnSweep::cost() const {
    std::vector<float> xAsc(xs_);
    std::sort(xAsc.begin(), xAsc.end());
    double total = 0;
    for (size_t k = 0; k < lines_.size(); ++k) {
        // Columns from just below the contour's x range to its top.
        const float from = clearlyLeftBelow(minX_[k], maxX_[k]);
        const auto a = std::lower_bound(xAsc.begin(), xAsc.end(), from) - xAsc.begin();
        const auto b = std::lower_bound(xAsc.begin(), xAsc.end(), maxX_[k]) - xAsc.begin();
        total += double(b - a) * double(lines_[k]->pntNum) + double(xAsc.size());
    }
    return total;
}

}  // namespace velmora
