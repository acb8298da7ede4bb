// Whole runs of rainmain on hostile files and arguments: each ends with its one message on
// standard error, every cell -1 (or the caller's array untouched for a refused grid), and
// nothing left allocated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "support/allocLimit.h"
#include "support/capture.h"
#include "support/contourText.h"
#include "velmora.h"

using testing_support::capture;
using testing_support::opened;
using testing_support::TempFile;

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
constexpr float guard = 42.0f;

// The grid of every file case: x 1 to 3, y 1 to 2, step 1, inside the sweep file's first
// contour, so that a file read in error would leave values.
constexpr size_t gridCells = 6;

struct RunResult {
    testing_support::Captured io;
    std::vector<float> grid;  // the six cells and a guard cell after them
    int64_t leaked = 0;       // blocks from new that the run did not delete
};

RunResult runPath(const std::string& path) {
    RunResult r;
    r.grid.assign(gridCells + 1, guard);
    r.io = capture([&] {
        const int64_t before = testing_support::liveBlocks();
        rainmain(path.c_str(), 0, r.grid.data(), 1.0f, 3.0f, 1.0f, 2.0f, 1.0f, 1.0f);
        r.leaked = testing_support::liveBlocks() - before;
    });
    return r;
}

RunResult runText(const std::string& text) {
    TempFile file(text);
    return runPath(file.path());
}

void expectEveryCellMinusOne(const RunResult& r) {
    for (size_t c = 0; c < gridCells; ++c) EXPECT_EQ(r.grid[c], -1.0f) << "cell " << c;
    EXPECT_EQ(r.grid[gridCells], guard);
    EXPECT_EQ(r.leaked, 0);
}

// A file with every section filled, held as tokens that know where they stand, so that a
// case can cut it or replace any token and know which refusal must follow.
enum class Kind { word, integer, number };

struct Token {
    std::string text;
    Kind kind;
    const char* section;  // null in the header
    int record;           // 0: the section's head
    const char* slot;     // a name for the counts that cases replace, else null
};

std::vector<Token> sweepTokens() {
    std::vector<Token> t;
    auto add = [&t](const char* section, int record, Kind kind,
                    std::initializer_list<const char*> texts, const char* slot = nullptr) {
        for (const char* s : texts) t.push_back({s, kind, section, record, slot});
    };
    const Kind w = Kind::word, i = Kind::integer, n = Kind::number;
    add(nullptr, 0, w, {"iso"});
    add(nullptr, 0, i, {"14"});
    add(nullptr, 0, w, {"sweep"});
    add(nullptr, 0, i, {"1", "2", "3", "4", "5"});
    const char* lines = "line section";
    add(lines, 0, w, {"LINES"});
    add(lines, 0, i, {"1"}, "line count");
    add(lines, 1, i, {"7"});
    add(lines, 1, i, {"2"}, "line point count");
    add(lines, 1, n, {"0", "0", "0", "1", "1", "1", "3.5"});
    add(lines, 1, i, {"1"}, "line label count");
    add(lines, 1, n, {"8", "8", "8"});
    const char* lsym = "line-symbol section";
    add(lsym, 0, w, {"LSYM"});
    add(lsym, 0, i, {"1"}, "line-symbol count");
    add(lsym, 1, i, {"3"});
    add(lsym, 1, n, {"1", "2", "3", "4"});
    const char* psym = "symbol section";
    add(psym, 0, w, {"PSYM"});
    add(psym, 0, i, {"1"}, "symbol count");
    add(psym, 1, i, {"4"});
    add(psym, 1, n, {"5", "6", "7", "8"});
    const char* closed = "closed-line section";
    add(closed, 0, w, {"CLOSED"});
    add(closed, 0, i, {"2"}, "closed count");
    add(closed, 1, i, {"1"});
    add(closed, 1, i, {"4"}, "closed point count");
    add(closed, 1, n, {"0", "0", "0", "4", "0", "0", "4", "3", "0", "0", "3", "0", "10"});
    add(closed, 1, i, {"1"}, "closed label count");
    add(closed, 1, n, {"2", "1.5", "0"});
    add(closed, 2, i, {"2"});
    add(closed, 2, i, {"3"}, "closed point count");
    add(closed, 2, n, {"1", "1", "0", "3", "1", "0", "2", "2.5", "0", "20"});
    add(closed, 2, i, {"0"});
    return t;
}

