// The order of a run: lay out the grid, read and densify the contours, mark, value,
// report, and turn every cell without a usable value into -1.
#include "grid/gridRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "contour/console.h"
#include "contour/floatMath.h"
#include "contour/messages.h"
#include "contour/numFormat.h"
#include "contour/readIsoData.h"
#include "grid/fastRun.h"
#include "grid/geometry.h"
#include "grid/gridVars.h"
#include "grid/report.h"
#include "grid/sentinels.h"
#include "grid/smoothLine.h"
#include "grid/valuation.h"

namespace velmora {

namespace {

// The enclosing lists have room for this many entries, or for every contour when there are
// more: a contour enters a point's list at most once, so no point can overflow them.
constexpr int32_t encRoom = 200;
constexpr int32_t newPointsPerSegment = 1;

using Clock = std::chrono::steady_clock;

// Adds the time since the last lap to one phase, when phases are timed.
class PhaseClock {
public:
    explicit PhaseClock(PhaseTimes* times) : times_(times), last_(Clock::now()) {}
    // The time is added, not stored, so the many laps of the point-by-point loop sum up per phase.
    // Each lap also restarts the interval, so consecutive laps share no time.
    void lap(double PhaseTimes::*phase) {
        if (times_ == nullptr) return;
        const Clock::time_point now = Clock::now();
        times_->*phase += std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }

private:
    PhaseTimes* times_;
    Clock::time_point last_;
};

// The process-wide grid arrays for the length of one run; released, and the variables
// cleared, on every way out.
class GridArrays {
public:
    // The three allocations finish before the body publishes any pointer: if one throws, the
    // process-wide variables are untouched and the arrays already made are freed. The contents
    // start uninitialised, so layOut must run before anything reads them.
    explicit GridArrays(size_t cells)
        : x_(new float[cells]), y_(new float[cells]), flag_(new int32_t[cells]) {
        gridX = x_.get();
        gridY = y_.get();
        insideFlag = flag_.get();
    }
    ~GridArrays() {
        gridX = nullptr;
        gridY = nullptr;
        insideFlag = nullptr;
    }
    GridArrays(const GridArrays&) = delete;
    GridArrays& operator=(const GridArrays&) = delete;

private:
    std::unique_ptr<float[]> x_;
    std::unique_ptr<float[]> y_;
    std::unique_ptr<int32_t[]> flag_;
};

void badGrid(const GridArgs& a) {
    std::string msg = badGridPrefix;
    msg += "x from ";
    msg += formatGeneral6(a.xmin) + " to " + formatGeneral6(a.xmax) + " step " +
           formatGeneral6(a.dx) + ", y from " + formatGeneral6(a.ymin) + " to " +
           formatGeneral6(a.ymax) + " step " + formatGeneral6(a.dy) + "\n";
    printError(msg);
}

void layOut(float* grid, const GridArgs& a) {
    for (int32_t i = 0; i < xNum; ++i) {
        for (int32_t j = 0; j < yNum; ++j) {
            // Cells of one x lie together: with yNum 3, the point i = 2, j = 1 is cell 2 * 3 + 1 =
            // 7. The caller's array uses the same layout.
            const size_t c =
                static_cast<size_t>(i) * static_cast<size_t>(yNum) + static_cast<size_t>(j);
            // Each coordinate is worked out from its index in double and rounded once, so no error
            // builds up from step to step.
            gridY[c] = toFloat(double(a.ymin) + double(j) * double(a.dy));
            gridX[c] = toFloat(double(a.xmin) + double(i) * double(a.dx));
            grid[c] = unsetCell;
            insideFlag[c] = outsideMark;
        }
    }
}

// Numbers the contours in list order and puts the densified polyline in place of each.
void numberAndDensify(IsoLineSet& set) {
    walkLines(&set, [](IsoLine* line, int32_t k) {
        line->lineNo = k;
        int32_t outNum = 0;
        FPoint* dense =
            smoothLine(line->pntNum, line->pnts, 0, line->pntNum - 1, newPointsPerSegment, &outNum);
        delete[] line->pnts;
        line->pnts = dense;
        line->pntNum = outNum;
        return true;
    });
}

void valueInsidePoints(const IsoLineSet& set, float* grid, PhaseClock& clock) {
    const size_t room = static_cast<size_t>(std::max(encRoom, set.lineNum));
    std::unique_ptr<float[]> encVal(new float[room]);
    std::unique_ptr<float[]> encDist(new float[room]);
    std::unique_ptr<int32_t[]> encNo(new int32_t[std::max<size_t>(1, size_t(set.lineNum))]);
    int32_t encCount = 0;
    // Rows run outside and columns inside, across the storage order, because this order is also
    // the order of the reported points.
    for (int32_t j = 0; j < yNum; ++j) {
        for (int32_t i = 0; i < xNum; ++i) {
            const size_t c =
                static_cast<size_t>(i) * static_cast<size_t>(yNum) + static_cast<size_t>(j);
            if (insideFlag[c] != insideMark) continue;
            const float value = pointValue(&set, gridX[c], gridY[c], encVal.get(), encDist.get(),
                                           encNo.get(), encCount);
            grid[c] = value;
            clock.lap(&PhaseTimes::valuation);
            reportPoint(gridX[c], gridY[c], value);
            clock.lap(&PhaseTimes::report);
        }
    }
}

// A value no caller can use ends as -1: above the limit, or not a number at all (inf times
// 0 in a blend gives NaN). The point lines keep the value computed.
void finalPass(float* grid, size_t cells) {
    for (size_t c = 0; c < cells; ++c) {
        if (!std::isfinite(grid[c]) || grid[c] > valueLimit) grid[c] = noValue;
    }
}

// Runs the final pass when it goes out of scope, so that every way out of a run after the
// layout, an exception included, leaves no cell unset.
class FinalPassOnExit {
public:
    FinalPassOnExit(float* grid, size_t cells) : grid_(grid), cells_(cells) {}
    ~FinalPassOnExit() { finalPass(grid_, cells_); }
    FinalPassOnExit(const FinalPassOnExit&) = delete;
    FinalPassOnExit& operator=(const FinalPassOnExit&) = delete;

private:
    float* grid_;
    size_t cells_;
};

// Reads, densifies, marks and values; memory that cannot be had ends the run with one line.
void readAndValue(const char* path, float* grid, RunPath runPath, PhaseTimes* times) {
    try {
        PhaseClock clock(times);
        std::unique_ptr<IsoLineSet, IsoLineSetDeleter> set(readIsoData(path));
        clock.lap(&PhaseTimes::reading);
        if (set == nullptr) return;
        numberAndDensify(*set);
        clock.lap(&PhaseTimes::densification);
        if (runPath != RunPath::plain && rowMethodApplies(set.get())) {
            const Sweep sweep = runPath == RunPath::fastByRows      ? Sweep::rows
                                : runPath == RunPath::fastByColumns ? Sweep::columns
                                                                    : Sweep::cheaper;
            const Sweep taken = markInsideFast(set.get(), sweep);
            clock.lap(&PhaseTimes::marking);
            valueInsideFast(set.get(), grid, taken);
            clock.lap(&PhaseTimes::valuation);
            reportInsideFast(grid);
            clock.lap(&PhaseTimes::report);
        } else {
            markInside(set.get());
            clock.lap(&PhaseTimes::marking);
            valueInsidePoints(*set, grid, clock);
        }
    } catch (const std::bad_alloc&) {
        printError(cannotAllocatePrefix, "memory for the contours\n");
    } catch (const std::length_error&) {  // a size no container can hold
        printError(cannotAllocatePrefix, "memory for the contours\n");
    }
}

}  // namespace

// Counts the points from lo to hi, both ends included: 0 to 10 by 2.5 gives 4 + 1 = 5. A part step
// is dropped, so 0 to 1 by 0.3 gives 4.33, hence 4 points. A negative step works when hi lies
// below lo.
bool axisCount(float lo, float hi, float step, int32_t& count) {
    if (step == 0.0f) return false;
    const double n = (double(hi) - double(lo)) / double(step) + 1.0;
    // Above -1 the count truncates to 0 or more; NaN fails here too.
    if (!(n > -1.0)) return false;
    return truncToInt(n, count);
}

void gridRun(const char* path, float* grid, const GridArgs& args, RunPath runPath,
             PhaseTimes* times) {
    int32_t nx = 0, ny = 0;
    if (!axisCount(args.xmin, args.xmax, args.dx, nx) ||
        !axisCount(args.ymin, args.ymax, args.dy, ny) ||
        int64_t(nx) * int64_t(ny) > int64_t(INT32_MAX)) {
        badGrid(args);
        return;
    }
    const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(ny);
    if (grid == nullptr && cells > 0) {
        printError(badGridPrefix, "the caller's array is null\n");
        return;
    }
    xNum = nx;
    yNum = ny;

    std::unique_ptr<GridArrays> arrays;
    try {
        arrays = std::make_unique<GridArrays>(cells);
    } catch (const std::bad_alloc&) {
        std::string msg = cannotAllocatePrefix;
        msg += "the grid of ";
        appendInt(msg, nx);
        msg += " by ";
        appendInt(msg, ny);
        msg += " points\n";
        printError(msg);
        return;
    }
    layOut(grid, args);
    const FinalPassOnExit finalPassOnExit(grid, cells);
    readAndValue(path, grid, runPath, times);
}

}  // namespace velmora
