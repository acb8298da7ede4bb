// An example host: loads the library at run time, finds rainmain by name and grids a
// contour file.
//   velmora_host LIBRARY CONTOURFILE XMIN XMAX YMIN YMAX DX DY
#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "velmora.h"

namespace {

using RainMain = void(VELMORA_CALL*)(const char*, int, float*, float, float, float, float, float,
                                     float);

RainMain loadRainMain(const char* library) {
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(library);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<RainMain>(reinterpret_cast<void*>(GetProcAddress(module, "rainmain")));
#else
    void* module = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<RainMain>(dlsym(module, "rainmain"));
#endif
}

// The library's own sizing rule: in double, then truncated toward zero.
long long pointCount(float lo, float hi, float step) {
    const double n = (double(hi) - double(lo)) / double(step) + 1.0;
    if (!(n > 0.0 && n < 2147483648.0)) return 0;
    return static_cast<long long>(n);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr, "usage: %s LIBRARY CONTOURFILE XMIN XMAX YMIN YMAX DX DY\n", argv[0]);
        return 2;
    }
    float a[6];
    for (int k = 0; k < 6; ++k) a[k] = std::strtof(argv[3 + k], nullptr);
    RainMain rainmainFn = loadRainMain(argv[1]);
    if (rainmainFn == nullptr) {
        std::fprintf(stderr, "cannot load rainmain from %s\n", argv[1]);
        return 1;
    }
    const long long cells = pointCount(a[0], a[1], a[4]) * pointCount(a[2], a[3], a[5]);
    std::vector<float> grid(static_cast<size_t>(cells > 0 ? cells : 1), 0.0f);
    rainmainFn(argv[2], 0, grid.data(), a[0], a[1], a[2], a[3], a[4], a[5]);
    long long valued = 0;
    for (long long c = 0; c < cells; ++c) {
        if (grid[static_cast<size_t>(c)] != -1.0f) ++valued;
    }
    std::fprintf(stderr, "%lld of %lld cells received a value\n", valued, cells);
    return 0;
}