// Tokens joined by a blank, records by a line end. starts receives each token's offset.
std::string joinTokens(const std::vector<Token>& tokens, std::vector<size_t>* starts = nullptr) {
    std::string text;
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (k > 0) {
            const bool sameRecord = tokens[k].section == tokens[k - 1].section &&
                                    tokens[k].record == tokens[k - 1].record;
            text += sameRecord ? " " : "\n";
        }
        if (starts != nullptr) starts->push_back(text.size());
        text += tokens[k].text;
    }
    return text + "\n";
}

// The one line a refusal at this token writes; nothing for a header token.
std::string refusalAt(const Token& t, const char* reason = "missing or unreadable token") {
    if (t.section == nullptr) return "";
    std::string where = t.record == 0 ? "head" : "record " + std::to_string(t.record);
    return std::string("Bad iso data file: ") + t.section + ", " + where + ": " + reason + "\n";
}

const RunResult& fullRun() {
    static const RunResult r = runText(joinTokens(sweepTokens()));
    return r;
}

bool isPrefix(const std::string& prefix, const std::string& whole) {
    return whole.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TEST(HostileInput, TheSweepFileReadsWhole) {
    const RunResult& r = fullRun();
    EXPECT_EQ(r.io.err, "");
    EXPECT_EQ(r.leaked, 0);
    for (size_t c = 0; c < gridCells; ++c) {
        EXPECT_GT(r.grid[c], 10.0f) << "cell " << c;
        EXPECT_LT(r.grid[c], 9999.0f) << "cell " << c;
    }
}

// Every prefix of the file that lacks its last token: inside the header silently, anywhere
// else with the line that names the section and record of the first token missing. The
// progress lines written are those of the whole file, up to where it ends.
TEST(HostileInput, AFileCutAnywhereIsRefusedWhereItEnds) {
    const std::vector<Token> tokens = sweepTokens();
    std::vector<size_t> starts;
    const std::string text = joinTokens(tokens, &starts);
    size_t next = 0;  // the first token that starts at or after the cut
    for (size_t cut = 0; cut <= starts.back(); ++cut) {
        while (starts[next] < cut) ++next;
        SCOPED_TRACE("cut at " + std::to_string(cut) + ", before \"" + tokens[next].text + "\"");
        // A closed contour whose count is read but whose points the rest cannot hold (three
        // bytes a point at the least) is refused at its count.
        const char* reason = "missing or unreadable token";
        for (size_t k = 0; k < next; ++k) {
            const Token& t = tokens[k];
            if (t.slot == nullptr || std::string(t.slot) != "closed point count") continue;
            if (t.record != tokens[next].record || tokens[next].section != t.section) continue;
            const size_t rest = cut - (starts[k] + t.text.size());
            if (rest < 3 * std::stoul(t.text)) reason = "point count beyond the end of the file";
        }
        const RunResult r = runText(text.substr(0, cut));
        EXPECT_EQ(r.io.err, refusalAt(tokens[next], reason));
        EXPECT_TRUE(isPrefix(r.io.out, fullRun().io.out)) << r.io.out;
        expectEveryCellMinusOne(r);
    }
}

// One small file, with LF or with CR LF line ends, cut after every byte. Each stretch of
// cuts gives one line on standard error, the same on every build: the reader counts a CR
// as the byte it is, so whether the rest of the file can hold a contour's points depends
// on the bytes alone, not on how the platform reads text.
TEST(HostileInput, ACutFileGivesTheSameLineOnEveryBuildWhateverItsLineEnds) {
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd.size() == 1 ? "LF" : "CR LF");
        std::string text;
        for (const char* line : {"iso 14 cut", "0 0 0 0 0", "LINES 0", "LSYM 0", "SYM 0",
                                 "CLOSED 1", "0 3", "0 0 0", "4 0 0", "0 4 0", "10 0"}) {
            text += line + lineEnd;
        }
        // The first cut that holds the whole marker.
        const auto after = [&text](const std::string& marker) {
            const size_t at = text.find(marker);
            EXPECT_NE(at, std::string::npos) << marker;
            return at + marker.size();
        };
        const std::string unreadable = "missing or unreadable token\n";
        const std::string record1 = "Bad iso data file: closed-line section, record 1: ";
        const size_t countEnd = after(lineEnd + "0 3");
        struct Stretch {
            size_t until;  // the cuts before it and after the stretch above give err
            std::string err;
        };
        const Stretch stretches[] = {
            {after("0 0 0 0 0"), ""},  // a cut header is silent
            {after("LINES 0"), "Bad iso data file: line section, head: " + unreadable},
            {after("LSYM 0"), "Bad iso data file: line-symbol section, head: " + unreadable},
            {after(lineEnd + "SYM 0"), "Bad iso data file: symbol section, head: " + unreadable},
            {after("CLOSED 1"), "Bad iso data file: closed-line section, head: " + unreadable},
            {countEnd, record1 + unreadable},
            // Three points take nine bytes at the least. With CR LF the nine after the count
            // are "\r\n0 0 0\r\n", which a text-mode read would have made seven.
            {countEnd + 9, record1 + "point count beyond the end of the file\n"},
            {after("10 0"), record1 + unreadable},
            {text.size() + 1, ""},
        };
        const RunResult whole = runText(text);
        size_t cut = 0;
        for (const Stretch& stretch : stretches) {
            for (; cut < stretch.until; ++cut) {
                SCOPED_TRACE("cut at " + std::to_string(cut));
                const RunResult r = runText(text.substr(0, cut));
                EXPECT_EQ(r.io.err, stretch.err);
                EXPECT_TRUE(isPrefix(r.io.out, whole.io.out)) << r.io.out;
                if (cut < after("10 0")) expectEveryCellMinusOne(r);
            }
        }
    }
}

