// The line that reports one valued grid point on the standard output stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// x, two blanks, y, one blank, value: each in the stream's default float format.
void reportPoint(float x, float y, float value);

// The same lines for the points of one row after another, with the text of each grid x
// made once and that of each row's y once per row.
class RowReport {
public:
    // With cacheColumns the x texts are made once; worth it when rows are many.
    RowReport(const std::vector<float>& xs, bool cacheColumns);
    void startRow(float y);
    // The line of the point with x index i on the current row.
    void point(int32_t i, float value);

private:
    const std::vector<float>& xs_;
    bool cached_;
    std::string xText_;
    std::vector<uint32_t> xStart_;  // text of xs[i]: [xStart_[i], xStart_[i + 1])
    std::string yPart_;             // "  y " follows the x text in every line
};

}  // namespace velmora
