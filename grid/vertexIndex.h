// Nearest-vertex distances through a hierarchy of bounds over each contour's vertices, equal
// bit for bit to the plain scan of every vertex.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "contour/isoLine.h"

namespace velmora {

// Grid points along one row or one column: point q is (along[q], fixed) on a row and
// (fixed, along[q]) on a column.
struct PointRun {
    const float* along;
    int32_t count;
    float fixed;
    bool vertical;
    float x(int32_t q) const { return vertical ? fixed : along[q]; }
    float y(int32_t q) const { return vertical ? along[q] : fixed; }
    // At least the way from point q to point r: a difference of floats in double is exact
    // or off by 2^-53 of itself.
    double gap(int32_t q, int32_t r) const {
        return std::fabs(double(along[r]) - along[q]) * (1 + 0x1p-50);
    }
};

class VertexIndex {
public:
    // lines[k] is the contour at list position k; the contours must outlive this.
    explicit VertexIndex(const std::vector<const IsoLine*>& lines);

    // nearestVertexDist(lines[k], x, y).
    float nearest(int32_t k, float x, float y);

    // nearest(k, x, y) of every point of pts into out. Points close together share one
    // search of the tree.
    void nearestAlong(int32_t k, const PointRun& pts, float* out);

    // How far from a point p the vertices lie that could win or tie at any point within w
    // of p, when the nearest found at p is at distance d.
    static double sharedReach(float d, double w);
    // Points that share one search at most: the shared leaves are tried at each.
    static constexpr int32_t maxSharedPoints = 256;
    // Shared leaves or nodes at most: beyond, a search of its own for each point costs less.
    static constexpr size_t maxShared = 24;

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

    // The level whose nodes another index may hold as items: nodes of up to 128 vertices, or
    // the whole contour when it is smaller; -1 for a contour without vertices.
    int32_t itemLevel(int32_t k) const;
    int32_t nodeCount(int32_t k, int32_t level) const;
    const Box& nodeBox(int32_t k, int32_t level, int32_t index) const;
    // Every leaf below one node of contour k that could improve on best.
    void searchNode(int32_t k, int32_t level, int32_t index, float x, float y, Best& best) const {
        searchFrom(k, level, index, x, y, best, -1);
    }

private:
    struct Tree {
        int32_t firstLevel;  // into levelBase_ and levelSize_
        int32_t levels;      // 0 for a contour without vertices
    };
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
    std::vector<int32_t> near_;      // leaves collected by nearestAlong
};

}  // namespace velmora
