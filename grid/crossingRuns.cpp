// Crossing counts by runs and rows. Every counted edge of a contour is found once per row,
// and the per-edge test is the crossing test's own, so the counts, and the answers, are those
// of testing every edge at every point.
#include "grid/crossingRuns.h"

#include <algorithm>

namespace velmora {

namespace {

int sign(float from, float to) { return to > from ? 1 : (to < from ? -1 : 0); }

}  // namespace

CrossingRuns::CrossingRuns(const std::vector<const IsoLine*>& lines) : lines_(lines) {
    firstRun_.reserve(lines.size() + 1);
    for (size_t k = 0; k < lines.size(); ++k) {
        firstRun_.push_back(static_cast<int32_t>(runs_.size()));
        const int32_t n = lines[k]->pntNum;
        const FPoint* p = lines[k]->pnts;
        // One vertex: only the closing edge, of no length. Two: one segment counted twice.
        if (n < 2) continue;
        // Edge e runs from vertex e to vertex e + 1, the last one back to vertex 0. When the
        // last vertex repeats the first, that closing edge is horizontal and never counts,
        // just as when the crossing test leaves it out.
        int32_t e = 0;
        while (e < n) {
            const int32_t start = e;
            int dir = 0;
            for (; e < n; ++e) {
                const int s = sign(p[e].y, p[(e + 1) % n].y);
                if (s == 0) continue;
                if (dir == 0) {
                    dir = s;
                } else if (s != dir) {
                    break;
                }
            }
            if (dir == 0) continue;  // horizontal only
            YRun run;
            run.line = static_cast<int32_t>(k);
            run.first = start;
            run.last = e;
            run.rising = dir > 0;
            const float y0 = p[start].y;
            const float y1 = p[e % n].y;
            run.ylo = run.rising ? y0 : y1;
            run.yhi = run.rising ? y1 : y0;
            runs_.push_back(run);
        }
    }
    firstRun_.push_back(static_cast<int32_t>(runs_.size()));
}

CountedEdge CrossingRuns::edgeAt(const YRun& run, float y) const {
    const IsoLine* line = lines_[static_cast<size_t>(run.line)];
    const int32_t n = line->pntNum;
    const FPoint* p = line->pnts;
    // The first vertex u after the start with y(u) >= y (rising) or y(u) < y (falling): the
    // edge into it is the one whose lower end lies below y and whose upper end does not.
    int32_t lo = run.first + 1;
    int32_t hi = run.last;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const float ym = p[mid % n].y;
        const bool past = run.rising ? (ym >= y) : (ym < y);
        if (past) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    const FPoint& a = p[(lo - 1) % n];
    const FPoint& b = p[lo % n];
    return run.rising ? CountedEdge{a, b} : CountedEdge{b, a};
}

bool CrossingRuns::contains(int32_t k, float x, float y) const {
    int32_t crossings = 0;
    for (int32_t r = firstRun_[static_cast<size_t>(k)]; r < firstRun_[static_cast<size_t>(k) + 1];
         ++r) {
        const YRun& run = runs_[static_cast<size_t>(r)];
        if (!(run.ylo < y && y <= run.yhi)) continue;
        if (meetsAtOrLeft(edgeAt(run, y), x, y)) ++crossings;
    }
    return crossings % 2 == 1;
}

RowSweep::RowSweep(const CrossingRuns& runs, const std::vector<float>& xs,
                   const std::vector<float>& ys)
    : runs_(runs), xAsc_(xs), xRising_(xs.empty() || xs.front() <= xs.back()), ys_(ys) {
    if (!xRising_) std::reverse(xAsc_.begin(), xAsc_.end());
    const bool yRising = ys.empty() || ys.front() <= ys.back();
    std::vector<float> yAsc(ys);
    if (!yRising) std::reverse(yAsc.begin(), yAsc.end());
    const int32_t rows = static_cast<int32_t>(ys.size());

    const std::vector<YRun>& all = runs.runs();
    firstRow_.resize(all.size());
    lastRow_.resize(all.size());
    for (size_t r = 0; r < all.size(); ++r) {
        // Rows, in ascending y, with ylo < y <= yhi.
        const int32_t a = static_cast<int32_t>(
            std::upper_bound(yAsc.begin(), yAsc.end(), all[r].ylo) - yAsc.begin());
        const int32_t b = static_cast<int32_t>(
            std::upper_bound(yAsc.begin(), yAsc.end(), all[r].yhi) - yAsc.begin());
        if (a >= b) {
            firstRow_[r] = rows;
            lastRow_[r] = -1;
            continue;
        }
        firstRow_[r] = yRising ? a : rows - b;
        lastRow_[r] = yRising ? b - 1 : rows - 1 - a;
        order_.push_back(static_cast<int32_t>(r));
    }
    std::sort(order_.begin(), order_.end(),
              [this](int32_t u, int32_t v) { return firstRow_[size_t(u)] < firstRow_[size_t(v)]; });
}

void flipIntervals(std::vector<RowInterval>& out, size_t from, int32_t count) {
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
    for (size_t q = from; q < out.size(); ++q) {
        const int32_t b = count - out[q].end;
        out[q].end = count - out[q].begin;
        out[q].begin = b;
    }
}

double RowSweep::cost() const {
    double total = double(ys_.size());
    for (const int32_t r : order_) total += double(lastRow_[size_t(r)] - firstRow_[size_t(r)] + 1);
    return total;
}

int32_t RowSweep::threshold(const CountedEdge& e, float y) const {
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(xAsc_.size());
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (meetsAtOrLeft(e, xAsc_[static_cast<size_t>(mid)], y)) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

void RowSweep::rowIntervals(int32_t j, std::vector<RowInterval>& out) {
    out.clear();
    while (nextRun_ < order_.size() && firstRow_[size_t(order_[nextRun_])] <= j) {
        active_.push_back(order_[nextRun_++]);
    }
    const float y = ys_[static_cast<size_t>(j)];
    hits_.clear();
    for (size_t a = 0; a < active_.size();) {
        const int32_t r = active_[a];
        if (lastRow_[size_t(r)] < j) {
            active_[a] = active_.back();
            active_.pop_back();
            continue;
        }
        const YRun& run = runs_.runs()[size_t(r)];
        hits_.push_back({run.line, threshold(runs_.edgeAt(run, y), y)});
        ++a;
    }
    std::sort(hits_.begin(), hits_.end(), [](const Hit& u, const Hit& v) {
        return u.line != v.line ? u.line < v.line : u.at < v.at;
    });
    const int32_t width = static_cast<int32_t>(xAsc_.size());
    for (size_t h = 0; h < hits_.size();) {
        const int32_t line = hits_[h].line;
        size_t end = h;
        while (end < hits_.size() && hits_[end].line == line) ++end;
        // Even-odd: inside from each odd-numbered crossing place to the next.
        const size_t firstOut = out.size();
        for (size_t t = h; t < end; t += 2) {
            const int32_t from = hits_[t].at;
            const int32_t to = t + 1 < end ? hits_[t + 1].at : width;
            if (from >= to) continue;
            if (out.size() > firstOut && out.back().end == from) {
                out.back().end = to;
            } else {
                out.push_back({line, from, to});
            }
        }
        // Places counted in ascending x; x indexes may run the other way.
        if (!xRising_) flipIntervals(out, firstOut, width);
        h = end;
    }
}

}  // namespace velmora
