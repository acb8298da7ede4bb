// Nearest-vertex distances through a hierarchy of bounds over each contour's vertices, equal
// bit for bit to the plain scan of every vertex.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "contour/isoLine.h"
#include "grid/nearSets.h"

namespace velmora {

class VertexIndex {
public:
    // lines[k] is the contour at list position k; the contours must outlive this.
    explicit VertexIndex(const std::vector<const IsoLine*>& lines);

    // nearestVertexDist(lines[k], x, y).
    float nearest(int32_t k, float x, float y);

    // nearest(k, x, y), from the nodes collected near an earlier point where they suffice.
    // Collections last until startNear.
    float nearestNear(int32_t k, float x, float y);
    // Drops every collection: the points from here on lie within span of each other and step
    // apart at least.
    void startNear(double span, double step) { near_.start(span, step); }

    // The reach of a collection around a point whose nearest vertex is d away, meant to
    // serve points up to span away.
    static double nearReach(float d, double span);
    // At least the way from the anchor of s to (x, y).
    static double gapTo(const NearSet& s, float x, float y);
    // True when a collection of reach r around a point gap away from (x, y) holds every
    // vertex that could win or tie at (x, y), when the nearest among them is d away.
    static bool covers(double r, double gap, float d);

    struct Box {
        float x0, y0, x1, y1;
    };
    // The nearest vertex found so far over one or more contours: the smallest distance, the
    // first contour in list order on a tie; bound is the largest sum of squares that could
    // still round to a distance at or below it.
    struct Best {
        float d;
        int32_t line;
        int32_t leaf;
        double bound;
        double rootBound;  // at least the root of bound
        Best();
        void take(float dist, int32_t k, int32_t at);
        // True when (dist, k) comes before what best holds: nearer, or as near and first.
        bool improvedBy(float dist, int32_t k) const { return dist < d || (dist == d && k < line); }
    };

    // Leaves are runs of leafSize consecutive vertices.
    static constexpr int32_t leafSize = 8;
    int32_t leafCount(int32_t k) const;
    const Box& leafBox(int32_t k, int32_t leaf) const;
    // A lower bound of the sum of squares from (x, y) to any point of the box, shrunk so
    // that a box passed over holds no vertex that could tie.
    static double lowerBound(const Box& box, float x, float y) {
        const double gx = std::max(0.0, std::max(double(box.x0) - x, double(x) - box.x1));
        const double gy = std::max(0.0, std::max(double(box.y0) - y, double(y) - box.y1));
        return (gx * gx + gy * gy) * pruneShrink;
    }
    // Covers the few roundings in lowerBound and in each vertex's sum of squares, each 2^-53
    // of its value.
    static constexpr double pruneShrink = 1.0 - 1e-13;
    // Offers every vertex of one leaf of contour k to best.
    void visitLeaf(int32_t k, int32_t leaf, float x, float y, Best& best) const;

    // The level whose nodes another index may hold as items: the highest, up to nodes of 128
    // vertices, whose boxes are all small beside the contour's own, so that a point inside a
    // ring lies inside none of them; -1 for a contour without vertices.
    int32_t itemLevel(int32_t k) const { return trees_[size_t(k)].itemLevel; }
    int32_t nodeCount(int32_t k, int32_t level) const;
    const Box& nodeBox(int32_t k, int32_t level, int32_t index) const;
    // Every leaf below one node of contour k that could improve on best.
    void searchNode(int32_t k, int32_t level, int32_t index, float x, float y, Best& best) const {
        // A leaf whose box the caller has let through is cheaper measured than bounded again.
        if (level == 0) {
            visitLeaf(k, index, x, y, best);
        } else {
            searchFrom(k, level, index, x, y, best, -1);
        }
    }

private:
    struct Tree {
        int32_t firstLevel;  // into levelBase_ and levelSize_
        int32_t levels;      // 0 for a contour without vertices
        int32_t itemLevel;
    };
    int32_t chooseItemLevel(const Tree& t) const;
    static constexpr int32_t maxItemLevel = 2;
    // An item's box is at most this share of its contour's across.
    static constexpr double itemShare = 0.25;

    // Every leaf below the node but skipLeaf that could improve on best.
    void searchFrom(int32_t k, int32_t level, int32_t index, float x, float y, Best& best,
                    int32_t skipLeaf) const;

    std::vector<const IsoLine*> lines_;
    std::vector<Tree> trees_;
    std::vector<int32_t> levelBase_;
    std::vector<int32_t> levelSize_;
    std::vector<Box> boxes_;
    // How far a node's vertices lie at most from the chord between its first and last.
    std::vector<float> bulge_;
    std::vector<int32_t> lastLeaf_;  // per contour, where its last answer was found
    NearSets<int32_t> near_;         // node indexes within their level
    // The nodes of contour k at level within reach of (x, y) onto near_'s pool; false, with
    // nothing added, when there are more than it takes.
    bool collectNodes(int32_t k, int32_t level, float x, float y, double reach);
};

}  // namespace velmora
