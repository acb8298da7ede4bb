// Writer of grid text files that open with the keyword "diamond".
#pragma once

#include <cstdint>

namespace velmora {

// Creates or replaces gridPath in text mode: line 1 "diamond <gridType> <gridDesc>"; for
// gridType 4 three more header lines (line2Val1..6; line3Val1..6; colNum, rowNum, line4Val3,
// line4Val4, line4Val5, 0, 0); then rowNum rows of colNum "%10.2f" cells with no separator,
// cell (c, r) taken from gridVal[c * rowNum + r]. Counts are used as passed; 0 or below
// gives no rows or empty rows.
// Returns 0 when the file was written and closed, and -1 when the path cannot be opened
// (nothing is written and nothing printed) or when the buffered output or the close failed.
int32_t writeGridFile(int32_t gridType, int32_t line2Val1, int32_t line2Val2, int32_t line2Val3,
                      int32_t line2Val4, int32_t line2Val5, int32_t line2Val6, float line4Val4,
                      float line4Val5, float line4Val3, int32_t colNum, int32_t rowNum,
                      const char* gridPath, const char* gridDesc, float line3Val3, float line3Val4,
                      float line3Val5, float line3Val6, float line3Val1, float line3Val2,
                      const float* gridVal);

}  // namespace velmora
