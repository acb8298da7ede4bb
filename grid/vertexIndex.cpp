// The plain scan keeps a running minimum m of g(S) = toFloat(sqrt(toFloat(S))), S the double
// sum of squares, and skips a vertex only when its dx is at least m; such a vertex has
// S >= m * m and so g(S) >= fl(sqrt(fl(m * m))), which equals m for every m the scan can hold
// (9999 or a value of g: checked over every float). So its answer is min(9999, g(smallest S)),
// g never decreasing. The index finds that smallest S: it computes S exactly as the scan does
// for every vertex of every leaf it opens, and opens every leaf whose box could hold a vertex
// at a distance at or below the best so far.
#include "grid/vertexIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "contour/floatMath.h"

namespace velmora {

namespace {

constexpr float distanceCap = 9999.0f;
constexpr int32_t leafSize = 8;
constexpr int32_t fanOut = 8;
// A box is passed over only when its computed lower bound, shrunk by this, still exceeds the
// bound: it covers the few roundings in the bound and in each vertex's sum of squares.
constexpr double pruneShrink = 1.0 - 1e-13;
// Widens the square of the next float above a distance so that no sum of squares that could
// round to that distance or below is passed over.
constexpr double tieWiden = 1.0 + 0x1p-20;

float distOf(double s) { return toFloat(std::sqrt(double(toFloat(s)))); }

// Every S above this rounds to a distance above d.
double tieBound(float d) {
    const double next = double(std::nextafter(d, std::numeric_limits<float>::infinity()));
    return next * next * tieWiden;
}

}  // namespace

struct VertexIndex::Best {
    float d = distanceCap;
    int32_t line = std::numeric_limits<int32_t>::max();
    int32_t leaf = 0;
    double bound = tieBound(distanceCap);
};

VertexIndex::VertexIndex(const std::vector<const IsoLine*>& lines) : lines_(lines) {
    trees_.reserve(lines.size());
    for (const IsoLine* line : lines) {
        Tree t{static_cast<int32_t>(levelBase_.size()), 0};
        const int32_t n = line->pntNum;
        if (n > 0) {
            // Leaves: boxes of consecutive vertices, which lie close together on a contour.
            int32_t size = (n + leafSize - 1) / leafSize;
            levelBase_.push_back(static_cast<int32_t>(boxes_.size()));
            levelSize_.push_back(size);
            for (int32_t b = 0; b < size; ++b) {
                Box box{line->pnts[b * leafSize].x, line->pnts[b * leafSize].y,
                        line->pnts[b * leafSize].x, line->pnts[b * leafSize].y};
                const int32_t end = std::min(n, (b + 1) * leafSize);
                for (int32_t i = b * leafSize; i < end; ++i) {
                    box.x0 = std::min(box.x0, line->pnts[i].x);
                    box.y0 = std::min(box.y0, line->pnts[i].y);
                    box.x1 = std::max(box.x1, line->pnts[i].x);
                    box.y1 = std::max(box.y1, line->pnts[i].y);
                }
                boxes_.push_back(box);
            }
            t.levels = 1;
            while (size > 1) {
                const int32_t below = levelBase_.back();
                const int32_t belowSize = size;
                size = (belowSize + fanOut - 1) / fanOut;
                levelBase_.push_back(static_cast<int32_t>(boxes_.size()));
                levelSize_.push_back(size);
                for (int32_t b = 0; b < size; ++b) {
                    Box box = boxes_[size_t(below + b * fanOut)];
                    const int32_t end = std::min(belowSize, (b + 1) * fanOut);
                    for (int32_t c = b * fanOut; c < end; ++c) {
                        const Box& child = boxes_[size_t(below + c)];
                        box.x0 = std::min(box.x0, child.x0);
                        box.y0 = std::min(box.y0, child.y0);
                        box.x1 = std::max(box.x1, child.x1);
                        box.y1 = std::max(box.y1, child.y1);
                    }
                    boxes_.push_back(box);
                }
                ++t.levels;
            }
        }
        trees_.push_back(t);
    }
}

size_t VertexIndex::bytes() const {
    return lines_.capacity() * sizeof(const IsoLine*) + trees_.capacity() * sizeof(Tree) +
           (levelBase_.capacity() + levelSize_.capacity()) * sizeof(int32_t) +
           boxes_.capacity() * sizeof(Box);
}

void VertexIndex::visitLeaf(int32_t k, int32_t leaf, float x, float y, Best& best) const {
    const IsoLine* line = lines_[size_t(k)];
    const int32_t end = std::min(line->pntNum, (leaf + 1) * leafSize);
    double s = std::numeric_limits<double>::infinity();
    for (int32_t i = leaf * leafSize; i < end; ++i) {
        // The scan's own sum of squares, before its rounding to float.
        const double dx = double(line->pnts[i].x) - x;
        const double dy = double(line->pnts[i].y) - y;
        const double si = dx * dx + dy * dy;
        if (si < s) s = si;
    }
    if (!(s <= best.bound)) return;
    const float d = distOf(s);
    if (d < best.d || (d == best.d && k < best.line)) {
        best.d = d;
        best.line = k;
        best.leaf = leaf;
        best.bound = tieBound(d);
    }
}

void VertexIndex::searchLine(int32_t k, float x, float y, Best& best) const {
    const Tree& t = trees_[size_t(k)];
    if (t.levels == 0) return;
    struct Node {
        int32_t level, index;
    };
    Node stack[fanOut * 16];
    int32_t top = 0;
    stack[top++] = {t.levels - 1, 0};
    while (top > 0) {
        const Node node = stack[--top];
        const size_t lv = size_t(t.firstLevel + node.level);
        const Box& box = boxes_[size_t(levelBase_[lv] + node.index)];
        const double gx = std::max(0.0, std::max(double(box.x0) - x, double(x) - box.x1));
        const double gy = std::max(0.0, std::max(double(box.y0) - y, double(y) - box.y1));
        if ((gx * gx + gy * gy) * pruneShrink > best.bound) continue;
        if (node.level == 0) {
            visitLeaf(k, node.index, x, y, best);
            continue;
        }
        const int32_t first = node.index * fanOut;
        const int32_t end = std::min(levelSize_[lv - 1], first + fanOut);
        // Pushed last to first so that the children are opened in contour order.
        for (int32_t c = end - 1; c >= first; --c) stack[top++] = {node.level - 1, c};
    }
}

float VertexIndex::nearest(int32_t k, float x, float y, NearHint& hint) const {
    Best best;
    if (hint.line == k && trees_[size_t(k)].levels > 0 &&
        hint.leaf < levelSize_[size_t(trees_[size_t(k)].firstLevel)]) {
        visitLeaf(k, hint.leaf, x, y, best);
    }
    searchLine(k, x, y, best);
    if (best.line == k) hint = {k, best.leaf};
    return best.d;
}

int32_t VertexIndex::nearestOf(const int32_t* ks, size_t count, float x, float y, float& dist,
                               NearHint& hint) const {
    Best best;
    if (hint.line >= 0 && std::binary_search(ks, ks + count, hint.line) &&
        trees_[size_t(hint.line)].levels > 0 &&
        hint.leaf < levelSize_[size_t(trees_[size_t(hint.line)].firstLevel)]) {
        visitLeaf(hint.line, hint.leaf, x, y, best);
    }
    for (size_t q = 0; q < count; ++q) searchLine(ks[q], x, y, best);
    if (!(best.d < distanceCap)) return -1;
    hint = {best.line, best.leaf};
    dist = best.d;
    return best.line;
}

}  // namespace velmora
