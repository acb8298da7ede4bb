// Reader of the type-14 contour text file: keeps the closed contours of its fourth section.
#pragma once

#include "contour/isoLine.h"

namespace velmora {

// A new set that the caller owns (release with freeIsoLineSet), or null when the file
// cannot be opened, its two header lines are not those of a type-14 file, or a section is
// malformed. On null nothing stays allocated; the reason is on standard error except for a
// bad header, which is silent.
IsoLineSet* readIsoData(const char* path);

}  // namespace velmora
