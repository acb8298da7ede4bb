// Fuzz target: whole runs of rainmain. The first six bytes are the grid (xmin, xmax, ymin,
// ymax, dx, dy, one byte each), the rest is the contour file. The caller's array has
// exactly the cells the caller's own sizing gives, so a write past it is caught. Each grid
// is run again by the plain path, which must give the same cells and lines. Then one of its
// columns and one of its rows are gridded on their own by both paths: a value depends on the
// point alone, so the cells are the whole grid's, whatever the grid's shape.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "contour/floatMath.h"
#include "fuzz/fuzzSupport.h"
#include "grid/gridRun.h"
#include "grid/gridVars.h"
#include "velmora.h"

using fuzz_support::require;

namespace {

constexpr size_t gridBytes = 6;
// Larger grids only slow the search down; they reach no other code.
constexpr int64_t maxCells = 1024;
constexpr float guardCell = 12345.0f;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();

// Bytes from 0xE0 up: values at and past every edge the entry checks.
constexpr float specialArgs[32] = {
    qnan,    -qnan,    inf,     -inf,     -0.0f,       0.0f,     FLT_MAX,  -FLT_MAX,
    FLT_MIN, 1e-45f,   1e-7f,   0.1f,     0.3f,        1.0f / 3, 0.001f,   0.5f,
    9999.0f, 10000.0f, 9998.5f, -9999.0f, 65535.0f,    65536.0f, 46341.0f, 2147483520.0f,
    3e9f,    -3e9f,    1e30f,   -1e30f,   16777216.0f, 1e6f,     2.5f,     100.0f,
};

// Below 0xE0 a byte is a quarter step from -16 to 39.75: '@' is 0, 'D' is 1, 'h' is 10.
float gridArg(uint8_t b) {
    if (b >= 0xE0) return specialArgs[b - 0xE0];
    return static_cast<float>(int(b) - 64) * 0.25f;
}

// The caller's sizing of one axis, written apart from the library's: false when the grid
// is one the entry must refuse.
bool callerCount(float lo, float hi, float step, int64_t& count) {
    if (step == 0.0f) return false;
    const double n = (double(hi) - double(lo)) / double(step) + 1.0;
    if (!(n > -1.0 && n < 2147483648.0)) return false;
    count = static_cast<int64_t>(n);
    return true;
}

fuzz_support::OutputCapture* output = nullptr;

// Runs the valid grid a of nx by ny points by the fast path (through rainmain), by rows, by
// columns and by the plain path: all must give the same cells and lines. rainmain's cells are
// left in grid.
void runBothPaths(const char* path, const float* a, int64_t nx, int64_t ny, float* grid) {
    const size_t cells = static_cast<size_t>(nx * ny);
    for (size_t c = 0; c < cells; ++c) grid[c] = guardCell;
    output->take();
    rainmain(path, 0, grid, a[0], a[1], a[2], a[3], a[4], a[5]);
    const std::string lines = output->take();
    require(
        velmora::gridX == nullptr && velmora::gridY == nullptr && velmora::insideFlag == nullptr,
        "grid arrays not released");
    require(velmora::xNum == nx && velmora::yNum == ny, "grid size differs from the caller's");
    for (size_t c = 0; c < cells; ++c) {
        require(grid[c] == -1.0f || (std::isfinite(grid[c]) && grid[c] <= 9999.0f),
                "cell neither -1 nor a finite value up to 9999 after the final pass");
    }
    const velmora::GridArgs args{a[0], a[1], a[2], a[3], a[4], a[5]};
    std::unique_ptr<float[]> other(new float[cells]);
    velmora::gridRun(path, other.get(), args, velmora::RunPath::plain);
    require(std::memcmp(grid, other.get(), cells * sizeof(float)) == 0,
            "fast path cells differ from the plain path's");
    require(output->take() == lines, "fast path lines differ from the plain path's");
    // The sweep rainmain did not choose, whichever it was.
    for (const velmora::RunPath p :
         {velmora::RunPath::fastByRows, velmora::RunPath::fastByColumns}) {
        velmora::gridRun(path, other.get(), args, p);
        require(std::memcmp(grid, other.get(), cells * sizeof(float)) == 0,
                "cells by rows or by columns differ from the plain path's");
        require(output->take() == lines,
                "lines by rows or by columns differ from the plain path's");
    }
}

// Column or row number `at` of the grid a (nx by ny points) on its own, at the coordinate the
// layout gives it: its cells must be those of whole, the whole grid's cells.
void checkOneLine(const char* path, const float* a, bool column, int64_t at, int64_t nx, int64_t ny,
                  const float* whole) {
    float t[gridBytes];
    std::memcpy(t, a, sizeof t);
    const size_t lo = column ? 0 : 2;
    const float step = column ? a[4] : a[5];
    t[lo] = velmora::toFloat(double(a[lo]) + double(at) * double(step));
    t[lo + 1] = t[lo];
    const int64_t cells = column ? ny : nx;
    int64_t tx = 0, ty = 0;
    // A place at infinity makes no grid.
    if (!callerCount(t[0], t[1], t[4], tx) || !callerCount(t[2], t[3], t[5], ty) ||
        tx * ty != cells) {
        return;
    }
    std::unique_ptr<float[]> line(new float[static_cast<size_t>(cells)]);
    runBothPaths(path, t, tx, ty, line.get());
    for (int64_t k = 0; k < cells; ++k) {
        const int64_t c = column ? at * ny + k : k * ny + at;
        require(std::memcmp(&line[static_cast<size_t>(k)], &whole[c], sizeof(float)) == 0,
                "a column or row on its own differs from the whole grid's");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    output = new fuzz_support::OutputCapture;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < gridBytes) return -1;
    float a[gridBytes];
    for (size_t k = 0; k < gridBytes; ++k) a[k] = gridArg(data[k]);
    int64_t nx = 0, ny = 0;
    const bool valid = callerCount(a[0], a[1], a[4], nx) && callerCount(a[2], a[3], a[5], ny) &&
                       nx * ny <= INT32_MAX;
    if (valid && nx * ny > maxCells) return -1;

    static const fuzz_support::ScratchFile file;
    file.write(data + gridBytes, size - gridBytes);
    if (!valid) {
        // A refused grid gets one guard cell, which must stay as it is.
        std::unique_ptr<float[]> guard(new float[1]);
        guard[0] = guardCell;
        rainmain(file.path(), 0, guard.get(), a[0], a[1], a[2], a[3], a[4], a[5]);
        output->take();
        require(velmora::gridX == nullptr && velmora::gridY == nullptr &&
                    velmora::insideFlag == nullptr,
                "grid arrays not released");
        require(guard[0] == guardCell, "refused grid written");
        return 0;
    }
    std::unique_ptr<float[]> grid(new float[static_cast<size_t>(nx * ny)]);
    runBothPaths(file.path(), a, nx, ny, grid.get());
    if (nx * ny == 0) return 0;
    // Which column and row: FNV-1a of the grid bytes, so that grids whose bytes pair up, such
    // as 0 to 10 on both axes, still get lines other than the first.
    uint32_t pick = 2166136261u;
    for (size_t k = 0; k < gridBytes; ++k) pick = (pick ^ data[k]) * 16777619u;
    if (nx > 1) {
        checkOneLine(file.path(), a, true, int64_t(pick % uint32_t(nx)), nx, ny, grid.get());
    }
    if (ny > 1) {
        checkOneLine(file.path(), a, false, int64_t((pick >> 16) % uint32_t(ny)), nx, ny,
                     grid.get());
    }
    return 0;
}