// A token of the wrong kind in each place, refused there: "nan", "inf", signs without
// digits, numbers beyond the float range, integers beyond 32 bits, and a NUL byte where a
// word stands.
TEST(HostileInput, AWrongTokenAnywhereIsRefusedThere) {
    const std::vector<Token> tokens = sweepTokens();
    const std::vector<std::string> notWords = {std::string(1, '\0')};
    const std::vector<std::string> notIntegers = {
        "nan", "inf", "x", "-", "+", "2147483648", "-2147483649", "99999999999999999999"};
    const std::vector<std::string> notNumbers = {"nan",  "NAN",   "inf",    "-inf", "infinity",
                                                 "1e39", "-1e39", "3.5e38", ".",    "-.",
                                                 "+",    "x",     "e5"};
    for (size_t k = 0; k < tokens.size(); ++k) {
        const std::vector<std::string>& wrong = tokens[k].kind == Kind::word      ? notWords
                                                : tokens[k].kind == Kind::integer ? notIntegers
                                                                                  : notNumbers;
        for (const std::string& w : wrong) {
            SCOPED_TRACE("token " + std::to_string(k) + " \"" + tokens[k].text + "\" as \"" +
                         (w[0] == '\0' ? std::string("NUL") : w) + "\"");
            std::vector<Token> changed = tokens;
            changed[k].text = w;
            const RunResult r = runText(joinTokens(changed));
            EXPECT_EQ(r.io.err, refusalAt(tokens[k]));
            EXPECT_TRUE(isPrefix(r.io.out, fullRun().io.out)) << r.io.out;
            expectEveryCellMinusOne(r);
        }
    }
}

// Words of any length in every word position are held whole and printed whole.
TEST(HostileInput, OverlongWordsInEveryWordPosition) {
    const std::vector<Token> tokens = sweepTokens();
    // Longer than the reader's read chunk, so the word spans two of them.
    const std::string longWord(70000, 'W');
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != Kind::word) continue;
        SCOPED_TRACE(tokens[k].text);
        std::vector<Token> changed = tokens;
        changed[k].text = longWord;
        const RunResult r = runText(joinTokens(changed));
        std::string expectedOut = fullRun().io.out;
        for (size_t at = expectedOut.find(tokens[k].text); at != std::string::npos;
             at = expectedOut.find(tokens[k].text, at + longWord.size())) {
            expectedOut.replace(at, tokens[k].text.size(), longWord);
        }
        EXPECT_EQ(r.io.err, "");
        EXPECT_TRUE(r.io.out == expectedOut) << "standard output differs";
        EXPECT_EQ(r.grid, fullRun().grid);
        EXPECT_EQ(r.leaked, 0);
    }
}

