/*
 * Formats a grid point's x, y and value in a stack buffer and prints the line with one call.
 * RowReport joins stored pieces instead: startRow sets the y part that point copies, so it must
 * run before a row's first point.
 */
#include "grid/report.h"

#include <cstring>
#include <string_view>

#include "contour/console.h"
#include "contour/numFormat.h"

namespace velmora {

void reportPoint(float x, float y, float value) {
    char buf[3 * general6MaxChars + 3];
    char* e = writeGeneral6(buf, x);
    *e++ = ' ';
    *e++ = ' ';
    e = writeGeneral6(e, y);
    *e++ = ' ';
    e = writeGeneral6(e, value);
    printStreamLine(std::string_view(buf, static_cast<size_t>(e - buf)));
}

// Only a reference to xs is kept, so the vector must outlive this object; cached texts don't
// follow later changes to it.
RowReport::RowReport(const std::vector<float>& xs, bool cacheColumns)
    : xs_(xs), cached_(cacheColumns) {
    if (!cached_) return;
    xStart_.reserve(xs.size() + 1);
    char buf[general6MaxChars];
    for (float x : xs) {
        xStart_.push_back(static_cast<uint32_t>(xText_.size()));
        xText_.append(buf, static_cast<size_t>(writeGeneral6(buf, x) - buf));
    }
    // Closing offset, so the last x has an end too: 0 and 12.5 give "012.5" with starts 0, 1, 5.
    xStart_.push_back(static_cast<uint32_t>(xText_.size()));
}

void RowReport::startRow(float y) {
    char buf[general6MaxChars + 3];
    char* e = buf;
    *e++ = ' ';
    *e++ = ' ';
    e = writeGeneral6(e, y);
    *e++ = ' ';
    yPart_.assign(buf, static_cast<size_t>(e - buf));
}

// i is not checked and must be a valid index into xs.
void RowReport::point(int32_t i, float value) {
    // Three numbers, three blanks and the newline.
    char line[3 * general6MaxChars + 4];
    char* e = line;
    if (!cached_) {
        e = writeGeneral6(e, xs_[size_t(i)]);
    } else {
        const size_t n = xStart_[size_t(i) + 1] - xStart_[size_t(i)];
        std::memcpy(e, xText_.data() + xStart_[size_t(i)], n);
        e += n;
    }
    std::memcpy(e, yPart_.data(), yPart_.size());
    e += yPart_.size();
    e = writeGeneral6(e, value);
    *e++ = '\n';
    printStreamLineEnded(std::string_view(line, static_cast<size_t>(e - line)));
}

}  // namespace velmora
