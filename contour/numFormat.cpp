// Exact decimal output: digits come from the exact binary value in integers, and every
// rounding is half away from zero, which on a magnitude is "first dropped digit >= 5".
#include "contour/numFormat.h"

#include <cstring>

#include "contour/bigUint.h"

namespace velmora {

namespace {

struct Pow10Table {
    uint64_t value[20];  // 10^0 to 10^19, all that uint64_t holds
    constexpr Pow10Table() : value() {
        uint64_t p = 1;
        for (uint64_t& v : value) {
            v = p;
            p *= 10;
        }
    }
};
constexpr Pow10Table pow10u64;

// For v > 0.
int bitLength32(uint32_t v) { return 32 - __builtin_clz(v); }

// floor(e × log10(2)), exact for |e| <= 1650.
int floorLog10Pow2(int e) { return e >= 0 ? (e * 78913) >> 18 : -(((-e) * 78913) >> 18) - 1; }

// The decimal digits of m × 2^e, exactly: the integer part at once, the fraction one digit
// at a time. Holds any double (m < 2^53, e >= -1074).
class ExactDecimal {
public:
    ExactDecimal(uint64_t m, int e) {
        if (e >= 0) {
            intPart_ = BigUint(m);
            intPart_.shiftLeft(e);
            fracBits_ = 0;
        } else {
            fracBits_ = -e;
            if (fracBits_ < 64) {
                intPart_ = BigUint(m >> fracBits_);
                fraction_ = BigUint(m & ((uint64_t(1) << fracBits_) - 1));
            } else {
                fraction_ = BigUint(m);
            }
        }
    }

    // Room integerDigits needs: 2^1024 has 309 digits.
    static constexpr int maxIntegerDigits = 310;

    // Most significant first, none for an integer part of 0; returns the count.
    int integerDigits(char* out) const {
        BigUint rest = intPart_;
        uint32_t chunks[BigUint::maxLimbs];  // base 10^9, least significant first
        int chunkCount = 0;
        while (!rest.isZero()) chunks[chunkCount++] = rest.divSmall(1000000000u);
        int n = 0;
        for (int c = chunkCount - 1; c >= 0; --c) {
            char buf[9];
            uint32_t v = chunks[c];
            for (int i = 8; i >= 0; --i, v /= 10) buf[i] = static_cast<char>('0' + v % 10);
            int from = 0;
            if (c == chunkCount - 1) {
                while (from < 8 && buf[from] == '0') ++from;
            }
            for (int i = from; i < 9; ++i) out[n++] = buf[i];
        }
        return n;
    }

