// The line that reports one valued grid point on the standard output stream.
#pragma once

namespace velmora {

// x, two blanks, y, one blank, value: each in the stream's default float format.
void reportPoint(float x, float y, float value);

}  // namespace velmora
