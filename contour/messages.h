// The opening words of the messages on standard error, each spelled once here; a message
// is its prefix and then what failed, on one line.
#pragma once

namespace velmora {

// A contour file that opened but cannot be read as one.
inline constexpr char badIsoDataPrefix[] = "Bad iso data file: ";
// Memory, or a size, that the run cannot have.
inline constexpr char cannotAllocatePrefix[] = "Cannot allocate ";
// Grid arguments refused before the file is read.
inline constexpr char badGridPrefix[] = "Bad grid: ";

}  // namespace velmora
