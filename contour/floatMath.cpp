// Kept out of line so the optimiser cannot fold the canary at compile time.
#include "contour/floatMath.h"

namespace velmora {

double contractionCanary() {
    volatile double a = 1.0 + 0x1p-27;
    volatile double b = 1.0 - 0x1p-27;
    const double x = a;
    const double y = b;
    return x * y - 1.0;
}

}  // namespace velmora
