// The in-memory contour set: a counted, doubly linked list of closed contours.
#pragma once

#include <cstdint>

namespace velmora {

struct FPoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct IsoLine {
    int32_t pntNum = 0;
    float lineVal = 0.0f;
    FPoint* pnts = nullptr;  // new[], pntNum entries
    int32_t lineNo = 0;
    IsoLine* prev = nullptr;
    IsoLine* next = nullptr;
};

// lineNum, not the end of the list, bounds every walk.
struct IsoLineSet {
    int32_t lineNum = 0;
    IsoLine* head = nullptr;
};

// Releases the set, every contour and every vertex array. Walks the links to their end, so
// that a set whose count disagrees with its list still leaks nothing. Null is allowed.
void freeIsoLineSet(IsoLineSet* set);

// The walk every traversal takes: from head along next, lineNum contours at most, fewer
// when the list ends first. f(line, k) for the k-th; a false result stops the walk.
template <class Set, class F>
void walkLines(Set* set, F f) {
    if (set == nullptr) return;
    auto* line = set->head;
    for (int32_t k = 0; k < set->lineNum && line != nullptr; ++k, line = line->next) {
        if (!f(line, k)) return;
    }
}

struct IsoLineSetDeleter {
    void operator()(IsoLineSet* set) const { freeIsoLineSet(set); }
};

}  // namespace velmora
