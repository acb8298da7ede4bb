// Probes of unusual but valid files, where the work stays the same or grows in step with
// the file and the time or memory should too. Each adds rows to the table and a verdict.
#pragma once

#include <string>

namespace bench {

// 20K to 160K tiny squares, each holding one grid point: each doubling of the squares at
// most 2.3 times the time.
void manyContoursProbe();

// The same number of cells as one column and as one row across the middle of a file: the
// column at most 2 times the row.
void shapeProbe(const std::string& name, const std::string& contourFile);

// 10,000 concentric rings of 64 vertices at 401x401: peak heap at most 3 times the
// densified vertices and the grid arrays.
void nestedRingsProbe();

}  // namespace bench
