/*
 * Checks the number writers in two ways. Tables pin the exact text for chosen inputs, which
 * settles rounding, notation, padding and sign to the character. Generated floats, drawn from
 * fixed seeds and gathered in a vector, go through both the fast general writer and its
 * big-integer counterpart, and the two texts must agree. That comparison shows agreement only, so
 * the tables are what tie both writers to the right answer.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "contour/floatMath.h"
#include "contour/numFormat.h"
#include "contour/numScan.h"
#include "support/capture.h"
#include "support/splitMix64.h"

using velmora::appendFixed;
using velmora::formatGeneral6;
using velmora::toFloat;

using testing_support::floatFromBits;
using testing_support::SplitMix64;

namespace {

// Fixed, so a failing run can be repeated with the same values; the second random test takes seed
// + 1 for a different sequence.
constexpr uint64_t seed = 20240612;

std::string general6ByBigInt(float v) {
    char buf[velmora::general6MaxChars];
    return std::string(buf, velmora::writeGeneral6ByBigInt(buf, v));
}

// The float nearest to a decimal text, by the library's own scanner.
float nearestFloat(const std::string& text) {
    // The scan's status is not looked at: a text beyond the float range, such as 9.9999e38, leaves
    // f as it is, so the caller gets 0.
    float f = 0.0f;
    velmora::scanFloat(text.data(), text.data() + text.size(), f);
    return f;
}

// Every float from `steps` below v to `steps` above it, both signs; stays finite.
void addNeighbours(std::vector<float>& out, float v, int steps) {
    // Finite floats of one sign are ordered like their bit patterns, so adding d to the pattern
    // moves d floats along: 1.0f is 0x3F800000, and d = -1 gives 0x3F7FFFFF, the float just below
    // 1.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7FFFFFFF;
    for (int d = -steps; d <= steps; ++d) {
        // Signed 64 bits let the sum go below zero next to 0.0f, where 32 unsigned bits would wrap
        // to a huge pattern. 0x7F800000 is infinity.
        const int64_t b = int64_t(bits) + d;
        if (b < 0 || b >= 0x7F800000) continue;
        const float f = floatFromBits(static_cast<uint32_t>(b));
        out.push_back(f);
        out.push_back(-f);
    }
}

// First mismatch between the fast path and the big-integer path, as a failure.
void expectFastMatchesBigInt(const std::vector<float>& values) {
    for (float v : values) {
        const std::string fast = formatGeneral6(v);
        const std::string big = general6ByBigInt(v);
        if (fast != big) {
            ADD_FAILURE() << testing_support::describeFloat(v) << ": fast \"" << fast
                          << "\", big-integer \"" << big << "\"";
            return;
        }
    }
}

std::string fixed(double v, int decimals, int width = 0) {
    std::string s;
    appendFixed(s, v, decimals, width);
    return s;
}

}  // namespace

// Each expected text holds for both writers. The notation follows the exponent after rounding to
// six digits: -4 to 5 gives fixed, the rest scientific. 999999.5f is held exactly and is a tie; it
// rounds up to 1.00000 × 10^6, and exponent 6 makes it 1e+006.
TEST(FormatGeneral6, WritesLikeTheStreamDefault) {
    struct Row {
        float value;
        const char* expected;
        const char* why;
    } rows[] = {
        {0.1f, "0.1", "nearest float, 0.100000001490116..."},
        {1234.56f, "1234.56", "typical"},
        {0.5f, "0.5", "typical"},
        {9876.5f, "9876.5", "typical"},
        {-2.5f, "-2.5", "negative"},
        {3.0f, "3", "no bare point"},
        {0.3f, "0.3", "trailing zeros dropped"},
        {2.0f / 3.0f, "0.666667", "six digits, rounded up"},
        {12.3456789f, "12.3457", "six digits"},
        {1.6875f, "1.6875", "exact, short"},
        {11.675f, "11.675", "nearest float 11.67500019..."},
        {100000.0f, "100000", "exponent 5: still fixed"},
        {999999.0f, "999999", "largest six-digit integer"},
        {999999.4f, "999999", "nearest float 999999.375 rounds down"},
        {1000000.0f, "1e+006", "exponent 6: scientific, three exponent digits"},
        {16777216.0f, "1.67772e+007", "scientific with digits"},
        {123456789.0f, "1.23457e+008", "scientific, rounded"},
        {1e38f, "1e+038", "large"},
        {FLT_MAX, "3.40282e+038", "largest float"},
        {0.0001f, "0.0001", "exponent -4 after rounding 9.99999974e-5 up"},
        {0.000123456f, "0.000123456", "exponent -4: fixed"},
        {0.0000123456f, "1.23456e-005", "exponent -5: scientific"},
        {0.00001f, "1e-005", "rounds up to 1e-5"},
        {0.000099999f, "9.9999e-005", "below 1e-4 stays scientific"},
        {FLT_MIN, "1.17549e-038", "least normal"},
        {0x1p-149f, "1.4013e-045", "least subnormal"},
        // Exact ties at the sixth digit go away from zero.
        {1.015625f, "1.01563", "tie 1.015625"},
        {-1.015625f, "-1.01563", "tie, negative: away from zero"},
        {123456.5f, "123457", "tie 123456.5"},
        {12345.25f, "12345.3", "tie 12345.25"},
        {1234565.0f, "1.23457e+006", "tie in scientific notation"},
        {0.001953125f, "0.00195313", "tie 2^-9"},
        {99999.5f, "99999.5", "exact, no rounding"},
        // Rounding that carries into a new digit moves the exponent.
        {9.999996f, "10", "9.99999618... carries"},
        {9.999995f, "10", "9.99999523... carries"},
        {9.999994f, "9.99999", "9.99999427... does not"},
        {99999.95f, "100000", "99999.953125 carries to exponent 5"},
        {999999.5f, "1e+006", "tie carries into exponent 6: scientific"},
        {-999999.5f, "-1e+006", "the same, negative"},
        {0.0000999995f, "9.99995e-005", "stays below 1e-4"},
        {9.999995e-5f, "9.99999e-005", "nearest float 9.9999947e-5 does not carry"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.why) + ", " + testing_support::describeFloat(row.value));
        EXPECT_EQ(formatGeneral6(row.value), row.expected);
        EXPECT_EQ(general6ByBigInt(row.value), row.expected);
    }
}

// Inputs are bit patterns because a plain float literal cannot choose a NaN's sign or payload.
// Negative zero and negative infinity keep their minus sign, while NaN has one spelling whatever
// its bits.
TEST(FormatGeneral6, ZerosInfinitiesAndNan) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        uint32_t bits;
        const char* expected;
    } rows[] = {
        {0x00000000, "0"},    {0x80000000, "-0"},  {0x7F800000, "inf"},
        {0xFF800000, "-inf"}, {0x7FC00000, "nan"}, {0xFFC00000, "nan"},  // sign ignored
        {0x7F800001, "nan"},  {0xFFFFFFFF, "nan"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(formatGeneral6(floatFromBits(row.bits)), row.expected);
        EXPECT_EQ(general6ByBigInt(floatFromBits(row.bits)), row.expected);
    }
    EXPECT_EQ(formatGeneral6(-inf), "-inf");
}

// The buffer has eight bytes more than the stated maximum, all set to '#'. A terminator or a stray
// write after the returned end would replace one of them, and the loop from end onward would see
// it.
TEST(WriteGeneral6, WritesNoNulAndNothingPastItsEnd) {
    for (float v : {1234.56f, -1.17549435e-38f, 0.0001f, -0.0f}) {
        char buf[velmora::general6MaxChars + 8];
        std::memset(buf, '#', sizeof buf);
        char* end = velmora::writeGeneral6(buf, v);
        const std::string written(buf, end);
        EXPECT_EQ(written, formatGeneral6(v));
        EXPECT_EQ(written.find('\0'), std::string::npos);
        for (const char* p = end; p != buf + sizeof buf; ++p) EXPECT_EQ(*p, '#');
    }
    // The longest output fits the stated room.
    EXPECT_LE(formatGeneral6(-1.17549435e-38f).size(), size_t(velmora::general6MaxChars));
}

TEST(WriteGeneral6, FastPathMatchesBigIntOnRandomBitPatterns) {
    SplitMix64 rng{seed};
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<float> values;
    for (int i = 0; i < 200000; ++i)
        values.push_back(floatFromBits(static_cast<uint32_t>(rng.next())));
    // Every binary exponent, subnormals included, with random mantissas.
    for (uint32_t biased = 0; biased < 255; ++biased) {
        for (int i = 0; i < 200; ++i) {
            // The exponent field starts at bit 23 and the draw fills the 23 bits under it. Field 0
            // gives zero and the subnormals; stopping before 255 leaves out infinities and NaNs.
            // The sign bit stays clear.
            values.push_back(floatFromBits((biased << 23) | rng.below(0x800000)));
        }
    }
    expectFastMatchesBigInt(values);
}

TEST(WriteGeneral6, FastPathMatchesBigIntNearTiesAndPowersOfTen) {
    SplitMix64 rng{seed + 1};
    SCOPED_TRACE("seed " + std::to_string(seed + 1));
    std::vector<float> values;
    // Exact ties: odd j / 2^t whose decimal expansion, j × 5^t digits, has exactly seven
    // digits ending in 5; only t <= 9 leaves room for that.
    uint32_t pow5 = 1;
    // pow5 is 5^t, kept in step by the loop header. j / 2^t equals j × 5^t / 10^t, so its digits
    // are those of j × 5^t: with t = 3 and j = 8001, 8001 × 125 = 1000125 and 8001 / 8 = 1000.125,
    // a tie between 1000.12 and 1000.13.
    for (int t = 0; t <= 9; ++t, pow5 *= 5) {
        // lo is rounded up and hi down, which keeps j × pow5 at seven digits. For t = 3 the range
        // is 8000 to 79999, for t = 9 it is 1 to 5.
        const uint32_t lo = (1000000 + pow5 - 1) / pow5;
        const uint32_t hi = 9999999 / pow5;
        for (int i = 0; i < 400; ++i) {
            const uint32_t j = (lo + rng.below(hi - lo + 1)) | 1;
            if (j > hi) continue;
            // j stays below 2^24, so the quotient is exact in float too and the tie survives the
            // conversion.
            addNeighbours(values, toFloat(double(j) / double(uint32_t(1) << t)), 2);
        }
    }
    // Around every power of ten and around the values that round up to one, or stay just
    // short of it: 999999.5, 9.999995, 0.000099999 and their kin at every exponent.
    const char* mantissas[] = {"1",       "9.999995", "9.999996", "9.999994",  "9.9999949999",
                               "9.99999", "1.000005", "9.999985", "1.0000005", "9.9999"};
    for (int x = -45; x <= 38; ++x) {
        for (const char* m : mantissas) {
            const float v = nearestFloat(std::string(m) + "e" + std::to_string(x));
            if (v - v == 0.0f) addNeighbours(values, v, 4);
        }
    }
    expectFastMatchesBigInt(values);
}

TEST(AppendFixed, WritesLikePrintfFixed) {
    struct Row {
        double value;
        int decimals;
        int width;
        const char* expected;
        const char* why;
    } rows[] = {
        {1234.5, 2, 10, "   1234.50", "right-aligned"},
        {-12.25, 2, 10, "    -12.25", "sign inside the width"},
        {1e7, 2, 10, "10000000.00", "wider than the field: not cut"},
        {3.0, 6, 0, "3.000000", "%f"},
        {1.0 / 3.0, 6, 0, "0.333333", "%f"},
        {2.5, 0, 0, "3", "no point for 0 decimals; tie away from zero"},
        {-0.5, 0, 0, "-1", "tie away from zero, negative"},
        {0.5, 0, 0, "1", "tie away from zero"},
        {0.125, 2, 0, "0.13", "exact tie"},
        {0.375, 2, 0, "0.38", "exact tie"},
        {-99.875, 2, 0, "-99.88", "exact tie, negative"},
        {0.005, 2, 0, "0.01", "the double is 0.005000000000000000104"},
        {double(0.005f), 2, 0, "0.00", "the float is 0.004999999888"},
        {1.005, 2, 0, "1.00", "the double is 1.00499999999999989"},
        {2.675, 2, 0, "2.67", "the double is 2.67499999999999982"},
        {999.995, 2, 0, "1000.00", "the double is 999.995000000000004547: carries"},
        {9.9999999, 2, 0, "10.00", "carries into a new digit"},
        {99.5, 0, 0, "100", "carries into a new digit"},
        {999999.5, 0, 0, "1000000", "carries into a new digit"},
        {0.9999995, 6, 0, "1.000000", "carries into the integer part"},
        {double(1234.5678f), 2, 0, "1234.57", "a widened float"},
        {double(1234.5678f), 6, 0, "1234.567749", "a widened float, %f"},
        {123456789012345678.0, 2, 0, "123456789012345680.00", "integer beyond 2^53"},
        {0.1, 20, 0, "0.10000000000000000555", "exact digits, not a shortest form"},
        {double(0.1f), 30, 0, "0.100000001490116119384765625000", "exact, then zeros"},
        {1e-7, 6, 0, "0.000000", "rounds to zero"},
        {-0.001, 2, 0, "-0.00", "negative rounding to zero keeps its sign"},
        {-0.0, 2, 10, "     -0.00", "negative zero keeps its sign"},
        {0.0, 2, 10, "      0.00", "zero"},
        {0x1p-1074, 2, 0, "0.00", "least subnormal double"},
        {double(FLT_MAX), 2, 0, "340282346638528859811704183484516925440.00", "largest float"},
        {std::numeric_limits<double>::infinity(), 2, 10, "       inf", "padded"},
        {-std::numeric_limits<double>::infinity(), 2, 10, "      -inf", "padded"},
        {std::numeric_limits<double>::quiet_NaN(), 2, 10, "       nan", "padded"},
        {-std::numeric_limits<double>::quiet_NaN(), 2, 0, "nan", "sign ignored"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(fixed(row.value, row.decimals, row.width), row.expected);
    }
}

// A finite double is a whole number times a power of two, so its decimal expansion ends. These
// cases ask for it in full, where an approximation would show as wrong digits.
TEST(AppendFixed, ExactAtTheEndsOfTheDoubleRange) {
    EXPECT_EQ(fixed(0x1p-149, 149, 0),
              "0.0000000000000000000000000000000000000000000014012984643248170709237295832899161"
              "3128026194187651577175706828388979108268586060148663818836212158203125");
    EXPECT_EQ(fixed(DBL_MAX, 0, 0),
              "1797693134862315708145274237317043567980705675258449965989174768031572607800285"
              "3876058955863276687817154045895351438246423432132688946418276846754670353751698"
              "6049910576551282076245490090389328944075868508455133942304583236903222948165808"
              "559332123348274797826204144723168738177180919299881250404026184124858368");
    // 2^-1074 has 1074 fraction digits, the last a 5: all of them, then zeros.
    const std::string least = fixed(0x1p-1074, 1080, 0);
    // ASSERT, because the substr calls below rely on the length: a start past the end would throw.
    ASSERT_EQ(least.size(), size_t(2 + 1080));
    EXPECT_EQ(least.substr(0, 2 + 323 + 10), "0." + std::string(323, '0') + "4940656458");
    // Skips "0." and 1071 fraction digits: digits 1072 to 1074 are 625, and six places of zeros
    // follow.
    EXPECT_EQ(least.substr(2 + 1071), "625000000");
}

// The width applies to the number being added, not to the string so far: 1.00 gets two spaces to
// make six characters, and -7.5 rounds to -8 and gets one to make three.
TEST(AppendFixed, AppendsToWhatIsThere) {
    std::string s = "ab";
    appendFixed(s, 1.0, 2, 6);
    appendFixed(s, -7.5, 0, 3);
    EXPECT_EQ(s, "ab  1.00 -8");
}

// The magnitude of INT32_MIN, 2147483648, does not fit in int32_t, so a writer that negated in 32
// bits would overflow on that row.
TEST(AppendInt, WritesLikePercentD) {
    struct Row {
        int32_t value;
        const char* expected;
    } rows[] = {{0, "0"},
                {7, "7"},
                {-1, "-1"},
                {1000000, "1000000"},
                {INT32_MAX, "2147483647"},
                {INT32_MIN, "-2147483648"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        std::string s = "x";
        velmora::appendInt(s, row.value);
        EXPECT_EQ(s, std::string("x") + row.expected);
        // The longest output has 11 characters, so end stays inside the 16 bytes, and the '#'
        // found there shows that no terminator was written.
        char buf[16];
        std::memset(buf, '#', sizeof buf);
        char* end = velmora::writeInt(buf, row.value);
        EXPECT_EQ(std::string(buf, end), row.expected);
        EXPECT_EQ(*end, '#');
    }
}
