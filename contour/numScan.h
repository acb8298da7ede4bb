// Decimal integer and float tokens, read the way standard formatted input reads them, with
// the same result on every platform. A scan never skips whitespace itself and never
// reads past `end`.
#pragma once

#include <cstdint>

namespace velmora {

enum class ScanStatus {
    ok,
    noToken,     // nothing of the requested kind starts here (end of text included)
    outOfRange,  // the token is well formed but does not fit the type
};

struct ScanResult {
    // First byte not taken. For noToken it is the start. For outOfRange it is the end of
    // the whole token, as it would be for ok, so a caller can step over or quote it; the
    // output is left untouched.
    const char* end;
    ScanStatus status;
};

// Blank, tab, line feed, vertical tab, form feed, carriage return.
inline bool isScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Optional sign and a run of decimal digits, taken whole; outOfRange beyond int32_t.
// "1.5" reads 1 and leaves ".5"; "0x10" reads 0 and leaves "x10".
ScanResult scanInt(const char* p, const char* end, int32_t& out);

// Optional sign, digits with an optional point and fraction (a digit somewhere), an
// optional exponent that is taken only when digits follow it. Decimal only: "inf", "nan"
// and "0x.." are not numbers ("0x10" reads 0). Rounded correctly to the nearest float;
// outOfRange when that is infinite, while underflow to 0 or a subnormal is accepted.
// Ties go to even, from the exact decimal value of any number of digits and any exponent
// ("1e-99999999999" is 0). "1e" and "1e+" read 1 and leave the "e"; ".5" and "5." are
// numbers, "." and a lone sign are not; "-0" is -0.0f.
ScanResult scanFloat(const char* p, const char* end, float& out);

// scanFloat by big-integer arithmetic alone, without its fast paths: slow, always exact.
// Tests hold the fast paths against it.
ScanResult scanFloatByBigInt(const char* p, const char* end, float& out);

}  // namespace velmora
