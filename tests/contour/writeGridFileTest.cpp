/*
 * Has writeGridFile write small grids to temporary files and compares the files byte for byte,
 * along with the result, 0 on success and -1 on failure. Each test fills a Header, passes it
 * through write, which puts the fields in the order the function takes them, and checks the bytes
 * against text passed through native. The tests cover the header lines, the column-major order of
 * the values, the rounding and width of cells, and failures on opening and on closing.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <string>

#include "contour/writeGridFile.h"
#include "support/capture.h"

using testing_support::readFileBinary;
using testing_support::TempFile;
using velmora::writeGridFile;

namespace {

// The file is written in text mode: "\n" lands as the platform's line end.
std::string native(const std::string& text) {
#if defined(_WIN32)
    // The files are read back in binary, so the expected text needs the carriage return that text
    // mode puts before each line feed.
    std::string out;
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
#else
    return text;
#endif
}

// Opens for reading, which never creates the file, so the check cannot bring about what it looks
// for.
bool exists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// Distinct header values, so a field taken from the wrong argument shows.
struct Header {
    // Type 4 is the one shown with the full four-line header; tests of cells alone set another
    // type to get a single header line.
    int32_t gridType = 4;
    // line2 and line3 are in the order the file shows them. The line3 values are exact in binary,
    // so their six decimals carry no rounding.
    int32_t line2[6] = {1, -2, 30, 400, 5000, -60000};
    float line3[6] = {1.25f, 2.75f, 3.5f, -4.5f, 5.0625f, 6e6f};
    // Numbered by place in the fourth header line, where the column and row counts come first,
    // then these three, then two zeros.
    float line4Val3 = 100.0f;
    float line4Val4 = 0.5f;
    float line4Val5 = -2.25f;
    std::string desc = "rain";
};

// The one place that knows the argument order, which is not that of the file: line4Val3 comes
// after line4Val4 and line4Val5, and the first two line3 values come last. Many neighbours share a
// type, so a swap would still compile and show only in the output.
int32_t write(const std::string& path, const Header& h, int32_t colNum, int32_t rowNum,
              const float* gridVal) {
    return writeGridFile(h.gridType, h.line2[0], h.line2[1], h.line2[2], h.line2[3], h.line2[4],
                         h.line2[5], h.line4Val4, h.line4Val5, h.line4Val3, colNum, rowNum,
                         path.c_str(), h.desc.c_str(), h.line3[2], h.line3[3], h.line3[4],
                         h.line3[5], h.line3[0], h.line3[1], gridVal);
}

// The first three header lines for an unchanged Header. The fourth depends on the counts, so each
// test adds it.
const char* const type4Header =
    "diamond 4 rain\n"
    "1 -2 30 400 5000 -60000\n"
    "1.250000 2.750000 3.500000 -4.500000 5.062500 6000000.000000\n";

}  // namespace

TEST(WriteGridFile, TypeFourWritesFourHeaderLinesThenRowsColumnMajor) {
    TempFile file("");
    // Two columns, three rows: column c, row r is element c * 3 + r.
    const float grid[6] = {0.0f, 1.5f, -2.25f, 10.0f, 11.5f, 12.75f};
    // Row 1 takes elements 0 * 3 + 1 = 1 and 1 * 3 + 1 = 4, which gives 1.50 and 11.50, each ten
    // characters wide.
    EXPECT_EQ(0, write(file.path(), Header{}, 2, 3, grid));
    EXPECT_EQ(
        native(std::string(type4Header) + "2 3 100.000000 0.500000 -2.250000 0.000000 0.000000\n"
                                          "      0.00     10.00\n"
                                          "      1.50     11.50\n"
                                          "     -2.25     12.75\n"),
        readFileBinary(file.path()));
}

TEST(WriteGridFile, OtherTypesWriteOnlyTheFirstHeaderLine) {
    TempFile file("");
    Header h;
    h.gridType = 14;
    const float grid[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(0, write(file.path(), h, 3, 2, grid));
    EXPECT_EQ(native("diamond 14 rain\n"
                     "      1.00      3.00      5.00\n"
                     "      2.00      4.00      6.00\n"),
              readFileBinary(file.path()));

    // The sign counts: -4 is not type 4 and gets the single header line.
    h.gridType = -4;
    h.desc = "";
    EXPECT_EQ(0, write(file.path(), h, 1, 1, grid));
    // An empty description leaves the blank before the line end.
    EXPECT_EQ(native("diamond -4 \n      1.00\n"), readFileBinary(file.path()));
}

TEST(WriteGridFile, CountsOfZeroOrBelow) {
    const float grid[1] = {7.0f};
    struct Row {
        const char* name;
        int32_t colNum, rowNum;
        const char* line4Start;
        const char* body;
    };
    // Counts are printed as given, even below zero. Rows decide the number of lines, so three rows
    // without columns still give three line ends, while no rows give nothing. No row here reads a
    // grid value.
    const Row rows[] = {
        {"no rows", 2, 0, "2 0", ""},
        {"negative rows", 2, -3, "2 -3", ""},
        {"no columns: empty rows", 0, 3, "0 3", "\n\n\n"},
        {"negative columns: empty rows", -2, 2, "-2 2", "\n\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFile file("");
        EXPECT_EQ(0, write(file.path(), Header{}, row.colNum, row.rowNum, grid));
        EXPECT_EQ(native(std::string(type4Header) + row.line4Start +
                         " 100.000000 0.500000 -2.250000 0.000000 0.000000\n" + row.body),
                  readFileBinary(file.path()));
    }
}

TEST(WriteGridFile, CellsTiesAndWideValues) {
    struct Row {
        const char* name;
        float v;
        const char* cell;
    };
    // The ties are exact in binary. 0.125 and 1234.625 tell the rule apart from rounding to even,
    // which would give 0.12 and 1234.62; 0.375 and 2.875 go up under both. 9999999.00 fills the
    // ten characters exactly, and a longer value is written whole, not cut.
    const Row rows[] = {
        {"exact tie rounds away from zero", 0.125f, "      0.13"},
        {"negative tie", -0.125f, "     -0.13"},
        {"tie rounding up", 0.375f, "      0.38"},
        {"negative tie rounding up", -2.875f, "     -2.88"},
        {"larger tie", 1234.625f, "   1234.63"},
        {"just below a tie stays down", 0x1.fffffep-4f, "      0.12"},
        {"minus one keeps its sign inside", -1.0f, "     -1.00"},
        {"negative zero", -0.0f, "     -0.00"},
        {"small negative rounds to -0.00", -0.004f, "     -0.00"},
        {"widest that fits", 9999999.0f, "9999999.00"},
        {"most negative that fits", -999999.0f, "-999999.00"},
        {"ten million runs over", 10000000.0f, "10000000.00"},
        {"minus one million runs over", -1000000.0f, "-1000000.00"},
        {"float max written whole", FLT_MAX, "340282346638528859811704183484516925440.00"},
        {"carry into a new digit", 99.996f, "    100.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFile file("");
        Header h;
        h.gridType = 1;
        // The same value twice: a wide cell runs into the next with no blank.
        const float grid[2] = {row.v, row.v};
        EXPECT_EQ(0, write(file.path(), h, 2, 1, grid));
        EXPECT_EQ(native(std::string("diamond 1 rain\n") + row.cell + row.cell + "\n"),
                  readFileBinary(file.path()));
    }
}

TEST(WriteGridFile, HeaderFloatsUseSixDecimalsWithTheTieRule) {
    TempFile file("");
    Header h;
    // 2^-7 = 0.0078125 is an exact tie at six decimals.
    h.line3[0] = 0.0078125f;
    h.line3[1] = -0.0078125f;
    // 1e10 is exact as a float, so all its digits are known. 0.1f lies slightly off 0.1, too
    // little to show in six decimals, and 3.4e-7 rounds to zero.
    h.line3[2] = 1e10f;
    h.line3[3] = 0.1f;
    h.line3[4] = -0.0f;
    h.line3[5] = 3.4e-7f;
    // With both counts 0 no value is read, so a null grid is allowed.
    EXPECT_EQ(0, write(file.path(), h, 0, 0, nullptr));
    EXPECT_EQ(native("diamond 4 rain\n"
                     "1 -2 30 400 5000 -60000\n"
                     "0.007813 -0.007813 10000000000.000000 0.100000 -0.000000 0.000000\n"
                     "0 0 100.000000 0.500000 -2.250000 0.000000 0.000000\n"),
              readFileBinary(file.path()));
}

TEST(WriteGridFile, ReplacesAnExistingFile) {
    // Far longer than the new content, so any old bytes left behind would show in the comparison.
    TempFile file(std::string(5000, 'x') + "\n");
    Header h;
    h.gridType = 2;
    const float grid[1] = {3.0f};
    EXPECT_EQ(0, write(file.path(), h, 1, 1, grid));
    EXPECT_EQ(native("diamond 2 rain\n      3.00\n"), readFileBinary(file.path()));
}

// A failure like any other, told by the result alone.
TEST(WriteGridFile, PathThatCannotBeOpenedGivesMinusOneAndNothingElse) {
    // The directory itself does not exist, so the open fails, and the checks below make sure that
    // neither it nor the file was created on the way.
    const std::string dir = testing_support::missingPath();
#if defined(_WIN32)
    const std::string path = dir + "\\grid.grd";
#else
    const std::string path = dir + "/grid.grd";
#endif
    const float grid[1] = {3.0f};
    // Starts at the success value, so the -1 can only come from the call.
    int32_t result = 0;
    const auto io = testing_support::capture([&] { result = write(path, Header{}, 1, 1, grid); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(io.out, "");
    EXPECT_EQ(io.err, "");
    EXPECT_FALSE(exists(path));
    EXPECT_FALSE(exists(dir));
}

#if !defined(_WIN32)
TEST(WriteGridFile, FailedFlushAtCloseGivesMinusOne) {
    // /dev/full opens but refuses every write, so the buffered output fails at the close.
    std::FILE* probe = std::fopen("/dev/full", "w");
    // Systems without this device skip the test rather than fail it.
    if (probe == nullptr) GTEST_SKIP() << "/dev/full not available";
    std::fclose(probe);
    const float grid[2] = {1.0f, 2.0f};
    EXPECT_EQ(-1, write("/dev/full", Header{}, 1, 2, grid));
}
#endif