    // 0 once the fraction is used up.
    int nextFractionDigit() {
        if (fraction_.isZero()) return 0;
        fraction_.mulSmall(10);
        return static_cast<int>(fraction_.splitAt(fracBits_));
    }

private:
    BigUint intPart_;
    BigUint fraction_;  // below 2^fracBits_
    int fracBits_;
};

struct FloatParts {
    bool negative;
    bool isNan;
    bool isInf;
    uint32_t m;  // value = m × 2^e
    int e;
};

FloatParts splitFloat(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    FloatParts p;
    p.negative = (bits >> 31) != 0;
    const uint32_t biased = (bits >> 23) & 0xFF;
    const uint32_t fraction = bits & 0x7FFFFF;
    p.isNan = biased == 0xFF && fraction != 0;
    p.isInf = biased == 0xFF && fraction == 0;
    p.m = biased != 0 ? fraction | (uint32_t(1) << 23) : fraction;
    p.e = biased != 0 ? static_cast<int>(biased) - 150 : -149;
    return p;
}

char* writeText(char* out, const char* text) {
    while (*text != '\0') *out++ = *text++;
    return out;
}

// Infinities, NaN and zeros; nullptr for every other value.
char* writeSpecial(char* out, const FloatParts& p) {
    if (p.isNan) return writeText(out, "nan");
    if (p.isInf) return writeText(out, p.negative ? "-inf" : "inf");
    if (p.m == 0) return writeText(out, p.negative ? "-0" : "0");
    return nullptr;
}

// Copies n <= 6 bytes. Spelled out because the compiler turns a short copy loop into a
// call of memcpy, which costs more than the whole copy.
char* copyShort(char* out, const char* from, int n) {
    switch (n) {
        case 6:
            out[5] = from[5];
            [[fallthrough]];
        case 5:
            out[4] = from[4];
            [[fallthrough]];
        case 4:
            out[3] = from[3];
            [[fallthrough]];
        case 3:
            out[2] = from[2];
            [[fallthrough]];
        case 2:
            out[1] = from[1];
            [[fallthrough]];
        case 1:
            out[0] = from[0];
            [[fallthrough]];
        default:
            break;
    }
    return out + n;
}

// digits6 (100000..999999) × 10^(exp10 - 5), as %g with precision 6 writes it: fixed for
// -4 <= exp10 < 6, else d.ddddde±XXX; trailing zeros and a bare point dropped.
char* writeDigits6(char* out, bool negative, uint32_t digits6, int exp10) {
    // Three independent pairs rather than a chain of six divisions.
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const uint32_t high = digits6 / 10000;
    const uint32_t mid = digits6 / 100 % 100;
    const uint32_t low = digits6 % 100;
    const char d[6] = {pairs[2 * high],    pairs[2 * high + 1], pairs[2 * mid],
                       pairs[2 * mid + 1], pairs[2 * low],      pairs[2 * low + 1]};
    int len = 6;
    while (len > 1 && d[len - 1] == '0') --len;
    if (negative) *out++ = '-';
    if (exp10 < -4 || exp10 >= 6) {
        *out++ = d[0];
        if (len > 1) {
            *out++ = '.';
            out = copyShort(out, d + 1, len - 1);
        }
        *out++ = 'e';
        *out++ = exp10 < 0 ? '-' : '+';
        const int ax = exp10 < 0 ? -exp10 : exp10;
        if (ax >= 1000) *out++ = static_cast<char>('0' + ax / 1000 % 10);
        *out++ = static_cast<char>('0' + ax / 100 % 10);
        *out++ = static_cast<char>('0' + ax / 10 % 10);
        *out++ = static_cast<char>('0' + ax % 10);
    } else if (exp10 >= 0) {
        const int intLen = exp10 + 1;
        out = copyShort(out, d, intLen);
        if (len > intLen) {
            *out++ = '.';
            out = copyShort(out, d + intLen, len - intLen);
        }
    } else {
        static constexpr char zeros[6] = {'0', '.', '0', '0', '0', '0'};
        out = copyShort(out, zeros, 1 - exp10);
        out = copyShort(out, d, len);
    }
    return out;
}

// Six significant digits of m × 2^e (m > 0) rounded half away from zero, and the decimal
// exponent of the rounded value, where 64-bit arithmetic holds them exactly: for about
// 10^-7 <= value < 2^64. False elsewhere.
bool fastDigits6(uint32_t m, int e, uint32_t& digits6, int& exp10) {
    // At most one below the true floor(log10(value)).
    int x = floorLog10Pow2(bitLength32(m) - 1 + e);
    const int s = 5 - x;
    uint64_t q;  // floor(value × 10^s), below 10^7
    bool roundUp;
    if (s >= 0) {
        if (s > 12) return false;
        if (e >= 0) {
            q = (uint64_t(m) << e) * pow10u64.value[s];  // value < 10^7 here
            roundUp = false;
        } else {
            const int k = -e;
            if (k > 63) return false;
            const uint64_t scaled = uint64_t(m) * pow10u64.value[s];  // below 2^24 × 10^12 < 2^64
            q = scaled >> k;
            const uint64_t rem = scaled & ((uint64_t(1) << k) - 1);
            roundUp = rem >= (uint64_t(1) << (k - 1));
        }
    } else {
        if (e > 40) return false;
        uint64_t num = m;
        uint64_t den = pow10u64.value[-s];
        if (e >= 0) {
            num <<= e;
        } else {
            den <<= -e;  // value >= 10^6 leaves e >= -4
        }
        q = num / den;
        const uint64_t rem = num % den;
        roundUp = rem >= den - rem;
    }
    if (q >= 1000000) {
        // The estimate was one low: one more digit to drop, and it alone decides.
        roundUp = q % 10 >= 5;
        q /= 10;
        ++x;
    }
    if (q < 100000) return false;  // not reached: the estimate is never high
    digits6 = static_cast<uint32_t>(q) + (roundUp ? 1 : 0);
    if (digits6 == 1000000) {
        digits6 = 100000;
        ++x;
    }
    exp10 = x;
    return true;
}

// The same digits from the exact decimal expansion: always exact.
void bigIntDigits6(uint32_t m, int e, uint32_t& digits6, int& exp10) {
    ExactDecimal x(m, e);
    char intDigits[ExactDecimal::maxIntegerDigits];
    const int n = x.integerDigits(intDigits);
    int sig[7];
    int count = 0;
    int x10;
    if (n > 0) {
        x10 = n - 1;
        for (; count < 7 && count < n; ++count) sig[count] = intDigits[count] - '0';
    } else {
        x10 = -1;
        int d = x.nextFractionDigit();
        for (; d == 0; d = x.nextFractionDigit()) --x10;
        sig[count++] = d;
    }
    while (count < 7) sig[count++] = x.nextFractionDigit();
    uint32_t v = 0;
    for (int i = 0; i < 6; ++i) v = v * 10 + static_cast<uint32_t>(sig[i]);
    if (sig[6] >= 5) ++v;
    if (v == 1000000) {
        v = 100000;
        ++x10;
    }
    digits6 = v;
    exp10 = x10;
}

// Adds one unit in the last digit of the digits written from `from` on (a point among them
// is passed over); a carry out of the first digit puts a 1 in front.
void incrementDigits(std::string& s, size_t from) {
    for (size_t i = s.size(); i > from; --i) {
        char& c = s[i - 1];
        if (c == '.') continue;
        if (c != '9') {
            ++c;
            return;
        }
        c = '0';
    }
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(from), '1');
}

}  // namespace

