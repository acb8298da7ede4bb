/*
 * Checks the integer and float scanners for three things at once: the status, how many bytes were
 * taken, and the value stored, which must stay untouched when the text is refused. Most float
 * texts go through both scanFloat and the big-integer path. The helpers build decimal texts that
 * sit exactly on, just above or just below the midpoint between two neighbouring floats, since
 * that is where a scanner that rounds twice goes wrong. They rely on appendFixed writing exact
 * digits, so a fault in that writer can show up here as well.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "contour/floatMath.h"
#include "contour/numFormat.h"
#include "contour/numScan.h"
#include "support/capture.h"
#include "support/splitMix64.h"

using velmora::scanFloat;
using velmora::scanFloatByBigInt;
using velmora::scanInt;
using velmora::ScanResult;
using velmora::ScanStatus;

using testing_support::floatFromBits;
using testing_support::SplitMix64;

namespace {

constexpr uint64_t seed = 20240611;

const char* statusName(ScanStatus s) {
    switch (s) {
        case ScanStatus::ok:
            return "ok";
        case ScanStatus::noToken:
            return "noToken";
        case ScanStatus::outOfRange:
            return "outOfRange";
    }
    return "?";
}

// Scans the whole string (embedded NULs included) and returns how many bytes were taken.
template <class T, class Scan>
long scanText(Scan scan, const std::string& text, T& out, ScanStatus& status) {
    // The scanner gets the text as two pointers, so an embedded NUL is within its reach; end minus
    // start is the count of bytes taken, 0 when there is no token.
    const ScanResult r = scan(text.data(), text.data() + text.size(), out);
    status = r.status;
    return static_cast<long>(r.end - text.data());
}

// The exact decimal value of a float or of a midpoint between two floats (at most 150
// fraction digits), trailing zeros dropped.
std::string exactText(double v) {
    std::string s;
    // 150 places are just enough: the midpoint between 0 and the least subnormal is 2^-150, whose
    // expansion has 150 fraction digits.
    velmora::appendFixed(s, v, 150, 0);
    while (s.back() == '0') s.pop_back();
    // The point stops the loop above, so zeros of the integer part survive: "100.000" becomes
    // "100." and then "100".
    if (s.back() == '.') s.pop_back();
    return s;
}

// Digits appended to the result must land in the fraction: "16777217" followed by "1" would be a
// number ten times as large, "16777217." followed by "1" is 16777217.1.
std::string withPoint(const std::string& text) {
    return text.find('.') == std::string::npos ? text + "." : text;
}

// The decimal text less one unit in its last digit (a positive value, not a power of ten's
// first digit alone).
std::string oneUnitLess(std::string text) {
    // Subtraction by hand from the right: a 0 becomes 9 and the borrow moves on, past a point if
    // there is one, until a nonzero digit can give one up. "16777220" becomes "16777219".
    for (size_t i = text.size(); i > 0; --i) {
        char& c = text[i - 1];
        if (c == '.') continue;
        if (c != '0') {
            --c;
            break;
        }
        c = '9';
    }
    return text;
}

// v > 0 with n significant digits, rounded half up on the exact value: "d.ddde-7".
std::string significantText(double v, int n) {
    std::string exact = exactText(v);
    const size_t point = exact.find('.');
    const int intLen = static_cast<int>(point == std::string::npos ? exact.size() : point);
    if (point != std::string::npos) exact.erase(point, 1);
    const size_t first = exact.find_first_not_of('0');
    // With the point erased, the exponent comes from where the first nonzero digit stands.
    // "0.00123" turns into "000123" with intLen 1 and first 3, so exp10 = 1 - 1 - 3 = -3. A zero
    // has no such digit, hence v > 0.
    int exp10 = intLen - 1 - static_cast<int>(first);
    std::string sig = exact.substr(first, static_cast<size_t>(n));
    sig.append(static_cast<size_t>(n) - sig.size(), '0');
    // The digits are the exact expansion, so the first dropped digit alone decides: 5 or more
    // means at least half a unit.
    if (first + static_cast<size_t>(n) < exact.size() &&
        exact[first + static_cast<size_t>(n)] >= '5') {
        int i = n - 1;
        for (; i >= 0 && sig[static_cast<size_t>(i)] == '9'; --i) sig[static_cast<size_t>(i)] = '0';
        // The digits were all nines and are now all zeros, so a leading 1 replaces the first and
        // the exponent goes up. 9.96875 with n = 2 starts as "99", the next digit 6 rounds it up,
        // and the result is "1.0e1".
        if (i < 0) {
            sig = "1" + sig.substr(1);
            ++exp10;
        } else {
            ++sig[static_cast<size_t>(i)];
        }
    }
    return sig.substr(0, 1) + "." + sig.substr(1) + "e" + std::to_string(exp10);
}

// Both paths, expecting ok with the whole text taken and the given bits.
void expectReadsAs(const std::string& text, float expected) {
    SCOPED_TRACE(text.size() > 200 ? text.substr(0, 200) + "..." : text);
    for (bool bigInt : {false, true}) {
        SCOPED_TRACE(bigInt ? "big-integer path" : "scanFloat");
        float got = 12345.0f;
        ScanStatus status;
        const long taken = bigInt ? scanText(scanFloatByBigInt, text, got, status)
                                  : scanText(scanFloat, text, got, status);
        // ASSERT leaves only this helper, not the test that called it, which is why the random
        // tests look at HasFailure after their calls.
        ASSERT_EQ(status, ScanStatus::ok);
        EXPECT_EQ(taken, static_cast<long>(text.size()));
        EXPECT_FLOAT_BITS(expected, got);
    }
}

}  // namespace

// A token is an optional sign and a run of decimal digits, and the first other character ends it.
// Without a digit nothing is taken, not even the sign. A run that is too large is still taken
// whole, so the caller can tell where it ended.
TEST(ScanInt, ReadsLikePercentD) {
    struct Row {
        const char* text;
        ScanStatus status;
        long taken;
        int32_t value;
    } rows[] = {
        {"0", ScanStatus::ok, 1, 0},
        {"-0", ScanStatus::ok, 2, 0},
        {"14", ScanStatus::ok, 2, 14},
        {"+14", ScanStatus::ok, 3, 14},
        {"014", ScanStatus::ok, 3, 14},  // leading zero is decimal, not octal
        {"-25 7", ScanStatus::ok, 3, -25},
        {"2147483647", ScanStatus::ok, 10, 2147483647},
        {"-2147483648", ScanStatus::ok, 11, INT32_MIN},
        {"000000000000000000000000042", ScanStatus::ok, 27, 42},
        {"0x10", ScanStatus::ok, 1, 0},
        {"1.5", ScanStatus::ok, 1, 1},
        {"12e3", ScanStatus::ok, 2, 12},
        {"7abc", ScanStatus::ok, 1, 7},
        {"", ScanStatus::noToken, 0, 0},
        {"-", ScanStatus::noToken, 0, 0},
        {"+", ScanStatus::noToken, 0, 0},
        {"- 5", ScanStatus::noToken, 0, 0},
        {"+-5", ScanStatus::noToken, 0, 0},
        {" 5", ScanStatus::noToken, 0, 0},  // the caller skips whitespace
        {".5", ScanStatus::noToken, 0, 0},
        {"abc", ScanStatus::noToken, 0, 0},
        // The run is taken whole, then refused.
        {"2147483648", ScanStatus::outOfRange, 10, 0},
        {"-2147483649", ScanStatus::outOfRange, 11, 0},
        {"4294967296", ScanStatus::outOfRange, 10, 0},  // would wrap to 0 in 32 bits
        {"99999999999999999999999999 ", ScanStatus::outOfRange, 26, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int32_t got = -777;
        ScanStatus status;
        const long taken = scanText(scanInt, std::string(row.text), got, status);
        EXPECT_STREQ(statusName(status), statusName(row.status));
        EXPECT_EQ(taken, row.taken);
        EXPECT_EQ(got, row.status == ScanStatus::ok ? row.value : -777);  // untouched otherwise
    }
}

TEST(ScanInt, NeverReadsPastEndOrNul) {
    const char text[] = "123456";
    int32_t got = 0;
    // More digits follow the given end, so reading beyond it would change the value 123.
    ScanResult r = scanInt(text, text + 3, got);
    EXPECT_EQ(r.status, ScanStatus::ok);
    EXPECT_EQ(r.end, text + 3);
    EXPECT_EQ(got, 123);
    r = scanInt(text, text, got);
    EXPECT_EQ(r.status, ScanStatus::noToken);
    EXPECT_EQ(r.end, text);

    // The explicit length keeps what follows the NUL, where a plain C string would stop. The
    // literal is in two pieces because "\03" would be read as a single octal escape.
    const std::string withNul(
        "12\0"
        "3",
        4);
    ScanStatus status;
    EXPECT_EQ(scanText(scanInt, withNul, got, status), 2);
    EXPECT_EQ(got, 12);
}

// The longest prefix that forms a number is taken, and an exponent counts only if it has a digit:
// "1e+" takes one byte. From 2^24 to 2^25 floats are 2 apart, so the odd integers there are
// midpoints; 16777217 lies between 16777216 and 16777218 and goes to the one with the even
// mantissa.
TEST(ScanFloat, ReadsDecimalTokens) {
    struct Row {
        const char* text;
        long taken;
        float value;
    } rows[] = {
        {"0", 1, 0.0f},
        {"-0", 2, -0.0f},
        {"-0.0e5", 6, -0.0f},
        {"1.5", 3, 1.5f},
        {"-12.5", 5, -12.5f},
        {"+3", 2, 3.0f},
        {"1234.567", 8, 1234.567f},
        {"9999.999", 8, 9999.999f},
        {"99999.999", 9, 99999.999f},  // mantissa above 2^24: the double path
        {"0.1", 3, 0.1f},
        {".5", 2, 0.5f},
        {"5.", 2, 5.0f},
        {"-.5e1", 5, -5.0f},
        {"1e5", 3, 1e5f},
        {"1E-2", 4, 0.01f},
        {"2.5e+3", 6, 2500.0f},
        {"0012.50", 7, 12.5f},
        {"3.14159265358979323846", 22, 3.14159265f},
        {"16777216", 8, 16777216.0f},
        {"16777217", 8, 16777216.0f},  // midpoint, to even
        {"16777219", 8, 16777220.0f},  // midpoint, to even
        {"16777217.000001", 15, 16777218.0f},
        {"16777218.999999999", 18, 16777218.0f},  // just below the midpoint 16777219
        // 1.1e-15 below a midpoint, less than half a double step: in double it becomes the
        // midpoint itself, which would go to the even neighbour above.
        {"19.62223720550537", 17, 0x1.39f4aep+4f},
        {"1e10", 4, 1e10f},
        {"1e-10", 5, 1e-10f},
        {"123456789e-30", 13, 123456789e-30f},
        {"1e", 1, 1.0f},  // the exponent needs a digit
        {"1e+", 1, 1.0f},
        {"1e-x", 1, 1.0f},
        {"1.e5x", 4, 1e5f},
        {"0x10", 1, 0.0f},
        {"2,5", 1, 2.0f},
        {"7 8", 1, 7.0f},
        {"1.5.5", 3, 1.5f},
        {"1ee5", 1, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        for (bool bigInt : {false, true}) {
            float got = 12345.0f;
            ScanStatus status;
            const std::string text(row.text);
            const long taken = bigInt ? scanText(scanFloatByBigInt, text, got, status)
                                      : scanText(scanFloat, text, got, status);
            EXPECT_EQ(status, ScanStatus::ok) << (bigInt ? "big-integer path" : "");
            EXPECT_EQ(taken, row.taken);
            EXPECT_FLOAT_BITS(row.value, got);
        }
    }
}

// The end must be the start of the text, so a sign or point read on the way is given back. Words
// for infinity and NaN, which strtof would accept, are refused.
TEST(ScanFloat, RefusesWhatIsNotADecimalNumber) {
    const char* rows[] = {"",    ".",   "-",    "+",   "-.",  "+.e5", "e5",       ".e5", " 1",
                          "\t1", "inf", "-inf", "INF", "nan", "NaN",  "infinity", "x1",  "--1"};
    for (const char* text : rows) {
        SCOPED_TRACE(text);
        float got = 12345.0f;
        const ScanResult r = scanFloat(text, text + std::strlen(text), got);
        EXPECT_EQ(r.status, ScanStatus::noToken);
        EXPECT_EQ(r.end, text);
        EXPECT_FLOAT_BITS(12345.0f, got);
    }
}

// FLT_MAX is 2^128 - 2^104, so values from 2^128 - 2^103 upward round to infinity; the midpoint
// itself does so because FLT_MAX has an odd mantissa. The limit applies to the whole value, not to
// its parts: in the last row a tiny mantissa and a large exponent together exceed it.
TEST(ScanFloat, InfiniteResultIsOutOfRangeAndTakesTheToken) {
    const char* rows[] = {
        "1e39",
        "-1e39",
        "3.5e38",
        "1e99999999999",
        "1e999999999999999999999999999999",
        "340282356779733661637539395458142568448",  // halfway to 2^128: to even, infinite
        "340282356779733661637539395458142568448.000000000000000000000000000000",
        "-340282356779733661637539395458142568448",
        "340282366920938463463374607431768211456",  // 2^128
        "99999999999999999999999999999999999999999",
        "0.00000000000000000000000000000000000000001e80",
    };
    for (const char* text : rows) {
        SCOPED_TRACE(text);
        for (bool bigInt : {false, true}) {
            float got = 12345.0f;
            ScanStatus status;
            const long taken = bigInt ? scanText(scanFloatByBigInt, text, got, status)
                                      : scanText(scanFloat, text, got, status);
            EXPECT_EQ(status, ScanStatus::outOfRange);
            EXPECT_EQ(taken, static_cast<long>(std::strlen(text)));
            EXPECT_FLOAT_BITS(12345.0f, got);
        }
    }
}

// Unlike overflow, underflow is no error: the result is a zero with the sign of the text. The
// boundary is 2^-150, half the least subnormal. The eleven-digit exponents do not fit in 32 bits,
// so one that wrapped would give a wrong result, and a zero mantissa must win over them.
TEST(ScanFloat, EdgesOfTheFloatRange) {
    struct Row {
        const char* text;
        float value;
        const char* why;
    } rows[] = {
        {"340282356779733661637539395458142568447", FLT_MAX, "one below the overflow midpoint"},
        {"340282346638528859811704183484516925440", FLT_MAX, "FLT_MAX exactly"},
        {"3.4028235e38", FLT_MAX, "FLT_MAX to 8 digits"},
        {"3.40282356e38", FLT_MAX, "below the overflow midpoint"},
        {"1.17549435e-38", FLT_MIN, "least normal"},
        {"1.1754942e-38", 0x1.fffffcp-127f, "greatest subnormal"},
        {"1.4e-45", 0x1p-149f, "least subnormal"},
        {"1e-45", 0x1p-149f, "above half the least subnormal"},
        {"7.0064923216240853546186479164495806564013097093825788587853414194489554134293030"
         "074331909418106079101562e-46",
         0.0f, "just below half the least subnormal"},
        {"7.0064923216240853546186479164495806564013097093825788587853414194489554134293030"
         "0743319094181060791015625e-46",
         0.0f, "exactly half the least subnormal: to even, 0"},
        {"7.0064923216240853546186479164495806564013097093825788587853414194489554134293030"
         "07433190941810607910156250000000001e-46",
         0x1p-149f, "just above half the least subnormal"},
        {"2.1019476964872256063855943749348741969203929128147736576356024258346866240287909"
         "02229957282543182373046875e-45",
         0x1p-148f, "halfway between 1 and 2 least steps: to even, 2"},
        {"1e-46", 0.0f, "underflow to 0 is accepted"},
        {"-1e-46", -0.0f, "keeps its sign"},
        {"1e-99999999999", 0.0f, "a huge negative exponent"},
        {"0e99999999999", 0.0f, "zero times a huge power"},
        {"0.000e-99999999999", 0.0f, "zero times a tiny power"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        expectReadsAs(row.text, row.value);
    }
}

TEST(ScanFloat, LongDigitStrings) {
    // Digit count and exponent are each far outside the float range but cancel out: 10^5000 ×
    // 10^-5000 is 1.
    expectReadsAs("1" + std::string(5000, '0') + "e-5000", 1.0f);
    expectReadsAs("0." + std::string(5000, '0') + "1e5001", 1.0f);
    expectReadsAs(std::string(300, '9') + "e-300", 1.0f);
    // 1 + 2^-24 is the midpoint above 1: exactly it goes to 1, a digit past it to the next.
    const std::string mid = "1.000000059604644775390625";
    expectReadsAs(mid, 1.0f);
    expectReadsAs(mid + std::string(400, '0'), 1.0f);
    // The last digit, 400 zeros after the midpoint, still decides the result, so a scanner may not
    // simply drop digits beyond some length.
    expectReadsAs(mid + std::string(400, '0') + "1", 0x1.000002p0f);
    expectReadsAs("1.000000059604644775390624" + std::string(400, '9'), 1.0f);
}

TEST(ScanFloat, NeverReadsPastEndOrNul) {
    const char text[] = "1.5e10";
    float got = 0.0f;
    // The given end cuts the exponent off before its digits, so the "e" is given back and the end
    // lies after "1.5".
    ScanResult r = scanFloat(text, text + 4, got);  // "1.5e"
    EXPECT_EQ(r.status, ScanStatus::ok);
    EXPECT_EQ(r.end, text + 3);
    EXPECT_FLOAT_BITS(1.5f, got);
    r = scanFloat(text, text + 1, got);
    EXPECT_EQ(r.end, text + 1);
    EXPECT_FLOAT_BITS(1.0f, got);

    const std::string withNul(
        "2.5\0"
        "5",
        5);
    ScanStatus status;
    EXPECT_EQ(scanText(scanFloat, withNul, got, status), 3);
    EXPECT_FLOAT_BITS(2.5f, got);
    const std::string nulInExponent(
        "2e\0"
        "5",
        4);
    EXPECT_EQ(scanText(scanFloat, nulInExponent, got, status), 1);
}

// For each pair of neighbouring floats, the text of their midpoint must read as the even one, and
// the smallest change up or down must pick the nearer one. The fixed list covers zero, both sides
// of the step from subnormal to normal, of 1 and of 2^24, and the pair just below FLT_MAX.
TEST(ScanFloat, MidpointsRoundToEvenAndADigitPastThemDoesNot) {
    SplitMix64 rng{seed};
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<uint32_t> lows = {0x00000000, 0x00000001, 0x007FFFFF, 0x00800000, 0x3F7FFFFF,
                                  0x3F800000, 0x4B7FFFFF, 0x4B800000, 0x7F7FFFFE};
    for (int i = 0; i < 2000; ++i) {
        const uint32_t bits = static_cast<uint32_t>(rng.next()) & 0x7FFFFFFF;
        // The upper neighbour is bits + 1, so bits stop below FLT_MAX, 0x7F7FFFFF, to keep it
        // finite.
        if (bits < 0x7F7FFFFF) lows.push_back(bits);
    }
    for (uint32_t lowBits : lows) {
        const float low = floatFromBits(lowBits);
        const float high = floatFromBits(lowBits + 1);
        const float even = (lowBits & 1) == 0 ? low : high;
        // Exact in double: two neighbouring floats need 25 bits.
        const std::string mid = exactText((double(low) + double(high)) / 2);
        expectReadsAs(mid, even);
        expectReadsAs("-" + mid, -even);
        // For lowBits 0x4B800000 the midpoint is 16777217: 16777217.1 must give 16777218, and
        // further down 16777216.99999999 must give 16777216.
        expectReadsAs(withPoint(mid) + "1", high);
        expectReadsAs(withPoint(mid) + "000000000000000000000000000001", high);
        // One unit less in the last place, then nines: still below the midpoint.
        expectReadsAs(withPoint(oneUnitLess(mid)) + "99999999", low);
        if (HasFailure()) break;
    }
}

// Nine significant digits are enough to tell any two floats apart, so reading them back must
// restore the same bits. The sign is added by hand because significantText takes positive values.
TEST(ScanFloat, NineSignificantDigitsReadBackBitExact) {
    SplitMix64 rng{seed + 1};
    SCOPED_TRACE("seed " + std::to_string(seed + 1));
    for (int i = 0; i < 10000; ++i) {
        const uint32_t bits = static_cast<uint32_t>(rng.next());
        const float v = floatFromBits(bits);
        if (!(v == v) || v - v != 0.0f || v == 0.0f) continue;  // NaN, infinities, zeros
        const float magnitude = v < 0 ? -v : v;
        const std::string text = (v < 0 ? "-" : "") + significantText(double(magnitude), 9);
        expectReadsAs(text, v);
        if (HasFailure()) break;
    }
}

TEST(ScanFloat, FastPathsMatchBigIntPath) {
    SplitMix64 rng{seed + 2};
    SCOPED_TRACE("seed " + std::to_string(seed + 2));
    std::vector<std::string> texts;
    // Random shapes: 1 to 22 digits, a point anywhere or none, small exponents.
    for (int i = 0; i < 20000; ++i) {
        const uint32_t count = 1 + rng.below(22);
        std::string digits;
        for (uint32_t d = 0; d < count; ++d) digits += static_cast<char>('0' + rng.below(10));
        std::string t = rng.below(3) == 0 ? "-" : "";
        // point runs from 0 to count + 1: 0 puts it before the digits, count after them, and count
        // + 1 means none.
        const uint32_t point = rng.below(count + 2);
        t += point <= count ? digits.substr(0, point) + "." + digits.substr(point) : digits;
        if (rng.below(2) == 0) {
            t += rng.below(2) == 0 ? "e" : "E-";
            t += std::to_string(rng.below(30));
        }
        texts.push_back(t);
    }
    // Integers where adjacent floats are 2 to 1024 apart, many of them midpoints, and
    // decimals just off them: where rounding in double first would go wrong.
    for (int i = 0; i < 4000; ++i) {
        const int shift = 1 + static_cast<int>(rng.below(10));
        // odd has 25 bits with the lowest set, one more than a float holds, so it lies halfway
        // between two floats, and the shift below keeps it so. With shift 1 and odd 16777217 the
        // neighbours are 16777216 and 16777218. 64 bits are needed, as shift 10 reaches nearly
        // 2^34.
        const uint64_t odd = 2 * (0x800000 + rng.below(0x800000)) + 1;
        const uint64_t mid = odd << (shift - 1);
        texts.push_back(std::to_string(mid));
        texts.push_back(std::to_string(mid) + ".000000001");
        texts.push_back(std::to_string(mid - 1) + ".999999999");
        // The same value with its point moved one place and e1 to make up for it, so the midpoint
        // is reached through a power of ten.
        texts.push_back(std::to_string(mid / 10) + "." + std::to_string(mid % 10) + "e1");
    }
    // Midpoints with a short fraction: values near 2^20, where floats are 2^-3 apart.
    for (int i = 0; i < 2000; ++i) {
        const uint32_t odd = 2 * (0x800000 + rng.below(0x800000)) + 1;
        // An odd count of 1/32 has exactly five fraction digits, so the text has a point and the
        // "00001" appended below lands in the fraction.
        texts.push_back(exactText(double(odd) * 0x1p-5));
        texts.push_back(exactText(double(odd) * 0x1p-5) + "00001");
    }
    // Midpoints between floats written to 15 or 16 digits: the nearest such decimal often
    // lies within half a double step of the midpoint without being it, so that the double
    // path computes the midpoint itself.
    for (int i = 0; i < 6000; ++i) {
        // Patterns from 2^-24 up to, but not including, 2^23.
        const uint32_t lowBits = 0x33800000 + rng.below(0x4B000000 - 0x33800000);
        const double mid =
            (double(floatFromBits(lowBits)) + double(floatFromBits(lowBits + 1))) / 2;
        texts.push_back(significantText(mid, 16));
        texts.push_back(significantText(mid, 15));
    }
    for (const std::string& text : texts) {
        float fast = 12345.0f;
        float big = 12345.0f;
        const ScanResult a = scanFloat(text.data(), text.data() + text.size(), fast);
        const ScanResult b = scanFloatByBigInt(text.data(), text.data() + text.size(), big);
        // Bits rather than values are compared, as == would take 0 and -0 for equal. Both scans
        // start from 12345, so when both refuse a text the untouched values match too.
        if (a.status != b.status || a.end != b.end ||
            testing_support::bitsOf(fast) != testing_support::bitsOf(big)) {
            ADD_FAILURE() << text << ": scanFloat " << statusName(a.status) << " "
                          << testing_support::describeFloat(fast) << ", big-integer path "
                          << statusName(b.status) << " " << testing_support::describeFloat(big);
            break;
        }
    }
}
