// The grid file writer. Every number goes through the library's own formatter so that both
// builds write the same bytes; only the line ends differ, by text mode.
#include "contour/writeGridFile.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "contour/numFormat.h"

namespace velmora {

namespace {

// "%f": six decimals, no minimum width.
void appendHeaderFloat(std::string& out, float v) { appendFixed(out, double(v), 6, 0); }

// "%10.2f": wider values are written whole and run into the next cell.
void appendCell(std::string& out, float v) { appendFixed(out, double(v), 2, 10); }

void writeText(std::FILE* file, const std::string& text) {
    // Write results are not examined: a failure shows when the buffer is flushed at close.
    (void)std::fwrite(text.data(), 1, text.size(), file);
}

std::string headerLines(int32_t gridType, const int32_t (&line2)[6], const float (&line3)[6],
                        int32_t colNum, int32_t rowNum, const float (&line4)[3],
                        const char* gridDesc) {
    std::string text = "diamond ";
    appendInt(text, gridType);
    text += ' ';
    text += gridDesc;
    text += '\n';
    if (gridType != 4) return text;

    for (int i = 0; i < 6; ++i) {
        if (i > 0) text += ' ';
        appendInt(text, line2[i]);
    }
    text += '\n';
    for (int i = 0; i < 6; ++i) {
        if (i > 0) text += ' ';
        appendHeaderFloat(text, line3[i]);
    }
    text += '\n';
    appendInt(text, colNum);
    text += ' ';
    appendInt(text, rowNum);
    for (float v : line4) {
        text += ' ';
        appendHeaderFloat(text, v);
    }
    // Two float zeros close the line.
    text += ' ';
    appendHeaderFloat(text, 0.0f);
    text += ' ';
    appendHeaderFloat(text, 0.0f);
    text += '\n';
    return text;
}

}  // namespace

int32_t writeGridFile(int32_t gridType, int32_t line2Val1, int32_t line2Val2, int32_t line2Val3,
                      int32_t line2Val4, int32_t line2Val5, int32_t line2Val6, float line4Val4,
                      float line4Val5, float line4Val3, int32_t colNum, int32_t rowNum,
                      const char* gridPath, const char* gridDesc, float line3Val3, float line3Val4,
                      float line3Val5, float line3Val6, float line3Val1, float line3Val2,
                      const float* gridVal) {
    // Text mode: each "\n" becomes the platform's line end.
    std::FILE* file = std::fopen(gridPath, "w");
    if (file == nullptr) return -1;

    const int32_t line2[6] = {line2Val1, line2Val2, line2Val3, line2Val4, line2Val5, line2Val6};
    const float line3[6] = {line3Val1, line3Val2, line3Val3, line3Val4, line3Val5, line3Val6};
    const float line4[3] = {line4Val3, line4Val4, line4Val5};
    writeText(file, headerLines(gridType, line2, line3, colNum, rowNum, line4, gridDesc));

    std::string row;
    for (int32_t r = 0; r < rowNum; ++r) {
        row.clear();
        for (int32_t c = 0; c < colNum; ++c) {
            // rowNum is positive here; the index is formed in size_t so large grids cannot
            // overflow int32_t.
            appendCell(row, gridVal[size_t(c) * size_t(rowNum) + size_t(r)]);
        }
        row += '\n';
        writeText(file, row);
    }

    return std::fclose(file) == 0 ? 0 : -1;
}

}  // namespace velmora
