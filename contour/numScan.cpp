// Decimal integer and float tokens: the token is cut first, then its value is found by a
// fast path where one is exact, and by big-integer arithmetic otherwise.
#include "contour/numScan.h"

#include <cfloat>
#include <cstring>

#include "contour/bigUint.h"
#include "contour/floatMath.h"

namespace velmora {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

unsigned digitOf(char c) { return static_cast<unsigned>(c - '0'); }

float floatFromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t bitsOfFloat(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Far beyond any exponent that matters (values leave the float range past 10^±50), small
// enough that the sums below cannot overflow int64_t.
constexpr int64_t exponentCap = 1000000000000000;

// A cut decimal token. Its value is leading × 10^leadingExp10 when no nonzero digit was
// dropped from leading; in general it is all its mantissa digits, point removed, times 10
// to the exponent less the number of fraction digits.
struct DecimalToken {
    const char* end;
    bool negative;
    const char* intBegin;
    const char* intEnd;
    const char* fracBegin;
    const char* fracEnd;
    int64_t exponent;     // as written, capped at ±exponentCap
    uint64_t leading;     // the first up to 19 significant digits
    int significant;      // how many digits leading holds
    int64_t dropped;      // significant digits after those 19
    bool droppedNonzero;  // one of them was not 0
    int64_t leadingExp10;
};

// The longest prefix that forms a number; false when none does.
bool cutDecimal(const char* p, const char* end, DecimalToken& t) {
    const char* s = p;
    t.negative = false;
    if (s != end && (*s == '+' || *s == '-')) {
        t.negative = *s == '-';
        ++s;
    }
    t.leading = 0;
    t.significant = 0;
    t.dropped = 0;
    t.droppedNonzero = false;
    const auto take = [&t](char c) {
        const unsigned d = digitOf(c);
        if (t.significant < 19) {
            t.leading = t.leading * 10 + d;
            if (t.leading != 0) ++t.significant;
        } else {
            ++t.dropped;
            if (d != 0) t.droppedNonzero = true;
        }
    };
    t.intBegin = s;
    while (s != end && isDigit(*s)) take(*s++);
    t.intEnd = s;
    t.fracBegin = t.fracEnd = s;
    if (s != end && *s == '.') {
        ++s;
        t.fracBegin = s;
        while (s != end && isDigit(*s)) take(*s++);
        t.fracEnd = s;
    }
    if (t.intBegin == t.intEnd && t.fracBegin == t.fracEnd) return false;

    // The exponent belongs to the number only when a digit follows the e and its sign.
    t.exponent = 0;
    if (s != end && (*s == 'e' || *s == 'E')) {
        const char* q = s + 1;
        bool negativeExp = false;
        if (q != end && (*q == '+' || *q == '-')) {
            negativeExp = *q == '-';
            ++q;
        }
        if (q != end && isDigit(*q)) {
            int64_t e = 0;
            for (; q != end && isDigit(*q); ++q) {
                if (e < exponentCap) e = e * 10 + digitOf(*q);
            }
            t.exponent = negativeExp ? -e : e;
            s = q;
        }
    }
    t.end = s;
    t.leadingExp10 = t.exponent - (t.fracEnd - t.fracBegin) + t.dropped;
    return true;
}

constexpr float floatPow10[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                  1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr double doublePow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The magnitude when a short computation is provably the correctly rounded one; false
// leaves the token to the big-integer path.
bool fastMagnitude(const DecimalToken& t, float& out) {
    if (t.droppedNonzero) return false;
    const uint64_t m = t.leading;
    const int64_t e = t.leadingExp10;
    // m and 10^|e| are exact floats, so one float operation rounds the exact value once.
    if (m <= (uint64_t(1) << 24) && e >= -10 && e <= 10) {
        const float fm = toFloat(static_cast<double>(m));
        out = e >= 0 ? fm * floatPow10[e] : fm / floatPow10[-e];
        return true;
    }
    // The same in double, correctly rounded to d. Every float and every midpoint between
    // two floats is a double, so the exact value lies on the same side of each as d does,
    // or d is that midpoint: then rounding d again could go the wrong way.
    if (m <= (uint64_t(1) << 53) && e >= -22 && e <= 22) {
        const double dm = static_cast<double>(m);
        const double d = e >= 0 ? dm * doublePow10[e] : dm / doublePow10[-e];
        if (!(d < double(FLT_MAX))) return false;
        const float f = toFloat(d);
        if (double(f) != d) {
            const uint32_t bits = bitsOfFloat(f);
            const float other = floatFromBits(double(f) < d ? bits + 1 : bits - 1);
            if (double(f) + double(other) == 2.0 * d) return false;
        }
        out = f;
        return true;
    }
    return false;
}

// Significant digits the big-integer path keeps. A float midpoint has at most 113
// significant digits, so past 128 only whether any nonzero digit follows matters.
constexpr int keptDigits = 128;

// floor(num / den), for a quotient below 2^26; num becomes the remainder.
uint32_t divideShortQuotient(BigUint& num, BigUint den) {
    den.shiftLeft(25);
    uint32_t q = 0;
    for (int bit = 25; bit >= 0; --bit) {
        if (num.compare(den) >= 0) {
            num.subtract(den);
            q |= uint32_t(1) << bit;
        }
        den.shiftRight1();
    }
    return q;
}

struct ScaledQuotient {
    uint32_t q;         // floor(num / den / 2^k)
    int remainderHalf;  // sign of (remainder - half of the divisor)
};

ScaledQuotient divideScaled(const BigUint& num, const BigUint& den, int k) {
    BigUint n = num;
    BigUint d = den;
    if (k >= 0) {
        d.shiftLeft(k);
    } else {
        n.shiftLeft(-k);
    }
    ScaledQuotient r;
    r.q = divideShortQuotient(n, d);
    n.shiftLeft(1);
    r.remainderHalf = n.compare(d);
    return r;
}

// The mantissa's digits from the first nonzero one: the first keptDigits of them (as
// values 0 to 9), how many there are in all, and whether a nonzero one lies past those kept.
struct SignificantDigits {
    char digits[keptDigits + 1] = {};  // one more for the digit that stands for the tail
    int kept = 0;
    int64_t count = 0;
    bool stickyNonzero = false;
};

SignificantDigits significantDigits(const DecimalToken& t) {
    SignificantDigits s;
    const auto collect = [&s](const char* b, const char* e) {
        for (const char* p = b; p != e; ++p) {
            const unsigned d = digitOf(*p);
            if (s.count == 0 && d == 0) continue;
            ++s.count;
            if (s.kept < keptDigits) {
                s.digits[s.kept++] = static_cast<char>(d);
            } else if (d != 0) {
                s.stickyNonzero = true;
            }
        }
    };
    collect(t.intBegin, t.intEnd);
    collect(t.fracBegin, t.fracEnd);
    return s;
}

// num / den = the kept digits, read as an integer, times 10^exp10.
void exactRatio(const SignificantDigits& s, int exp10, BigUint& num, BigUint& den) {
    num = BigUint();
    for (int i = 0; i < s.kept; ++i) {
        num.mulSmall(10);
        num.addSmall(static_cast<uint32_t>(s.digits[i]));
    }
    den = BigUint(1);
    if (exp10 >= 0) {
        num.mulPow10(exp10);
    } else {
        den.mulPow10(-exp10);
    }
}

// The float nearest to num / den (num > 0), ties to even; false when that is beyond the
// largest float.
bool nearestFloat(const BigUint& num, const BigUint& den, float& out) {
    // num / den = q × 2^k with 2^23 <= q < 2^24, or k = -149 and q smaller (subnormal).
    int k = num.bitLength() - den.bitLength() - 24;
    ScaledQuotient s = divideScaled(num, den, k);
    if (s.q >= (uint32_t(1) << 24)) {
        ++k;
        s = divideScaled(num, den, k);
    }
    if (k < -149) {
        k = -149;
        s = divideScaled(num, den, k);
    }
    uint32_t q = s.q;
    if (s.remainderHalf > 0 || (s.remainderHalf == 0 && (q & 1) != 0)) ++q;
    if (q == (uint32_t(1) << 24)) {
        q >>= 1;
        ++k;
    }
    if (k > 104) return false;
    const uint32_t implicitBit = uint32_t(1) << 23;
    const uint32_t bits =
        q < implicitBit ? q : (static_cast<uint32_t>(k + 150) << 23) | (q - implicitBit);
    out = floatFromBits(bits);
    return true;
}

// Correct rounding of the exact value; false when it rounds to infinity.
bool bigIntMagnitude(const DecimalToken& t, float& out) {
    SignificantDigits s = significantDigits(t);
    if (s.count == 0) {
        out = 0.0f;
        return true;
    }
    // The value lies in [10^(count-1+e0), 10^(count+e0)).
    const int64_t e0 = t.exponent - (t.fracEnd - t.fracBegin);
    if (s.count - 1 + e0 >= 39) return false;  // at least 10^39 > 2^128
    if (s.count + e0 <= -46) {                 // below 10^-46 < 2^-150, half the least subnormal
        out = 0.0f;
        return true;
    }
    // Bounded now: -46 - keptDigits - 1 < exp10 < 39.
    int exp10 = static_cast<int>(e0 + (s.count - s.kept));
    // A nonzero tail becomes one more digit 1. Both values lie strictly between the same
    // two multiples of the last kept digit's unit, and no midpoint between floats does:
    // with at most 113 significant digits, each midpoint is such a multiple.
    if (s.stickyNonzero) {
        s.digits[s.kept++] = 1;
        --exp10;
    }
    BigUint num, den;
    exactRatio(s, exp10, num, den);
    return nearestFloat(num, den, out);
}

ScanResult scanFloatWith(const char* p, const char* end, float& out, bool fast) {
    DecimalToken t;
    if (!cutDecimal(p, end, t)) return {p, ScanStatus::noToken};
    float magnitude = 0.0f;
    if (t.leading == 0) {
        magnitude = 0.0f;  // all digits 0, whatever the exponent
    } else if (!(fast && fastMagnitude(t, magnitude)) && !bigIntMagnitude(t, magnitude)) {
        return {t.end, ScanStatus::outOfRange};
    }
    out = t.negative ? -magnitude : magnitude;
    return {t.end, ScanStatus::ok};
}

}  // namespace

ScanResult scanInt(const char* p, const char* end, int32_t& out) {
    const char* s = p;
    bool negative = false;
    if (s != end && (*s == '+' || *s == '-')) {
        negative = *s == '-';
        ++s;
    }
    const char* digitsBegin = s;
    // Saturates just past the int32_t range, so a long run cannot wrap.
    uint64_t magnitude = 0;
    for (; s != end && isDigit(*s); ++s) {
        if (magnitude <= 0xFFFFFFFFu) magnitude = magnitude * 10 + digitOf(*s);
    }
    if (s == digitsBegin) return {p, ScanStatus::noToken};
    const uint64_t limit = negative ? uint64_t(1) << 31 : (uint64_t(1) << 31) - 1;
    if (magnitude > limit) return {s, ScanStatus::outOfRange};
    out = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                   : static_cast<int32_t>(magnitude);
    return {s, ScanStatus::ok};
}

ScanResult scanFloat(const char* p, const char* end, float& out) {
    return scanFloatWith(p, end, out, true);
}

ScanResult scanFloatByBigInt(const char* p, const char* end, float& out) {
    return scanFloatWith(p, end, out, false);
}

}  // namespace velmora
