#include "grid/report.h"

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

}  // namespace velmora
