/*
 * Runs rainmain from contour file to result array on small inputs and compares both its captured
 * output and its floats with pinned rows. The contours of a row are used twice, to write the input
 * file and to build the reader's expected lines, so the vertex counts on the two sides cannot
 * drift apart. The row's own text and array then cover the point values. A second test compares
 * two calls in one process with each other, which would show state carried from one run into the
 * next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture.h"
#include "support/contourText.h"
#include "velmora.h"

using testing_support::capture;
using testing_support::Contour;
using testing_support::contourFile;
using testing_support::TempFile;

namespace {

// Filled by position in the rows, in the same order in which rainmain takes the six values. Both
// ends count: 1 to 9 with step 2 gives 1, 3, 5, 7, 9. A negative step goes with xmin above xmax,
// so 6 to 0 by -1.5 visits 6, 4.5, 3, 1.5, 0.
struct GridBox {
    float xmin, xmax, ymin, ymax, dx, dy;
};

struct Case {
    const char* name;
    std::vector<Contour> contours;
    GridBox box;
    // One "x  y value" line per point that has a value, with x running fastest. Points outside the
    // contours have no line at all.
    std::string pointLines;
    // Here y runs fastest, unlike in pointLines: the cell is xIndex * yCount + yIndex. In "single
    // hill" the second printed line, (3,1) with 11.1766, is therefore cell 1 * 5 + 0 = 5, not cell
    // 1. A cell of -1 marks a point without a stored value.
    std::vector<float> grid;
};

// What the reader prints for such a file before any point line.
std::string readerLines(const std::vector<Contour>& contours) {
    std::string text = testing_support::opened +
                       "read lines  0 \nLSYM\n"
                       "read linesymbols  0 \nSYM\nread symbols  0 \nread closed lines  CLOSED " +
                       std::to_string(contours.size()) + " \nCLOSED\n";
    // One line per contour in file order, with its vertex count printed twice.
    for (const auto& c : contours) {
        const std::string n = std::to_string(c.points.size());
        // The label is spelled as bytes so that the comparison does not depend on the encoding of
        // this source. The space after the last escape also ends it, since a hex escape takes in
        // every hex digit that follows.
        text += "\xCF\xDF\xCC\xF5\xC9\xCF\xB5\xE3\xCA\xFD " + n + "  sssssssss" + n + "\n";
    }
    return text;
}

// The expected values are pinned, not derived here: they are the run's own output, bit for
// bit, when these cases were written (the model of the run they were first checked against
// is not part of this repository). They hold both builds, and every later change, to the
// same bits and bytes; the rules behind them are worked by hand, a step at a time, in the
// tests of each operation (valuationTest.cpp, smoothLineTest.cpp, geometryTest.cpp).
const std::vector<Case>& cases() {
    // Built on the first call and kept, so references to rows stay valid.
    // SecondCallRepeatsTheFirst picks its row by index, so inserting or moving rows changes what
    // it runs. In "above 9999" the points at y = 50 are printed (10415.8, 11431.5, 10080) while
    // their cells 1, 4 and 7 hold -1: a missing value in the array does not imply a missing line.
    // In "on a vertex" the corners (2,2) and (2,6) give a real 0, whereas (6,2) and (6,6) give -1
    // and no line.
    static const std::vector<Case> rows = {
        {"single hill",
         {{10.0f, {{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 10.0f}}}},
         {1.0f, 9.0f, 1.0f, 9.0f, 2.0f, 2.0f},
         "1  1 10.5635\n3  1 11.1766\n5  1 10.9022\n7  1 11.0043\n9  1 10.6382\n1  3 11.1568\n3  3 "
         "11.6874\n5  3 11.9113\n7  3 11.845\n9  3 11.3025\n1  5 11.5731\n3  5 12.0687\n5  5 "
         "12.7017\n7  5 12.2667\n9  5 11.2\n1  7 11.1568\n3  7 11.6874\n5  7 11.9113\n7  7 "
         "11.845\n9  7 11.3025\n1  9 10.5635\n3  9 11.1766\n5  9 10.9022\n7  9 11.0043\n9  9 "
         "10.6382\n",
         {0x1.52083ep+3f, 0x1.650434p+3f, 0x1.725702p+3f, 0x1.650434p+3f, 0x1.52083ep+3f,
          0x1.65a6b2p+3f, 0x1.75ff84p+3f, 0x1.8232d2p+3f, 0x1.75ff84p+3f, 0x1.65a6b2p+3f,
          0x1.5cde84p+3f, 0x1.7d292cp+3f, 0x1.9673fp+3f,  0x1.7d292cp+3f, 0x1.5cde84p+3f,
          0x1.602394p+3f, 0x1.7b0a46p+3f, 0x1.888888p+3f, 0x1.7b0a46p+3f, 0x1.602394p+3f,
          0x1.546c24p+3f, 0x1.69ae78p+3f, 0x1.666666p+3f, 0x1.69ae78p+3f, 0x1.546c24p+3f}},
        {"nested hill",
         {{10.0f, {{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 10.0f}}},
          {20.0f, {{3.0f, 3.0f}, {7.0f, 3.0f}, {7.0f, 7.0f}, {3.0f, 7.0f}}}},
         {1.0f, 9.0f, 1.0f, 9.0f, 2.0f, 2.0f},
         "1  1 13.3333\n3  1 16.0686\n5  1 14.9619\n7  1 15.1558\n9  1 13.3333\n1  3 16.1257\n3  3 "
         "20\n5  3 20.9999\n7  3 20\n9  3 16.0083\n1  5 16.4321\n3  5 23.1529\n5  5 26.0337\n7  5 "
         "21.4889\n9  5 16\n1  7 16.1257\n3  7 20\n5  7 20.9999\n7  7 20\n9  7 16.0083\n1  9 "
         "13.3333\n3  9 16.0686\n5  9 14.9619\n7  9 15.1558\n9  9 13.3333\n",
         {0x1.aaaaaap+3f, 0x1.02030ap+4f, 0x1.06e9eap+4f, 0x1.02030ap+4f, 0x1.aaaaaap+3f,
          0x1.011912p+4f, 0x1.4p+4f,      0x1.727272p+4f, 0x1.4p+4f,      0x1.011912p+4f,
          0x1.dec81ap+3f, 0x1.4fff76p+4f, 0x1.a08ap+4f,   0x1.4fff76p+4f, 0x1.dec81ap+3f,
          0x1.e4fc8cp+3f, 0x1.4p+4f,      0x1.57d27ep+4f, 0x1.4p+4f,      0x1.e4fc8cp+3f,
          0x1.aaaaaap+3f, 0x1.0022p+4f,   0x1p+4f,        0x1.0022p+4f,   0x1.aaaaaap+3f}},
        {"valley inside hill",
         {{10.0f, {{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 10.0f}}},
          {5.0f, {{3.0f, 3.0f}, {7.0f, 3.0f}, {7.0f, 7.0f}, {3.0f, 7.0f}}}},
         {2.0f, 8.0f, 2.0f, 8.0f, 3.0f, 3.0f},
         "2  2 6.66667\n5  2 6.13296\n8  2 6.66667\n2  5 6.467\n5  5 6.42857\n8  5 5.66667\n2  8 "
         "6.66667\n5  8 6.13296\n8  8 6.66667\n",
         {0x1.aaaaaap+2f, 0x1.9de35p+2f, 0x1.aaaaaap+2f, 0x1.888274p+2f, 0x1.9b6db8p+2f,
          0x1.888274p+2f, 0x1.aaaaaap+2f, 0x1.6aaaaap+2f, 0x1.aaaaaap+2f}},
        {"equal tops",
         {{7.0f, {{0.0f, 0.0f}, {6.0f, 0.0f}, {6.0f, 6.0f}, {0.0f, 6.0f}}},
          {7.0f, {{2.0f, 2.0f}, {8.0f, 2.0f}, {8.0f, 8.0f}, {2.0f, 8.0f}}}},
         {1.0f, 7.0f, 1.0f, 7.0f, 1.5f, 1.5f},
         "1  1 7\n2.5  1 7\n4  1 7\n5.5  1 7\n1  2.5 7\n2.5  2.5 7\n4  2.5 7\n5.5  2.5 7\n7  2.5 "
         "7.57269\n1  4 7\n2.5  4 7\n4  4 7\n5.5  4 7\n7  4 8.07877\n1  5.5 7\n2.5  5.5 7\n4  5.5 "
         "7\n5.5  5.5 7\n7  5.5 8.08575\n2.5  7 7.50817\n4  7 7.93411\n5.5  7 7.85665\n7  7 "
         "7.74411\n",
         {0x1.cp+2f, 0x1.cp+2f,      0x1.cp+2f,      0x1.cp+2f,     -1.0f,
          0x1.cp+2f, 0x1.cp+2f,      0x1.cp+2f,      0x1.cp+2f,     0x1.e085d4p+2f,
          0x1.cp+2f, 0x1.cp+2f,      0x1.cp+2f,      0x1.cp+2f,     0x1.fbc864p+2f,
          0x1.cp+2f, 0x1.cp+2f,      0x1.cp+2f,      0x1.cp+2f,     0x1.f6d36cp+2f,
          -1.0f,     0x1.e4a6e6p+2f, 0x1.028552p+3f, 0x1.02be7p+3f, 0x1.ef9f76p+2f}},
        {"on a vertex",
         {{0.0f, {{2.0f, 2.0f}, {6.0f, 2.0f}, {6.0f, 6.0f}, {2.0f, 6.0f}}}},
         {2.0f, 6.0f, 2.0f, 6.0f, 2.0f, 2.0f},
         "2  2 0\n4  2 0.52232\n2  4 1.64706\n4  4 3.15193\n6  4 0.777778\n2  6 0\n4  6 0.52232\n",
         {0.0f, 0x1.a5a5a6p+0f, 0.0f, 0x1.0b6d7cp-1f, 0x1.93725ep+1f, 0x1.0b6d7cp-1f, -1.0f,
          0x1.8e38e4p-1f, -1.0f}},
        {"above 9999",
         {{9000.0f, {{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 100.0f}, {0.0f, 100.0f}}}},
         {10.0f, 90.0f, 10.0f, 90.0f, 40.0f, 40.0f},
         "10  10 9507.16\n50  10 9811.95\n90  10 9574.38\n10  50 10415.8\n50  50 11431.5\n90  50 "
         "10080\n10  90 9507.16\n50  90 9811.95\n90  90 9574.38\n",
         {0x1.29194p+13f, -1.0f, 0x1.29194p+13f, 0x1.329f92p+13f, -1.0f, 0x1.329f92p+13f,
          0x1.2b330cp+13f, -1.0f, 0x1.2b330cp+13f}},
        {"beyond and negative step",
         {{3.0f, {{1.0f, 1.0f}, {4.0f, 1.0f}, {4.0f, 4.0f}, {1.0f, 4.0f}}}},
         {6.0f, 0.0f, -1.0f, 5.0f, -1.5f, 2.0f},
         "3  1 3.17293\n1.5  1 3.18648\n3  3 3.60804\n1.5  3 3.41813\n",
         {-1.0f,          -1.0f, -1.0f,          -1.0f,          -1.0f, -1.0f, -1.0f,
          -1.0f,          -1.0f, 0x1.9622a8p+1f, 0x1.cdd41cp+1f, -1.0f, -1.0f, 0x1.97de82p+1f,
          0x1.b58546p+1f, -1.0f, -1.0f,          -1.0f,          -1.0f, -1.0f}},
    };
    return rows;
}

}  // namespace

TEST(Rainmain, WholeRunsGiveExactValuesAndLines) {
    for (const Case& row : cases()) {
        SCOPED_TRACE(row.name);
        TempFile file(contourFile(row.contours));
        // rainmain is given no array length, so the grid of the row must have exactly as many
        // cells as its box yields. The extra last cell is a guard, and the fill value 123 occurs
        // in no expected grid, so a cell left unwritten fails too.
        std::vector<float> grid(row.grid.size() + 1, 123.0f);
        const GridBox& b = row.box;
        auto io = capture([&] {
            rainmain(file.path().c_str(), 0, grid.data(), b.xmin, b.xmax, b.ymin, b.ymax, b.dx,
                     b.dy);
        });
        EXPECT_EQ(io.err, "");
        EXPECT_TRUE(io.lineEndsNative);
        // Compared as one string, so an extra, missing or reordered line fails. The printed values
        // carry at most six significant digits, so a change in the last bits shows up only in the
        // cell loop below.
        EXPECT_EQ(io.out, readerLines(row.contours) + row.pointLines);
        ASSERT_EQ(grid.size(), row.grid.size() + 1);
        for (size_t c = 0; c < row.grid.size(); ++c) {
            SCOPED_TRACE(c);
            EXPECT_FLOAT_BITS(row.grid[c], grid[c]);
        }
        EXPECT_EQ(grid.back(), 123.0f);  // one past the grid: never written
    }
}

TEST(Rainmain, SecondCallRepeatsTheFirst) {
    // The "nested hill" row, used for its input only: its pinned text and grid are not consulted
    // here.
    const Case& row = cases()[1];
    TempFile file(contourFile(row.contours));
    const GridBox& b = row.box;
    // Separate arrays, both starting at 0, so the second call cannot pass on values left behind by
    // the first.
    std::vector<float> first(row.grid.size()), second(row.grid.size());
    auto a = capture([&] {
        rainmain(file.path().c_str(), 0, first.data(), b.xmin, b.xmax, b.ymin, b.ymax, b.dx, b.dy);
    });
    auto c = capture([&] {
        rainmain(file.path().c_str(), 0, second.data(), b.xmin, b.xmax, b.ymin, b.ymax, b.dx, b.dy);
    });
    EXPECT_EQ(a.out, c.out);
    // Compares by value rather than by bits, so a NaN in either array would fail even if both runs
    // produced it.
    EXPECT_EQ(first, second);
}
