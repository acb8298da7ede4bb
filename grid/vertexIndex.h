// Nearest-vertex distances through a hierarchy of bounds over each contour's vertices, equal
// bit for bit to the plain scan of every vertex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "contour/isoLine.h"

namespace velmora {

class VertexIndex {
public:
    // lines[k] is the contour at list position k; the contours must outlive this.
    explicit VertexIndex(const std::vector<const IsoLine*>& lines);

    // nearestVertexDist(lines[k], x, y).
    float nearest(int32_t k, float x, float y);

    // The choice nearestInnerLine makes among the contours ks (ascending list positions)
    // from their nearest-vertex distances to (x, y): the smallest below 9999, the first on a
    // tie. -1 when none is below 9999; else dist receives its distance. first names a
    // contour likely to win, tried first; -1 for none.
    int32_t nearestOf(const int32_t* ks, size_t count, float x, float y, float& dist,
                      int32_t first);

private:
    struct Box {
        float x0, y0, x1, y1;
    };
    struct Tree {
        int32_t firstLevel;  // into levelBase_ and levelSize_
        int32_t levels;      // 0 for a contour without vertices
    };
    // What is known of a contour's distance from a point: no vertex is nearer than dist.
    struct Known {
        double dist = -1;  // none yet
        float x = 0, y = 0;
    };
    struct Best;
    struct Ring;
    static Ring ringOf(const FPoint* p, int32_t n);
    bool ringFartherThan(int32_t k, float x, float y, float d) const;

    // Every leaf of contour k but skipLeaf that could improve on best.
    void searchLine(int32_t k, float x, float y, Best& best, int32_t skipLeaf) const;
    void visitLeaf(int32_t k, int32_t leaf, float x, float y, Best& best) const;

    std::vector<const IsoLine*> lines_;
    std::vector<Tree> trees_;
    std::vector<int32_t> levelBase_;
    std::vector<int32_t> levelSize_;
    std::vector<Box> boxes_;
    // How far a node's vertices lie at most from the chord between its first and last.
    std::vector<float> bulge_;
    // Per contour, a centre and the least and greatest distance of its vertices from it,
    // widened: the way from a point to the centre then bounds its way to every vertex.
    struct Ring {
        double cx, cy, rmin, rmax;
    };
    std::vector<Ring> rings_;
    std::vector<int32_t> lastLeaf_;  // per contour, where its last answer was found
    std::vector<Known> known_;
};

}  // namespace velmora
