// The contour file is a stream of whitespace-separated tokens read in a fixed order; line
// breaks mean nothing. Only the fourth section, the closed contours, is kept. The file is
// read as the bytes it holds on every build, and the text rules are applied here, so that
// the same bytes give the same result everywhere: CR is whitespace like LF, and Ctrl-Z ends
// the text.
#include "contour/readIsoData.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "contour/console.h"
#include "contour/messages.h"
#include "contour/numFormat.h"
#include "contour/numScan.h"

namespace velmora {

namespace {

constexpr int32_t closedLineType = 14;
// Ends the text, as it does in a Windows text-mode read.
constexpr char endOfText = '\x1a';
// A point is three numbers, and each number takes at least one byte of the file, line ends
// counted as they stand.
constexpr size_t minBytesPerPoint = 3;

const char cannotOpenMessage[] = "Cannot open iso data file.\n";
const char openedMessage[] = "\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE\n";
const char pointCountWords[] = "\xCF\xDF\xCC\xF5\xC9\xCF\xB5\xE3\xCA\xFD";

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The file up to its end of text, or false when it cannot be read (a directory opens on
// some systems). Nothing after a NUL byte can be read either, as every conversion stops
// before it, so reading stops there too: an endless device such as /dev/zero ends at once.
bool slurp(FILE* file, std::string& text) {
    // Room for the whole file at once: growing by doubling would hold two copies at times.
    // A directory's end lies beyond any string on some file systems; the read finds it out.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && static_cast<unsigned long>(size) <= text.max_size()) {
            text.reserve(static_cast<size_t>(size));
        }
        std::rewind(file);
    }
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) {
        const char* stop =
            std::find_if(buf, buf + n, [](char c) { return c == '\0' || c == endOfText; });
        text.append(buf, static_cast<size_t>(stop - buf));
        if (stop != buf + n) return true;
    }
    return !std::ferror(file);
}

// Conversions of standard formatted input over the file's text: each skips leading
// whitespace and takes the longest prefix that forms its item. A failed conversion
// consumes nothing.
class TokenCursor {
public:
    explicit TokenCursor(const std::string& text)
        : p_(text.data()), end_(text.data() + text.size()) {}

    // "%s": a run of bytes that are neither whitespace nor NUL.
    bool word(std::string& out) {
        skipSpace();
        const char* q = p_;
        while (q != end_ && *q != '\0' && !isScanSpace(*q)) ++q;
        if (q == p_) return false;
        out.assign(p_, q);
        p_ = q;
        return true;
    }

    // "%d".
    bool integer(int32_t& out) {
        skipSpace();
        int32_t v = 0;
        const ScanResult r = scanInt(p_, end_, v);
        if (r.status != ScanStatus::ok) return false;
        out = v;
        p_ = r.end;
        return true;
    }

    // "%f" into a float.
    bool number(float& out) {
        skipSpace();
        float v = 0.0f;
        const ScanResult r = scanFloat(p_, end_, v);
        if (r.status != ScanStatus::ok) return false;
        out = v;
        p_ = r.end;
        return true;
    }

    bool numbers(float& a, float& b, float& c) { return number(a) && number(b) && number(c); }

    size_t remaining() const { return static_cast<size_t>(end_ - p_); }

private:
    void skipSpace() {
        while (p_ != end_ && isScanSpace(*p_)) ++p_;
    }

    const char* p_;
    const char* end_;
};

// Why a section was refused; the record is 1-based, 0 for the section's head.
struct Refusal {
    const char* section;
    int32_t record;
    const char* reason;
};

constexpr char unreadable[] = "missing or unreadable token";

std::string countLine(const char* prefix, int32_t count) {
    std::string s(prefix);
    appendInt(s, count);
    s += " \n";
    return s;
}

void printClosedHead(const std::string& chrSymble, int32_t LineNum) {
    std::string line = "read closed lines  " + chrSymble + " ";
    appendInt(line, LineNum);
    line += " \n";
    printText(line);
    printText(chrSymble + "\n");
}

class Reader {
public:
    explicit Reader(const std::string& text) : in_(text) {}

