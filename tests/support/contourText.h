// The text of a contour file for whole-run tests: empty first sections, then the given
// closed contours, every float written with enough digits to read back unchanged.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "contour/isoLine.h"

namespace testing_support {

// The reader's first progress line, its GBK bytes as they stand.
inline const std::string opened = "\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE\n";

struct Contour {
    float value;
    std::vector<velmora::FPoint> points;
};

inline std::string contourFile(const std::vector<Contour>& contours) {
    std::string text = "iso 14 test\n0 0 0 0 0\nLINES 0\nLSYM 0\nSYM 0\nCLOSED " +
                       std::to_string(contours.size()) + "\n";
    char buf[96];
    for (size_t k = 0; k < contours.size(); ++k) {
        text += std::to_string(k) + " " + std::to_string(contours[k].points.size()) + "\n";
        for (const velmora::FPoint& p : contours[k].points) {
            std::snprintf(buf, sizeof buf, "%.9g %.9g 0\n", double(p.x), double(p.y));
            text += buf;
        }
        std::snprintf(buf, sizeof buf, "%.9g 0\n", double(contours[k].value));
        text += buf;
    }
    return text;
}

}  // namespace testing_support
