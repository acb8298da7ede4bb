// Nearest-vertex distances through a hierarchy of boxes over each contour's vertices, equal
// bit for bit to the plain scan of every vertex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "contour/isoLine.h"

namespace velmora {

// Where the last answer was found; a query that starts there prunes sooner.
struct NearHint {
    int32_t line = -1;
    int32_t leaf = 0;
};

class VertexIndex {
public:
    // lines[k] is the contour at list position k; the contours must outlive this.
    explicit VertexIndex(const std::vector<const IsoLine*>& lines);

    // nearestVertexDist(lines[k], x, y).
    float nearest(int32_t k, float x, float y, NearHint& hint) const;

    // The choice nearestInnerLine makes among the contours ks (ascending list positions)
    // from their nearest-vertex distances to (x, y): the smallest below 9999, the first on a
    // tie. -1 when none is below 9999; else dist receives its distance.
    int32_t nearestOf(const int32_t* ks, size_t count, float x, float y, float& dist,
                      NearHint& hint) const;

    // Bytes held, for the memory account.
    size_t bytes() const;

private:
    struct Box {
        float x0, y0, x1, y1;
    };
    struct Tree {
        int32_t firstLevel;  // into levelBase_ and levelSize_
        int32_t levels;      // 0 for a contour without vertices
    };
    struct Best;

    void searchLine(int32_t k, float x, float y, Best& best) const;
    void visitLeaf(int32_t k, int32_t leaf, float x, float y, Best& best) const;

    std::vector<const IsoLine*> lines_;
    std::vector<Tree> trees_;
    std::vector<int32_t> levelBase_;
    std::vector<int32_t> levelSize_;
    std::vector<Box> boxes_;
};

}  // namespace velmora