    // Null with nothing printed for a bad header; null with a refusal for a bad section.
    IsoLineSet* read(bool& refused) {
        refused = false;
        if (!header()) return nullptr;
        std::unique_ptr<IsoLineSet, IsoLineSetDeleter> set(new IsoLineSet);
        if (!sections(*set)) {
            refused = true;
            return nullptr;
        }
        return set.release();
    }

    const Refusal& refusal() const { return refusal_; }

private:
    bool header() {
        std::string title, chartName;
        int32_t idata_type = 0;
        if (!(in_.word(title) && in_.integer(idata_type) && in_.word(chartName))) return false;
        if (idata_type != closedLineType) return false;
        int32_t v[5];
        return in_.integer(v[0]) && in_.integer(v[1]) && in_.integer(v[2]) && in_.integer(v[3]) &&
               in_.integer(v[4]);
    }

    bool refuse(const char* section, int32_t record, const char* reason) {
        refusal_ = {section, record, reason};
        return false;
    }

    bool sectionHead(const char* section, std::string& chrSymble, int32_t& LineNum) {
        if (in_.word(chrSymble) && in_.integer(LineNum)) return true;
        return refuse(section, 0, unreadable);
    }

    // The four sections in their order; each head's keyword overwrites chrSymble.
    bool sections(IsoLineSet& set) {
        std::string chrSymble;
        return lineSection(chrSymble) &&
               symbolSection("line-symbol section", "read linesymbols  ", chrSymble) &&
               symbolSection("symbol section", "read symbols  ", chrSymble) &&
               closedLineSection(set, chrSymble);
    }

    // Its count line; every record is read and dropped.
    bool lineSection(std::string& chrSymble) {
        const char* section = "line section";
        int32_t LineNum = 0;
        if (!sectionHead(section, chrSymble, LineNum)) return false;
        printText(countLine("read lines  ", LineNum));
        for (int32_t k = 0; k < LineNum; ++k) {
            if (!skipLineRecord()) return refuse(section, k + 1, unreadable);
        }
        return true;
    }

    // Its two head lines; every record becomes a contour at the end of the set's list.
    bool closedLineSection(IsoLineSet& set, std::string& chrSymble) {
        const char* section = "closed-line section";
        int32_t LineNum = 0;
        if (!sectionHead(section, chrSymble, LineNum)) return false;
        printClosedHead(chrSymble, LineNum);
        set.lineNum = LineNum;
        if (LineNum < 0) return refuse(section, 0, "negative contour count");
        IsoLine* last = nullptr;
        for (int32_t k = 0; k < LineNum; ++k) {
            const char* reason = appendClosedLine(set, last);
            if (reason != nullptr) return refuse(section, k + 1, reason);
        }
        return true;
    }

    // Links a new contour after last, which it becomes, and fills it from the next record;
    // null on success, else why the record was refused. A refused contour stays linked, so
    // that the set's release takes it.
    const char* appendClosedLine(IsoLineSet& set, IsoLine*& last) {
        try {
            IsoLine* isoLine = new IsoLine;
            if (last == nullptr) {
                set.head = isoLine;
            } else {
                last->next = isoLine;
                isoLine->prev = last;
            }
            last = isoLine;
            return closedLineRecord(*isoLine);
        } catch (const std::bad_alloc&) {
            return "cannot allocate memory";
        }
    }

    bool symbolSection(const char* section, const char* countPrefix, std::string& chrSymble) {
        int32_t LineNum = 0;
        if (!sectionHead(section, chrSymble, LineNum)) return false;
        printText(chrSymble + "\n");
        printText(countLine(countPrefix, LineNum));
        for (int32_t k = 0; k < LineNum; ++k) {
            int32_t int1 = 0;
            float a = 0, b = 0, c = 0, d = 0;
            if (!(in_.integer(int1) && in_.number(a) && in_.number(b) && in_.number(c) &&
                  in_.number(d))) {
                return refuse(section, k + 1, unreadable);
            }
        }
        return true;
    }

