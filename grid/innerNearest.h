// The nearest of the contours that start inside a given one, through one index over the
// vertex leaves of every contour: its cost follows the vertices near the point, not the
// number of contours that start inside.
#pragma once

#include <cstdint>
#include <vector>

#include "contour/isoLine.h"
#include "grid/crossingRuns.h"
#include "grid/vertexIndex.h"

namespace velmora {

class InnerNearest {
public:
    // lines, runs and index describe the same contours and must outlive this.
    InnerNearest(const std::vector<const IsoLine*>& lines, const CrossingRuns& runs,
                 const VertexIndex& index);

    // The choice nearestInnerLine makes for the contour at list position top: among the
    // other contours whose first vertex lies inside it, the nearest to (x, y), the first in
    // list order on a tie. -1 when none lies nearer than 9999; else dist receives its
    // nearest-vertex distance.
    int32_t nearestInner(int32_t top, float x, float y, float& dist);

    // nearestInner, from the nodes collected near an earlier point where they suffice.
    // Collections last until startNear.
    int32_t nearestInnerNear(int32_t top, float x, float y, float& dist);
    // As VertexIndex::startNear.
    void startNear(double span, double step) { near_.start(span, step); }

private:
    // The tree's leaves are nodes of the contours' own trees, at their itemLevel.
    struct Node {
        VertexIndex::Box box;
        int32_t second;  // index of the second child; -1 for a leaf
        int32_t owner;   // the contour of every leaf below, or -1 when they are several
        int32_t item;    // for a leaf: its node within the owner's tree
    };
    struct Item {
        int32_t line, node;
        float cx, cy;
    };
    struct Start {
        float x, y;
        int32_t line;
    };
    // One remembered answer of startsInside; the memo keeps one per slot, the latest.
    struct Asked {
        int32_t top = -1, line = -1;
        bool inside = false;
    };

    int32_t build(std::vector<Item>& items, size_t from, size_t to);
    void buildStarts(size_t from, size_t to, bool byX);
    bool startsInside(int32_t top, int32_t line);
    bool anyStartInside(int32_t top, size_t from, size_t to, bool byX, const VertexIndex::Box& box);
    bool hasStarters(int32_t top);
    // The search from the root, best holding what is already known; as nearestInner.
    int32_t search(int32_t top, float x, float y, VertexIndex::Best& best, float& dist);
    // Offers to best every candidate vertex below node start that could improve on it.
    void descend(int32_t top, int32_t start, float x, float y, VertexIndex::Best& best);
    // Every leaf of a candidate for top whose box lies within reach of (x, y), onto near_'s
    // pool; false, with nothing added, when there are more than it takes.
    bool collectNear(int32_t top, float x, float y, double reach);

    const std::vector<const IsoLine*>& lines_;
    const CrossingRuns& runs_;
    const VertexIndex& index_;
    std::vector<Node> nodes_;
    std::vector<Start> starts_;  // a k-d tree: each range's median splits it
    std::vector<Asked> asked_;   // a power of two of slots
    size_t askedMask_;
    std::vector<int8_t> starters_;  // per contour: -1 unknown, 0 none, 1 some
    struct Hint {
        int32_t line = -1, leaf = 0;
    };
    std::vector<Hint> hints_;  // per top, where its last answer was found
    struct Pending {
        int32_t node;
        double low;
    };
    std::vector<Pending> stack_;
    // Copies of leaves of the tree, read one after another, or of nodes whose leaves are all
    // one candidate's, with item the node's own index.
    NearSets<Node> near_;
};

}  // namespace velmora