// Line ends, a missing final line end and bytes after the last record change nothing.
TEST(HostileInput, LayoutVariantsReadLikeTheFile) {
    const std::string text = joinTokens(sweepTokens());
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Row {
        const char* name;
        std::string text;
    };
    const std::vector<Row> rows = {
        {"CR LF line ends", crlf},
        {"CR LF and no final line end", crlf.substr(0, crlf.size() - 2)},
        {"no final line end", text.substr(0, text.size() - 1)},
        {"NUL bytes after the last record", text + std::string(8, '\0') + "junk"},
        {"Ctrl-Z before garbage", text + "\x1a\0\0 nan 0x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult r = runText(row.text);
        EXPECT_EQ(r.io.err, "");
        EXPECT_EQ(r.io.out, fullRun().io.out);
        EXPECT_EQ(r.grid, fullRun().grid);
        EXPECT_EQ(r.leaked, 0);
    }
}

TEST(HostileInput, FilesThatAreNoContourFile) {
    const std::string dir = testing_support::missingPath();
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    const std::string text = joinTokens(sweepTokens());
    const size_t closedAt = text.find("CLOSED");
    // The first closed contour's record: "1 4 0 0 0 4 0 ..."
    const size_t recordAt = text.find("CLOSED 2\n") + 9;
    struct Row {
        const char* name;
        std::string path;  // or, when empty, a file of this text
        std::string text;
        std::string out;
        std::string err;
    };
    const std::string throughSymbols = opened +
                                       "read lines  1 \nLSYM\nread linesymbols  1 \nPSYM\n"
                                       "read symbols  1 \n";
    const std::string closedHead = throughSymbols + "read closed lines  CLOSED 2 \nCLOSED\n";
    const std::vector<Row> rows = {
        {"a directory", dir, "", "", "Cannot open iso data file.\n"},
        {"an empty file", "", "", opened, ""},
        {"only NUL bytes", "", std::string(64, '\0'), opened, ""},
        {"NUL inside a section keyword", "",
         text.substr(0, closedAt) + std::string("CLO\0SED", 7) + text.substr(closedAt + 6),
         throughSymbols,
         "Bad iso data file: closed-line section, head: missing or unreadable token\n"},
        {"Ctrl-Z inside the points", "",
         text.substr(0, recordAt + 19) + "\x1a" + text.substr(recordAt + 19),
         closedHead + "\xCF\xDF\xCC\xF5\xC9\xCF\xB5\xE3\xCA\xFD 4  sssssssss4\n",
         "Bad iso data file: closed-line section, record 1: missing or unreadable token\n"},
        // "0x3" reads 0 and leaves "x3" where the value stands.
        {"hexadecimal point count", "",
         text.substr(0, recordAt) + "1 0x3" + text.substr(recordAt + 3),
         closedHead + "\xCF\xDF\xCC\xF5\xC9\xCF\xB5\xE3\xCA\xFD 0  sssssssss0\n",
         "Bad iso data file: closed-line section, record 1: missing or unreadable token\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunResult r = row.path.empty() ? runText(row.text) : runPath(row.path);
        EXPECT_EQ(r.io.out, row.out);
        EXPECT_EQ(r.io.err, row.err);
        expectEveryCellMinusOne(r);
    }
    std::filesystem::remove(dir);
}

TEST(HostileInput, NullPathIsAFileThatCannotBeOpened) {
    RunResult r;
    r.grid.assign(gridCells + 1, guard);
    r.io = capture([&] {
        const int64_t before = testing_support::liveBlocks();
        rainmain(nullptr, 0, r.grid.data(), 1.0f, 3.0f, 1.0f, 2.0f, 1.0f, 1.0f);
        r.leaked = testing_support::liveBlocks() - before;
    });
    EXPECT_EQ(r.io.out, "");
    EXPECT_EQ(r.io.err, "Cannot open iso data file.\n");
    expectEveryCellMinusOne(r);
}

// Every conversion stops before a NUL byte, so nothing after one is read: not the
// megabytes after it in a file, not an endless device, which would otherwise take all the
// memory there is. The limit, far above what the file needs, keeps a regression from doing
// so.
TEST(HostileInput, NothingAfterTheFirstNulIsRead) {
    const std::string text = joinTokens(sweepTokens());
    TempFile padded(text + std::string(1, '\0') + std::string(4 << 20, '7'));
    struct Row {
        const char* name;
        std::string path;
        std::string out;
    };
    std::vector<Row> rows = {{"4 MiB after a NUL", padded.path(), fullRun().io.out}};
#if !defined(_WIN32)
    rows.push_back({"/dev/zero", "/dev/zero", opened});
#endif
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunResult r;
        r.grid.assign(gridCells + 1, guard);
        uint64_t refused = 1;
        r.io = capture([&] {
            testing_support::AllocFailure failure;
            failure.largestRequest = 64 << 20;
            testing_support::AllocLimit allocLimit(failure);
            rainmain(row.path.c_str(), 0, r.grid.data(), 1.0f, 3.0f, 1.0f, 2.0f, 1.0f, 1.0f);
            refused = allocLimit.failures();
        });
        EXPECT_EQ(refused, 0u);
        EXPECT_EQ(r.io.err, "");
        EXPECT_EQ(r.io.out, row.out);
    }
}

// A count far beyond the file makes the reader read on until the file ends, and allocate
// nothing beyond what the file holds.
TEST(HostileInput, HugeCountsAllocateOnlyWhatTheFileHolds) {
    struct Row {
        const char* slot;
        std::string count;
        std::string err;
    };
    const std::string unreadable = "missing or unreadable token\n";
    const std::vector<Row> rows = {
        {"line count", "2147483647", "Bad iso data file: line section, record 2: " + unreadable},
        {"line point count", "2147483647",
         "Bad iso data file: line section, record 1: " + unreadable},
        {"line label count", "2147483647",
         "Bad iso data file: line section, record 1: " + unreadable},
        {"line-symbol count", "2147483647",
         "Bad iso data file: line-symbol section, record 2: " + unreadable},
        {"symbol count", "2147483647",
         "Bad iso data file: symbol section, record 2: " + unreadable},
        {"closed count", "2147483647",
         "Bad iso data file: closed-line section, record 3: " + unreadable},
        {"closed point count", "2147483647",
         "Bad iso data file: closed-line section, record 1: point count beyond the end of the "
         "file\n"},
        {"closed point count", "2000000",
         "Bad iso data file: closed-line section, record 1: point count beyond the end of the "
         "file\n"},
        {"closed label count", "2147483647",
         "Bad iso data file: closed-line section, record 1: " + unreadable},
        {"closed point count", "-2147483648",
         "Bad iso data file: closed-line section, record 1: negative point count\n"},
        {"closed count", "-1",
         "Bad iso data file: closed-line section, head: negative contour "
         "count\n"},
    };
    // Far less than one point for every count above, far more than the file and its contours.
    constexpr size_t limit = 64 * 1024;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.slot) + " " + row.count);
        std::vector<Token> tokens = sweepTokens();
        for (Token& t : tokens) {
            if (t.slot != nullptr && std::string(t.slot) == row.slot && t.record < 2) {
                t.text = row.count;
            }
        }
        TempFile file(joinTokens(tokens));
        RunResult r;
        r.grid.assign(gridCells + 1, guard);
        uint64_t refused = 0, granted = 0;
        r.io = capture([&] {
            const int64_t before = testing_support::liveBlocks();
            {
                testing_support::AllocFailure failure;
                failure.largestRequest = limit;
                testing_support::AllocLimit allocLimit(failure);
                rainmain(file.path().c_str(), 0, r.grid.data(), 1.0f, 3.0f, 1.0f, 2.0f, 1.0f, 1.0f);
                refused = allocLimit.failures();
                granted = allocLimit.bytesGranted();
            }
            r.leaked = testing_support::liveBlocks() - before;
        });
        EXPECT_EQ(r.io.err, row.err);
        EXPECT_EQ(refused, 0u);
        EXPECT_LT(granted, limit);
        expectEveryCellMinusOne(r);
    }
}

