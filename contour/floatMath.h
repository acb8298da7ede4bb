// The float model every number in the library relies on, and the only places where a
// double becomes a float or an integer.
#pragma once

#include <cfloat>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559, "IEEE single precision required");
static_assert(std::numeric_limits<double>::is_iec559, "IEEE double precision required");
// x87 keeps intermediates wide and rounds twice on store; SSE2 math is required.
static_assert(FLT_EVAL_METHOD == 0, "build with SSE2 math (-msse2 -mfpmath=sse)");

namespace velmora {

// The one double-to-float conversion: round to nearest, ties to even.
inline float toFloat(double v) { return static_cast<float>(v); }

// Truncates toward zero. False, with out untouched, when v is NaN or outside int32_t,
// where a plain cast is undefined.
inline bool truncToInt(double v, int32_t& out) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// (1 + 2^-27)(1 - 2^-27) - 1: exactly 0 unless the compiler fused it into an FMA.
double contractionCanary();

}  // namespace velmora