char* writeGeneral6(char* out, float v) {
    const FloatParts p = splitFloat(v);
    if (char* written = writeSpecial(out, p)) return written;
    uint32_t digits6;
    int exp10;
    if (!fastDigits6(p.m, p.e, digits6, exp10)) bigIntDigits6(p.m, p.e, digits6, exp10);
    return writeDigits6(out, p.negative, digits6, exp10);
}

char* writeGeneral6ByBigInt(char* out, float v) {
    const FloatParts p = splitFloat(v);
    if (char* written = writeSpecial(out, p)) return written;
    uint32_t digits6;
    int exp10;
    bigIntDigits6(p.m, p.e, digits6, exp10);
    return writeDigits6(out, p.negative, digits6, exp10);
}

std::string formatGeneral6(float v) {
    char buf[general6MaxChars];
    return std::string(buf, writeGeneral6(buf, v));
}

void appendFixed(std::string& out, double v, int decimals, int width) {
    if (decimals < 0) decimals = 0;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const uint32_t biased = static_cast<uint32_t>(bits >> 52) & 0x7FF;
    uint64_t m = bits & ((uint64_t(1) << 52) - 1);
    const size_t start = out.size();
    if (biased == 0x7FF) {
        out += m != 0 ? "nan" : negative ? "-inf" : "inf";
    } else {
        int e = -1074;
        if (biased != 0) {
            m |= uint64_t(1) << 52;
            e = static_cast<int>(biased) - 1075;
        }
        // Fewer fraction bits make the digit loop cheaper.
        while (m != 0 && (m & 1) == 0) {
            m >>= 1;
            ++e;
        }
        if (negative) out += '-';
        const size_t digitsStart = out.size();
        ExactDecimal x(m, e);
        char intDigits[ExactDecimal::maxIntegerDigits];
        const int n = x.integerDigits(intDigits);
        if (n == 0) {
            out += '0';
        } else {
            out.append(intDigits, static_cast<size_t>(n));
        }
        if (decimals > 0) {
            out += '.';
            for (int i = 0; i < decimals; ++i)
                out += static_cast<char>('0' + x.nextFractionDigit());
        }
        if (x.nextFractionDigit() >= 5) incrementDigits(out, digitsStart);
    }
    const size_t len = out.size() - start;
    if (width > 0 && len < static_cast<size_t>(width)) {
        out.insert(start, static_cast<size_t>(width) - len, ' ');
    }
}

char* writeInt(char* out, int32_t v) {
    // Through uint32_t so that INT32_MIN negates without overflow.
    uint32_t magnitude = static_cast<uint32_t>(v);
    if (v < 0) {
        *out++ = '-';
        magnitude = 0u - magnitude;
    }
    char buf[10];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0) *out++ = buf[--n];
    return out;
}

void appendInt(std::string& out, int32_t v) {
    char buf[11];
    out.append(buf, writeInt(buf, v));
}

}  // namespace velmora
