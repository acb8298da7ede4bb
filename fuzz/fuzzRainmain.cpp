// Fuzz target: whole runs of rainmain. The first six bytes are the grid (xmin, xmax, ymin,
// ymax, dx, dy, one byte each), the rest is the contour file. The caller's array has
// exactly the cells the caller's own sizing gives, so a write past it is caught. Each grid
// is run again by the plain path, which must give the same cells and lines.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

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
    // A refused grid gets one guard cell, which must stay as it is.
    const size_t cells = valid ? static_cast<size_t>(nx * ny) : 1;
    std::unique_ptr<float[]> grid(new float[cells]);
    for (size_t c = 0; c < cells; ++c) grid[c] = guardCell;

    output->take();
    rainmain(file.path(), 0, grid.get(), a[0], a[1], a[2], a[3], a[4], a[5]);
    const std::string lines = output->take();

    require(
        velmora::gridX == nullptr && velmora::gridY == nullptr && velmora::insideFlag == nullptr,
        "grid arrays not released");
    if (!valid) {
        require(grid[0] == guardCell, "refused grid written");
        return 0;
    }
    require(velmora::xNum == nx && velmora::yNum == ny, "grid size differs from the caller's");
    for (size_t c = 0; c < cells; ++c) {
        require(grid[c] == -1.0f || (std::isfinite(grid[c]) && grid[c] <= 9999.0f),
                "cell neither -1 nor a finite value up to 9999 after the final pass");
    }

    std::unique_ptr<float[]> plain(new float[cells]);
    velmora::gridRun(file.path(), plain.get(),
                     velmora::GridArgs{a[0], a[1], a[2], a[3], a[4], a[5]},
                     velmora::RunPath::plain);
    require(std::memcmp(grid.get(), plain.get(), cells * sizeof(float)) == 0,
            "row path cells differ from the plain path's");
    require(output->take() == lines, "row path lines differ from the plain path's");
    return 0;
}
