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
    const char* end;  // first byte not taken; equals the start unless status is ok
    ScanStatus status;
};

// Blank, tab, line feed, vertical tab, form feed, carriage return.
inline bool isScanSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Optional sign and a run of decimal digits, taken whole; outOfRange beyond int32_t.
ScanResult scanInt(const char* p, const char* end, int32_t& out);

// Optional sign, digits with an optional point and fraction (a digit somewhere), an
// optional exponent that is taken only when digits follow it. Decimal only: "inf", "nan"
// and "0x.." are not numbers ("0x10" reads 0). Rounded correctly to the nearest float;
// outOfRange when that is infinite, while underflow to 0 or a subnormal is accepted.
ScanResult scanFloat(const char* p, const char* end, float& out);

}  // namespace velmora