    // A record of the line section, read and dropped.
    bool skipLineRecord() {
        int32_t int1 = 0, pntNum = 0, lableNum = 0;
        float x = 0, y = 0, val = 0, lineVal = 0;
        if (!(in_.integer(int1) && in_.integer(pntNum))) return false;
        for (int32_t i = 0; i < pntNum; ++i) {
            if (!in_.numbers(x, y, val)) return false;
        }
        if (!(in_.number(lineVal) && in_.integer(lableNum))) return false;
        for (int32_t i = 0; i < lableNum; ++i) {
            if (!in_.numbers(x, y, val)) return false;
        }
        return true;
    }

    // Fills one closed contour; null on success, else why it was refused.
    const char* closedLineRecord(IsoLine& isoLine) {
        int32_t int1 = 0, pntNum = 0;
        if (!(in_.integer(int1) && in_.integer(pntNum))) return unreadable;

        std::string line = pointCountWords;
        line += ' ';
        appendInt(line, pntNum);
        line += "  ";
        printText(line);
        std::string marker = "sssssssss";
        appendInt(marker, pntNum);
        printStreamLine(marker);

        if (pntNum < 0) return "negative point count";
        // Never allocate for points that the rest of the file cannot hold.
        if (static_cast<size_t>(pntNum) > in_.remaining() / minBytesPerPoint) {
            return "point count beyond the end of the file";
        }
        isoLine.pnts = new FPoint[static_cast<size_t>(pntNum)];
        isoLine.pntNum = pntNum;
        float val = 0;
        for (int32_t i = 0; i < pntNum; ++i) {
            if (!in_.numbers(isoLine.pnts[i].x, isoLine.pnts[i].y, val)) return unreadable;
        }
        int32_t lableNum = 0;
        if (!(in_.number(isoLine.lineVal) && in_.integer(lableNum))) return unreadable;
        for (int32_t i = 0; i < lableNum; ++i) {
            float tmpx = 0, tmpy = 0, tmpz = 0;
            if (!in_.numbers(tmpx, tmpy, tmpz)) return unreadable;
            char buf[3 * general6MaxChars + 2];
            char* e = writeGeneral6(buf, tmpx);
            *e++ = ' ';
            e = writeGeneral6(e, tmpy);
            *e++ = ' ';
            e = writeGeneral6(e, tmpz);
            printStreamLine(std::string_view(buf, static_cast<size_t>(e - buf)));
        }
        return nullptr;
    }

    TokenCursor in_;
    Refusal refusal_{"", 0, ""};
};

void reportRefusal(const Refusal& r) {
    std::string msg = badIsoDataPrefix;
    msg += r.section;
    if (r.record == 0) {
        msg += ", head";
    } else {
        msg += ", record ";
        appendInt(msg, r.record);
    }
    msg += ": ";
    msg += r.reason;
    msg += "\n";
    printError(msg);
}

}  // namespace

IsoLineSet* readIsoData(const char* path) {
    // A C run-time may treat a null path as a fatal invalid parameter.
    std::unique_ptr<FILE, FileCloser> file(path == nullptr ? nullptr : std::fopen(path, "rb"));
    if (file == nullptr) {
        printError(cannotOpenMessage);
        return nullptr;
    }
    std::string text;
    bool readable = false, tooLarge = false;
    try {
        readable = slurp(file.get(), text);
    } catch (const std::bad_alloc&) {
        tooLarge = true;
    } catch (const std::length_error&) {  // longer than any string can be
        tooLarge = true;
    }
    file.reset();
    if (tooLarge) {
        printError(badIsoDataPrefix, "cannot allocate memory to read it\n");
        return nullptr;
    }
    if (!readable) {
        printError(cannotOpenMessage);
        return nullptr;
    }
    printText(openedMessage);

    Reader reader(text);
    bool refused = false;
    try {
        IsoLineSet* set = reader.read(refused);
        if (refused) reportRefusal(reader.refusal());
        return set;
    } catch (const std::bad_alloc&) {
        printError(badIsoDataPrefix, "cannot allocate memory for its contours\n");
        return nullptr;
    }
}

}  // namespace velmora
