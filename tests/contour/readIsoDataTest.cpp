/*
 * Writes small contour texts to temporary files, has readIsoData read them, and compares the
 * returned linked set and the exact text on both output streams. Each text holds a title word, the
 * type 14, a description word and five integers, then the line, line-symbol, symbol and
 * closed-line sections, each headed by a keyword and a count. The contours expected in the set
 * come from the closed-line section alone. Most tests go through readText and build the expected
 * progress text from opened, headLines and pointLine. Refusals come in three kinds: a file that
 * cannot be opened, a bad header, and a malformed section that is named on standard error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contour/readIsoData.h"
#include "support/capture.h"
#include "support/contourText.h"

using testing_support::capture;
using testing_support::opened;
using testing_support::TempFile;
using velmora::FPoint;
using velmora::IsoLine;
using velmora::IsoLineSet;

namespace {

// Given as byte escapes, so the match does not depend on the encoding of this source. The blank at
// the end belongs to the expected output.
const std::string pointWords = "\xCF\xDF\xCC\xF5\xC9\xCF\xB5\xE3\xCA\xFD ";

using SetPtr = std::unique_ptr<IsoLineSet, velmora::IsoLineSetDeleter>;

// The outcome of one read. set is null when the reader refused the text, while io is filled either
// way.
struct ReadResult {
    SetPtr set;
    testing_support::Captured io;
};

// The read runs inside capture, so what it prints lands in io, and the raw result goes straight
// into the owning pointer, which frees it through IsoLineSetDeleter when the test ends.
ReadResult readText(const std::string& text) {
    TempFile file(text);
    ReadResult r;
    r.io = capture([&] { r.set.reset(velmora::readIsoData(file.path().c_str())); });
    return r;
}

// The line expected for each closed contour once its point count is read. The count stands in it
// twice, the second time right after the run of s, and a negative one keeps its sign:
// pointLine(-3) ends in "sssssssss-3".
std::string pointLine(int n) {
    return pointWords + std::to_string(n) + "  sssssssss" + std::to_string(n) + "\n";
}

// The progress lines up to and including the closed-line section's head.
std::string headLines(const std::string& closedKeyword, int closedCount) {
    // Holds only for texts whose first three sections have count 0; tests with other counts spell
    // these lines out. The line section's keyword is not echoed, while the other three are, the
    // closed one both beside its count and on a line of its own.
    return opened + "read lines  0 \nLSYM\nread linesymbols  0 \nSYM\nread symbols  0 \n" +
           "read closed lines  " + closedKeyword + " " + std::to_string(closedCount) + " \n" +
           closedKeyword + "\n";
}

// A valid start up to the closed-line section: type 14, five integers and three empty sections. It
// ends in a line end, so a closed section can be appended directly.
const std::string header = "iso 14 demo\n0 0 0 0 0\nLINES 0\nLSYM 0\nSYM 0\n";

// Gives x and y only, since the third number of each point in the text is not compared. The floats
// are compared exactly, so the tests use coordinates such as 7.5 and -2.25 that a float holds
// without rounding.
std::vector<std::pair<float, float>> pointsOf(const IsoLine& line) {
    std::vector<std::pair<float, float>> v;
    for (int i = 0; i < line.pntNum; ++i) v.emplace_back(line.pnts[i].x, line.pnts[i].y);
    return v;
}

}  // namespace

// Standard output stays empty here, so the opening line may be written only after the file has
// been opened.
TEST(ReadIsoData, MissingFileIsReportedOnStandardError) {
    SetPtr set;
    const std::string path = testing_support::missingPath();
    auto io = capture([&] { set.reset(velmora::readIsoData(path.c_str())); });
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(io.out, "");
    EXPECT_EQ(io.err, "Cannot open iso data file.\n");
}

TEST(ReadIsoData, ClosedContourWithLabelPoints) {
    // The record reads as number 7, four points of three numbers, value 10, then two label points.
    // Label points are echoed with six significant digits: the tie 1.015625 goes up to 1.01563,
    // 100000 stays whole, and 1e-5 gets a three-digit exponent on every platform.
    auto r = readText(header +
                      "CLOSED 1\n7 4\n1 1 0\n5 1 0\n5 5 0\n1 5 9\n10 2\n"
                      "3 3 0.5\n1.015625 100000 1e-5\n");
    ASSERT_NE(r.set, nullptr);
    EXPECT_EQ(r.io.out,
              headLines("CLOSED", 1) + pointLine(4) + "3 3 0.5\n" + "1.01563 100000 1e-005\n");
    EXPECT_EQ(r.io.err, "");
    EXPECT_TRUE(r.io.lineEndsNative);
    EXPECT_EQ(r.set->lineNum, 1);
    const IsoLine& line = *r.set->head;
    EXPECT_EQ(line.pntNum, 4);
    EXPECT_EQ(line.lineVal, 10.0f);
    EXPECT_EQ(pointsOf(line), (std::vector<std::pair<float, float>>{
                                  {1.0f, 1.0f}, {5.0f, 1.0f}, {5.0f, 5.0f}, {1.0f, 5.0f}}));
    EXPECT_EQ(line.prev, nullptr);
    EXPECT_EQ(line.next, nullptr);
}

TEST(ReadIsoData, AllCountsZero) {
    // The text has no final line end, so the closing 0 is ended by the end of the file and must
    // still count. An empty set differs from a refusal: the set exists, with lineNum 0 and a null
    // head.
    auto r = readText("iso 14 demo 0 0 0 0 0 LINES 0 LSYM 0 SYM 0 CLOSED 0");
    ASSERT_NE(r.set, nullptr);
    EXPECT_EQ(r.io.out, headLines("CLOSED", 0));
    EXPECT_EQ(r.set->lineNum, 0);
    EXPECT_EQ(r.set->head, nullptr);
}

TEST(ReadIsoData, ThreeContoursAreLinkedBothWays) {
    // The middle contour has no points, only value 6 and no labels. It must still get its own
    // place in the list, with its neighbours linked through it.
    auto r = readText(header +
                      "CLOSED 3\n"
                      "1 3 0 0 0 1 0 0 1 1 0 5 0\n"
                      "2 0 6 0\n"
                      "3 1 7.5 -2.25 0 7 0\n");
    ASSERT_NE(r.set, nullptr);
    EXPECT_EQ(r.io.out, headLines("CLOSED", 3) + pointLine(3) + pointLine(0) + pointLine(1));
    ASSERT_EQ(r.set->lineNum, 3);
    IsoLine* a = r.set->head;
    ASSERT_NE(a, nullptr);
    IsoLine* b = a->next;
    ASSERT_NE(b, nullptr);
    IsoLine* c = b->next;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a->prev, nullptr);
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(c->prev, b);
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(a->lineVal, 5.0f);
    EXPECT_EQ(b->lineVal, 6.0f);
    EXPECT_EQ(b->pntNum, 0);
    EXPECT_NE(b->pnts, nullptr);  // an empty array, not a missing one
    EXPECT_EQ(c->lineVal, 7.0f);
    EXPECT_EQ(pointsOf(*c), (std::vector<std::pair<float, float>>{{7.5f, -2.25f}}));
}

TEST(ReadIsoData, SkippedSectionsLeaveTheClosedContoursAlone) {
    // Both texts end in this same section, so one token too many or too few taken from the filled
    // sections would shift the contour and show in its points, its value or the output.
    const std::string closed = "C 1\n1 3\n0 0 0\n4 0 0\n0 4 0\n2.5 1\n1 1 1\n";
    auto plain = readText(header + closed);
    auto busy = readText(
        "iso 14 demo\n1 2 3 4 5\n"
        "LINES 2\n"
        "1 2 0 0 0 1 1 1 3.5 2 8 8 8 9 9 9\n"  // label points in the line section
        "2 0 4 0\n"
        "LSYM 1\n3 1 2 3 4\n"
        "SYM 2\n4 1 2 3 4\n5 5 6 7 8\n" +
        closed);
    ASSERT_NE(plain.set, nullptr);
    ASSERT_NE(busy.set, nullptr);
    // The contour's own label point "1 1 1" is echoed, but the points 8 8 8 and 9 9 9 of the line
    // section are not: label points are printed for closed contours only.
    const std::string tail = "read closed lines  C 1 \nC\n" + pointLine(3) + "1 1 1\n";
    EXPECT_EQ(busy.io.out, opened + "read lines  2 \nLSYM\nread linesymbols  1 \n" +
                               "SYM\nread symbols  2 \n" + tail);
    EXPECT_EQ(pointsOf(*plain.set->head), pointsOf(*busy.set->head));
    EXPECT_EQ(plain.set->head->lineVal, busy.set->head->lineVal);
}

TEST(ReadIsoData, LayoutAndWordsDoNotMatter) {
    // Words far longer than a small fixed buffer would hold. The long keyword must also come back
    // whole in both places where it is echoed.
    const std::string longTitle(300, 'T');
    const std::string longDesc(5000, 'd');
    const std::string longKey(100, 'K');
    struct Row {
        const char* name;
        std::string text;
        std::string closedKey;
    };
    // Every row holds the same contour: three points, value 5, no label points. "014" has to read
    // as decimal 14, since as octal it would be 12. Carriage returns, tabs, form feeds and
    // vertical tabs all part tokens as blanks do.
    const std::vector<Row> rows = {
        {"one line", "iso 14 demo 0 0 0 0 0 LINES 0 LSYM 0 SYM 0 K 1 1 3 0 0 0 1 0 0 1 1 0 5 0",
         "K"},
        {"CR LF",
         "iso 14 demo\r\n0 0 0 0 0\r\nLINES 0\r\nLSYM 0\r\nSYM 0\r\nK 1\r\n1 3\r\n"
         "0 0 0\r\n1 0 0\r\n1 1 0\r\n5 0\r\n",
         "K"},
        {"type 014", "iso 014 demo 0 0 0 0 0 LINES 0 LSYM 0 SYM 0 K 1 1 3 0 0 0 1 0 0 1 1 0 5 0",
         "K"},
        {"type +14", "iso +14 demo 0 0 0 0 0 LINES 0 LSYM 0 SYM 0 K 1 1 3 0 0 0 1 0 0 1 1 0 5 0",
         "K"},
        {"long words",
         longTitle + " 14 " + longDesc + " 0 0 0 0 0 LINES 0 LSYM 0 SYM 0 " + longKey +
             " 1 1 3 0 0 0 1 0 0 1 1 0 5 0",
         longKey},
        {"text after Ctrl-Z is ignored",
         "iso 14 demo 0 0 0 0 0 LINES 0 LSYM 0 SYM 0 K 1 1 3 0 0 0 1 0 0 1 1 0 5 0\x1a 9 9 junk",
         "K"},
        {"no final line end, tabs and form feeds",
         "iso\t14\tdemo\f0 0 0 0 0\vLINES 0 LSYM 0 SYM 0 K 1 1 3 0 0 0 1 0 0 1 1 0 5 0", "K"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = readText(row.text);
        ASSERT_NE(r.set, nullptr);
        std::string expected = opened + "read lines  0 \nLSYM\nread linesymbols  0 \nSYM\n" +
                               "read symbols  0 \nread closed lines  " + row.closedKey + " 1 \n" +
                               row.closedKey + "\n" + pointLine(3);
        EXPECT_EQ(r.io.out, expected);
        EXPECT_EQ(r.io.err, "");
        EXPECT_EQ(pointsOf(*r.set->head),
                  (std::vector<std::pair<float, float>>{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}}));
        EXPECT_EQ(r.set->head->lineVal, 5.0f);
    }
}

// A bad header returns no set and says nothing beyond the opening line.
TEST(ReadIsoData, BadHeadersAreRefusedSilently) {
    struct Row {
        const char* name;
        std::string text;
    };
    // A word too many or a number too few shows one token later: with "rain fall", "fall" stands
    // where the first integer should, and with four integers "LINES" stands where the fifth
    // should. The row with a NUL passes its length, because a string built from the bare literal
    // would stop at the NUL.
    const std::vector<Row> rows = {
        {"empty file", ""},
        {"only blanks", " \n\t\n"},
        {"type 4", "iso 4 demo 0 0 0 0 0 LINES 0 LSYM 0 SYM 0 C 0"},
        {"type 15", "iso 15 demo 0 0 0 0 0 LINES 0 LSYM 0 SYM 0 C 0"},
        {"type not a number", "iso x14 demo 0 0 0 0 0"},
        {"no description", "iso 14"},
        {"description of two words", "iso 14 rain fall 0 0 0 0 0 LINES 0 LSYM 0 SYM 0 C 0"},
        {"four integers", "iso 14 demo 0 0 0 0 LINES 0 LSYM 0 SYM 0 C 0"},
        {"NUL in the header", std::string("iso\0 14 demo 0 0 0 0 0", 23)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = readText(row.text);
        EXPECT_EQ(r.set, nullptr);
        EXPECT_EQ(r.io.out, opened);
        EXPECT_EQ(r.io.err, "");
    }
}

// A malformed section refuses the whole file with one line that says where; progress
// lines already written stay.
TEST(ReadIsoData, MalformedSectionsAreRefused) {
    // A good header, so whatever fails in these rows fails in a section.
    const std::string h = "iso 14 demo 0 0 0 0 0 ";
    const std::string upToClosed = h + "LINES 0 LSYM 0 SYM 0 ";
    const std::string throughLines = opened + "read lines  0 \n";
    const std::string throughSymbols =
        throughLines + "LSYM\nread linesymbols  0 \nSYM\nread symbols  0 \n";
    // out shows how far the reader came before it stopped, and err names the section and the place
    // in it: its head, or the record counted from 1.
    struct Row {
        const char* name;
        std::string text;
        std::string out;
        std::string err;
    };
    // Progress is printed before a count is judged, so contour count -2 and point counts -3 and
    // 2000000000 appear in out and are then refused. 4294967297 is 2^32 + 1: it must fail as a
    // token, with no point line, and not wrap to 1. "0x10" reads as 0 and leaves "x10" for the
    // next number, and "2.5" likewise leaves ".5" where the point count should be. 1e39 lies above
    // the largest float, about 3.4e38.
    const std::vector<Row> rows = {
        {"ends before the line section", h, opened,
         "Bad iso data file: line section, head: missing or unreadable token\n"},
        {"line count not a number", h + "LINES x", opened,
         "Bad iso data file: line section, head: missing or unreadable token\n"},
        {"ends inside a line record", h + "LINES 2 1 2 0 0 0 1 1 1 3.5 0 2 5 0 0",
         opened + "read lines  2 \n",
         "Bad iso data file: line section, record 2: missing or unreadable token\n"},
        {"ends inside a line record's label points", h + "LINES 1 1 0 3.5 2 1 1 1 2 2",
         opened + "read lines  1 \n",
         "Bad iso data file: line section, record 1: missing or unreadable token\n"},
        {"ends inside the line-symbol section", h + "LINES 0 LSYM 2 1 1 1 1 1 2 1 1",
         throughLines + "LSYM\nread linesymbols  2 \n",
         "Bad iso data file: line-symbol section, record 2: missing or unreadable token\n"},
        {"ends inside the symbol section", h + "LINES 0 LSYM 0 SYM 1 1 1 1",
         throughLines + "LSYM\nread linesymbols  0 \nSYM\nread symbols  1 \n",
         "Bad iso data file: symbol section, record 1: missing or unreadable token\n"},
        {"ends before the closed-line section", upToClosed, throughSymbols,
         "Bad iso data file: closed-line section, head: missing or unreadable token\n"},
        {"negative contour count", upToClosed + "C -2",
         throughSymbols + "read closed lines  C -2 \nC\n",
         "Bad iso data file: closed-line section, head: negative contour count\n"},
        {"ends before a contour", upToClosed + "C 2 1 0 5 0",
         throughSymbols + "read closed lines  C 2 \nC\n" + pointLine(0),
         "Bad iso data file: closed-line section, record 2: missing or unreadable token\n"},
        {"negative point count", upToClosed + "C 1 1 -3 0 0 0",
         throughSymbols + "read closed lines  C 1 \nC\n" + pointLine(-3),
         "Bad iso data file: closed-line section, record 1: negative point count\n"},
        {"huge point count", upToClosed + "C 1 1 2000000000 0 0 0 1 1 1",
         throughSymbols + "read closed lines  C 1 \nC\n" + pointLine(2000000000),
         "Bad iso data file: closed-line section, record 1: point count beyond the end of "
         "the file\n"},
        {"ends inside the points", upToClosed + "C 1 1 3 0 0 0 1 0 0 1 1",
         throughSymbols + "read closed lines  C 1 \nC\n" + pointLine(3),
         "Bad iso data file: closed-line section, record 1: missing or unreadable token\n"},
        {"no value", upToClosed + "C 1 1 1 0 0 0",
         throughSymbols + "read closed lines  C 1 \nC\n" + pointLine(1),
         "Bad iso data file: closed-line section, record 1: missing or unreadable token\n"},
        {"ends inside the label points", upToClosed + "C 1 1 1 0 0 0 5 2 1 2 3 4 5",
         throughSymbols + "read closed lines  C 1 \nC\n" + pointLine(1) + "1 2 3\n",
         "Bad iso data file: closed-line section, record 1: missing or unreadable token\n"},
        {"hexadecimal coordinate", upToClosed + "C 1 1 1 0x10 0 0 5 0",
         throughSymbols + "read closed lines  C 1 \nC\n" + pointLine(1),
         "Bad iso data file: closed-line section, record 1: missing or unreadable token\n"},
        {"fraction where an integer stands", upToClosed + "C 1 2.5 1 0 0 0 5 0",
         throughSymbols + "read closed lines  C 1 \nC\n",
         "Bad iso data file: closed-line section, record 1: missing or unreadable token\n"},
        {"nan value", upToClosed + "C 1 1 1 0 0 0 nan 0",
         throughSymbols + "read closed lines  C 1 \nC\n" + pointLine(1),
         "Bad iso data file: closed-line section, record 1: missing or unreadable token\n"},
        {"coordinate beyond the float range", upToClosed + "C 1 1 1 1e39 0 0 5 0",
         throughSymbols + "read closed lines  C 1 \nC\n" + pointLine(1),
         "Bad iso data file: closed-line section, record 1: missing or unreadable token\n"},
        {"point count beyond 32 bits", upToClosed + "C 1 1 4294967297 0 0 0 5 0",
         throughSymbols + "read closed lines  C 1 \nC\n",
         "Bad iso data file: closed-line section, record 1: missing or unreadable token\n"},
        {"NUL inside the points", upToClosed + std::string("C 1 1 1 0 \0 0 5 0", 17),
         throughSymbols + "read closed lines  C 1 \nC\n" + pointLine(1),
         "Bad iso data file: closed-line section, record 1: missing or unreadable token\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = readText(row.text);
        // No partial set is returned: in "ends before a contour" the first record is complete, yet
        // the result is null.
        EXPECT_EQ(r.set, nullptr);
        EXPECT_EQ(r.io.out, row.out);
        EXPECT_EQ(r.io.err, row.err);
    }
}

// Negative counts outside the closed-line section read nothing of their kind.
TEST(ReadIsoData, NegativeCountsElsewhereReadNothing) {
    // The line record has -4 points and -1 label points, so the next token after it must be LSYM.
    // The closed contour ends in label count -7, which is also taken as none, unlike a negative
    // contour or point count in that section.
    auto r = readText(
        "iso 14 demo 0 0 0 0 0 LINES 1 1 -4 3.5 -1 LSYM -2 SYM -1 "
        "C 1 1 1 2 3 0 5 -7");
    ASSERT_NE(r.set, nullptr);
    EXPECT_EQ(r.io.out, opened + "read lines  1 \nLSYM\nread linesymbols  -2 \n" +
                            "SYM\nread symbols  -1 \nread closed lines  C 1 \nC\n" + pointLine(1));
    EXPECT_EQ(r.set->head->lineVal, 5.0f);
    EXPECT_EQ(pointsOf(*r.set->head), (std::vector<std::pair<float, float>>{{2.0f, 3.0f}}));
}

// A word conversion takes what a number conversion left, as formatted input does.
TEST(ReadIsoData, LeftoverCharactersBecomeTheNextKeyword) {
    auto r = readText("iso 14 demo 0 0 0 0 0 LINES 0 LSYM 1 1 2 3 4 0x5 SYM 0 C 0");
    // "0x5" reads 0 and leaves "x5", which the symbol section's head takes as its keyword;
    // "SYM" then stands where its count should.
    EXPECT_EQ(r.set, nullptr);
    // "x5" is not echoed: a section's keyword and count are printed only once both have been read.
    // The error therefore names the symbol section, where reading stopped, although the odd token
    // stands in the line-symbol record.
    EXPECT_EQ(r.io.out, opened + "read lines  0 \nLSYM\nread linesymbols  1 \n");
    EXPECT_EQ(r.io.err, "Bad iso data file: symbol section, head: missing or unreadable token\n");
}