// Grids the entry refuses before it reads the file: one line naming the arguments, the
// caller's array untouched.
TEST(HostileInput, RefusedGridsLeaveTheCallerArrayAlone) {
    struct Row {
        const char* name;
        float xmin, xmax, ymin, ymax, dx, dy;
        std::string err;
    };
    const std::vector<Row> rows = {
        {"NaN step", 0, 1, 0, 1, 1, qnan,
         "Bad grid: x from 0 to 1 step 1, y from 0 to 1 step nan\n"},
        {"negative NaN step", 0, 1, 0, 1, -qnan, 1,
         "Bad grid: x from 0 to 1 step nan, y from 0 to 1 step 1\n"},
        {"infinite step over an infinite extent", 0, inf, 0, 1, inf, 1,
         "Bad grid: x from 0 to inf step inf, y from 0 to 1 step 1\n"},
        {"minus infinite extent", -inf, 0, 0, 1, 1, 1,
         "Bad grid: x from -inf to 0 step 1, y from 0 to 1 step 1\n"},
        {"negative zero step", 0, 1, 0, 1, 1, -0.0f,
         "Bad grid: x from 0 to 1 step 1, y from 0 to 1 step -0\n"},
        {"count of exactly -1", 0, -2, 0, 1, 1, 1,
         "Bad grid: x from 0 to -2 step 1, y from 0 to 1 step 1\n"},
        {"count of -1 by a negative step", 0, 2, 0, 1, -1, 1,
         "Bad grid: x from 0 to 2 step -1, y from 0 to 1 step 1\n"},
        {"counts negative on both axes, product positive", 0, -5, 0, -5, 1, 1,
         "Bad grid: x from 0 to -5 step 1, y from 0 to -5 step 1\n"},
        {"count far below -1", 0, -3e38f, 0, 1, 1e-30f, 1,
         "Bad grid: x from 0 to -3e+038 step 1e-030, y from 0 to 1 step 1\n"},
        {"axis count past 2147483647", 0, 2147483647.0f, 0, 0, 1, 1,
         "Bad grid: x from 0 to 2.14748e+009 step 1, y from 0 to 0 step 1\n"},
        {"cell count 46341 by 46341", 0, 46340, 0, 46340, 1, 1,
         "Bad grid: x from 0 to 46340 step 1, y from 0 to 46340 step 1\n"},
        {"tiny step", 0, 1, 0, 1, 1e-30f, 1,
         "Bad grid: x from 0 to 1 step 1e-030, y from 0 to 1 step 1\n"},
    };
    TempFile file(joinTokens(sweepTokens()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<float> grid(4, guard);
        int64_t leaked = 0;
        auto io = capture([&] {
            const int64_t before = testing_support::liveBlocks();
            rainmain(file.path().c_str(), 0, grid.data(), row.xmin, row.xmax, row.ymin, row.ymax,
                     row.dx, row.dy);
            leaked = testing_support::liveBlocks() - before;
        });
        EXPECT_EQ(io.out, "");
        EXPECT_EQ(io.err, row.err);
        EXPECT_EQ(grid, std::vector<float>(4, guard));
        EXPECT_EQ(leaked, 0);
    }
}

// Arguments at the edge that still make a grid: the run goes on and ends as defined.
TEST(HostileInput, EdgeArgumentsThatStillMakeAGrid) {
    struct Row {
        const char* name;
        float xmin, xmax, ymin, ymax, dx, dy;
        size_t cells;
    };
    const std::vector<Row> rows = {
        // (1 - 0) / inf + 1 is 1; the one column lies at 0 + 0 * inf, which is NaN, inside
        // no contour.
        {"infinite step over a finite extent", 0, 1, 1, 2, inf, 1, 2},
        {"count just above -1 truncates to 0", 0, -1.75f, 1, 2, 1, 1, 0},
        {"count of 0 by a negative step", 0, 0.5f, 1, 2, -1, 1, 0},
        {"denormal step over no extent", 2, 2, 1, 1, 1e-45f, 1e-45f, 1},
    };
    TempFile file(joinTokens(sweepTokens()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<float> grid(row.cells + 1, guard);
        int64_t leaked = 0;
        auto io = capture([&] {
            const int64_t before = testing_support::liveBlocks();
            rainmain(file.path().c_str(), 0, grid.data(), row.xmin, row.xmax, row.ymin, row.ymax,
                     row.dx, row.dy);
            leaked = testing_support::liveBlocks() - before;
        });
        EXPECT_EQ(io.err, "");
        EXPECT_EQ(grid.back(), guard);
        EXPECT_EQ(leaked, 0);
        for (size_t c = 0; c < row.cells; ++c) {
            EXPECT_TRUE(grid[c] == -1.0f || (grid[c] >= 10.0f && grid[c] <= 9999.0f))
                << "cell " << c << ": " << grid[c];
        }
    }
}
