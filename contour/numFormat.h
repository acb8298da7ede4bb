// Exact decimal output of floats, the same bytes on every platform: nothing here goes
// through the C library's printf. The formats are printf's in layout, not in every digit:
// an exact decimal tie rounds away from zero (0.125 to two decimals is 0.13, where a
// correctly rounding printf gives 0.12), and an exponent has at least three digits (one
// million is 1e+006, not 1e+06).
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// Room that writeGeneral6 may need, sign and exponent included.
constexpr int general6MaxChars = 24;

// General notation with 6 significant digits, as the standard output stream's default
// float format lays it out: trailing zeros and a bare point dropped, exponent as e, sign
// and at least three digits (1e+006, 1e-005). Ties away from zero (100000.5 is 100001).
// -0 prints as -0; inf, -inf and nan as such.
// Writes no NUL; returns the end of what it wrote.
char* writeGeneral6(char* out, float v);
std::string formatGeneral6(float v);

// writeGeneral6 by big-integer arithmetic alone, without its fast path: slow, always exact.
// Tests hold the fast path against it.
char* writeGeneral6ByBigInt(char* out, float v);

// The layout of printf's "%<width>.<decimals>f" of v: fixed notation, right-aligned with
// blanks, never cut when wider. Infinities and NaN as inf, -inf and nan. Ties away from
// zero (0.125 with 2 decimals is 0.13).
// Exact for every double and any decimals (a negative count is taken as 0); the sign
// stays on negative values that round to zero and on -0 ("-0.00"), as printf keeps it.
void appendFixed(std::string& out, double v, int decimals, int width);

// printf's "%d". writeInt writes no NUL, at most 11 bytes, and returns the end.
void appendInt(std::string& out, int32_t v);
char* writeInt(char* out, int32_t v);

}  // namespace velmora
