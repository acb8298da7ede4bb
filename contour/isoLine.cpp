/*
 * Frees a contour set front to back, each vertex array before its owner.
 */
#include "contour/isoLine.h"

namespace velmora {

void freeIsoLineSet(IsoLineSet* set) {
    if (set == nullptr) return;
    IsoLine* line = set->head;
    while (line != nullptr) {
        // Read now, as line is gone after its delete.
        IsoLine* next = line->next;
        delete[] line->pnts;
        delete line;
        line = next;
    }
    delete set;
}

}  // namespace velmora
