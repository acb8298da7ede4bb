// The plain scan keeps a running minimum m of g(S) = toFloat(sqrt(toFloat(S))), S the double
// sum of squares, and skips a vertex only when its dx is at least m; such a vertex has
// S >= m * m and so g(S) >= fl(sqrt(fl(m * m))), which equals m for every m the scan can hold
// (9999 or a value of g: checked over every float). So its answer is min(9999, g(smallest S)),
// g never decreasing. The index finds that smallest S: it computes S exactly as the scan does
// for every vertex of every leaf it opens, and opens every leaf that could hold a vertex at a
// distance at or below the best so far. Each node is bounded twice, by its box and by the
// chord from its first vertex to its last widened by its bulge; both bounds are widened
// further for rounding, so a node passed over holds no vertex that could tie.
#include "grid/vertexIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "contour/floatMath.h"
#include "grid/geometry.h"
#include "grid/sentinels.h"

namespace velmora {

namespace {

constexpr int32_t leafSize = VertexIndex::leafSize;
constexpr int32_t fanOut = 4;
constexpr int32_t fanShift = 2;  // fanOut = 2^fanShift
// The levels, from the leaves up, whose nodes are also bounded by their chord.
constexpr int32_t chordLevels = 2;
// Widens the square of the next float above a distance so that no sum of squares that could
// round to that distance or below is passed over: the sum's rounding to float moves it by
// 2^-24 of itself at most.
constexpr double tieWiden = 1.0 + 0x1p-20;
// At least the root of tieWiden.
constexpr double tieWidenRoot = 1.0 + 0x1p-21;
// Relative slack on distances computed in double from float coordinates: far above their
// rounding, far below any gap that matters.
constexpr double slack = 1e-10;
// The chord test's few double roundings, each 2^-53 of its value.
constexpr double chordRounding = 1.0 + 1e-12;
// ulp(d) <= d * floatStep for a normal float d, and leastFloat below.
constexpr double floatStep = 0x1p-23;
constexpr double leastFloat = 0x1p-149;
// A float distance lies within 2^-22 of the true one, so two of them within this share.
constexpr double twoDistancesWiden = 1.0 + 0x1p-19;
// Far above the roundings of distances between subnormal coordinates.
constexpr double subnormalReach = 0x1p-140;
// A distance between float points computed in double is off by a few 2^-53 of itself.
constexpr double gapWiden = 1.0 + 0x1p-48;

// Above the next float after d.
double aboveNext(float d) { return double(d) * (1 + floatStep) + leastFloat; }

// Every S above this rounds to a distance above d.
double tieBound(float d) {
    const double next = aboveNext(d);
    return next * next * tieWiden;
}

// At least the root of tieBound(d), widened for the chord test's roundings.
double tieReach(float d) { return aboveNext(d) * tieWidenRoot * chordRounding; }

// Distance from v to the segment from a to b, in double.
double segmentDist(double vx, double vy, const FPoint& a, const FPoint& b) {
    const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
    const double dx = vx - a.x, dy = vy - a.y;
    const double len2 = ex * ex + ey * ey;
    double t = len2 > 0 ? (dx * ex + dy * ey) / len2 : 0.0;
    t = std::min(1.0, std::max(0.0, t));
    const double qx = dx - t * ex, qy = dy - t * ey;
    return std::sqrt(qx * qx + qy * qy);
}

// True when every vertex of the node lies farther from (x, y) than reach minus its bulge: the
// node's chord lies farther than bulge + reach. Squares compared, so no root or division.
bool chordPrunes(const FPoint* p, int32_t n, int32_t level, int32_t index, float bulge, float x,
                 float y, double reach) {
    const int64_t span = int64_t(leafSize) << (fanShift * level);
    const int32_t first = static_cast<int32_t>(int64_t(index) * span);
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(n, (index + 1) * span) - 1);
    const FPoint& a = p[first];
    const FPoint& b = p[last];
    const double lim = (double(bulge) + reach) * chordRounding;
    const double lim2 = lim * lim;
    const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
    const double dx = double(x) - a.x, dy = double(y) - a.y;
    const double dot = dx * ex + dy * ey;
    if (dot <= 0) return dx * dx + dy * dy > lim2;
    const double len2 = ex * ex + ey * ey;
    if (dot >= len2) {
        const double fx = dx - ex, fy = dy - ey;
        return fx * fx + fy * fy > lim2;
    }
    const double cross = dx * ey - dy * ex;
    return cross * cross > lim2 * len2;
}

}  // namespace

VertexIndex::Best::Best()
    : d(distanceCap),
      line(std::numeric_limits<int32_t>::max()),
      leaf(0),
      bound(tieBound(distanceCap)),
      rootBound(tieReach(distanceCap)) {}

void VertexIndex::Best::take(float dist, int32_t k, int32_t at) {
    d = dist;
    line = k;
    leaf = at;
    bound = tieBound(dist);
    rootBound = tieReach(dist);
}

VertexIndex::VertexIndex(const std::vector<const IsoLine*>& lines)
    : lines_(lines), lastLeaf_(lines.size(), 0), near_(lines.size()) {
    trees_.reserve(lines.size());
    // Room for every node at once: grown by doubling, the boxes could take twice as much.
    size_t nodes = 0, levels = 0;
    for (const IsoLine* line : lines) {
        for (int64_t size = (int64_t(line->pntNum) + leafSize - 1) / leafSize; size > 0;
             size = size == 1 ? 0 : (size + fanOut - 1) / fanOut) {
            nodes += size_t(size);
            ++levels;
        }
    }
    boxes_.reserve(nodes);
    bulge_.reserve(nodes);
    levelBase_.reserve(levels);
    levelSize_.reserve(levels);
    for (const IsoLine* line : lines) {
        Tree t{static_cast<int32_t>(levelBase_.size()), 0, -1};
        const int32_t n = line->pntNum;
        const FPoint* p = line->pnts;
        int32_t size = (n + leafSize - 1) / leafSize;
        int64_t span = leafSize;
        while (n > 0) {
            const bool leaves = t.levels == 0;
            const int32_t belowSize = leaves ? 0 : levelSize_.back();
            if (!leaves) size = (belowSize + fanOut - 1) / fanOut;
            levelBase_.push_back(static_cast<int32_t>(boxes_.size()));
            levelSize_.push_back(size);
            const size_t belowBase = leaves ? 0 : size_t(levelBase_[levelBase_.size() - 2]);
            for (int32_t b = 0; b < size; ++b) {
                const int32_t first = static_cast<int32_t>(int64_t(b) * span);
                const int32_t last = static_cast<int32_t>(std::min<int64_t>(n, (b + 1) * span) - 1);
                if (t.levels > chordLevels - 1) {
                    // Above the chord levels the box is its children's, and no bulge is read.
                    Box box = boxes_[belowBase + size_t(b) * fanOut];
                    const int32_t end = std::min(belowSize, (b + 1) * fanOut);
                    for (int32_t c = b * fanOut + 1; c < end; ++c) {
                        const Box& cb = boxes_[belowBase + size_t(c)];
                        box = {std::min(box.x0, cb.x0), std::min(box.y0, cb.y0),
                               std::max(box.x1, cb.x1), std::max(box.y1, cb.y1)};
                    }
                    boxes_.push_back(box);
                    bulge_.push_back(0.0f);
                    continue;
                }
                Box box{p[first].x, p[first].y, p[first].x, p[first].y};
                double bulge = 0, scale = 0;
                for (int32_t i = first; i <= last; ++i) {
                    box.x0 = std::min(box.x0, p[i].x);
                    box.y0 = std::min(box.y0, p[i].y);
                    box.x1 = std::max(box.x1, p[i].x);
                    box.y1 = std::max(box.y1, p[i].y);
                    bulge = std::max(bulge, segmentDist(p[i].x, p[i].y, p[first], p[last]));
                    scale = std::max(scale, std::fabs(double(p[i].x)) + std::fabs(double(p[i].y)));
                }
                boxes_.push_back(box);
                const double wide = bulge * (1 + slack) + slack * scale;
                float stored = toFloat(wide);
                if (double(stored) < wide) stored = std::nextafter(stored, 3.4e38f);
                bulge_.push_back(stored);
            }
            ++t.levels;
            if (size == 1) break;
            span <<= fanShift;
        }
        t.itemLevel = chooseItemLevel(t);
        trees_.push_back(t);
    }
}

void VertexIndex::visitLeaf(int32_t k, int32_t leaf, float x, float y, Best& best) const {
    const IsoLine* line = lines_[size_t(k)];
    const int32_t end = std::min(line->pntNum, (leaf + 1) * leafSize);
    double s = std::numeric_limits<double>::infinity();
    for (int32_t i = leaf * leafSize; i < end; ++i) {
        // The scan's own sum of squares, before its rounding to float.
        const double si = squaredDistance(line->pnts[i], x, y);
        if (si < s) s = si;
    }
    if (!(s <= best.bound)) return;
    const float d = distanceOfSquares(s);
    if (best.improvedBy(d, k)) best.take(d, k, leaf);
}

void VertexIndex::searchFrom(int32_t k, int32_t level, int32_t index, float x, float y, Best& best,
                             int32_t skipLeaf) const {
    const Tree& t = trees_[size_t(k)];
    if (t.levels == 0) return;
    const IsoLine* line = lines_[size_t(k)];
    const int32_t n = line->pntNum;
    const FPoint* p = line->pnts;
    const double pointSlack = slack * (std::fabs(double(x)) + std::fabs(double(y)));
    struct Node {
        int32_t level, index;
        double low;  // lower bound of S from the box
    };
    auto boxLow = [&](size_t at) { return lowerBound(boxes_[at], x, y); };
    Node stack[fanOut * 32];  // fanOut - 1 waiting at each of at most 16 levels, and one
    int32_t top = 0;
    stack[top++] = {level, index, boxLow(size_t(levelBase_[size_t(t.firstLevel + level)] + index))};
    while (top > 0) {
        const Node node = stack[--top];
        if (node.low > best.bound) continue;
        const size_t lv = size_t(t.firstLevel + node.level);
        const size_t at = size_t(levelBase_[lv] + node.index);
        // Above the lowest levels a node's arc bulges too far for its chord to help.
        if (node.level < chordLevels && chordPrunes(p, n, node.level, node.index, bulge_[at], x, y,
                                                    pointSlack + best.rootBound)) {
            continue;
        }
        if (node.level == 0) {
            if (node.index != skipLeaf) visitLeaf(k, node.index, x, y, best);
            continue;
        }
        // Children nearest first, so that the bound tightens before the far ones come up.
        const int32_t firstChild = node.index * fanOut;
        const int32_t end = std::min(levelSize_[lv - 1], firstChild + fanOut);
        const int32_t base = top;
        for (int32_t c = firstChild; c < end; ++c) {
            const double low = boxLow(size_t(levelBase_[lv - 1] + c));
            if (low > best.bound) continue;
            int32_t q = top++;
            for (; q > base && stack[q - 1].low < low; --q) stack[q] = stack[q - 1];
            stack[q] = {node.level - 1, c, low};
        }
    }
}

float VertexIndex::nearest(int32_t k, float x, float y) {
    Best best;
    const Tree& t = trees_[size_t(k)];
    if (t.levels == 0) return best.d;
    // Where the last answer was found first: the bound it gives prunes most of the tree.
    const int32_t hint = lastLeaf_[size_t(k)];
    visitLeaf(k, hint, x, y, best);
    searchFrom(k, t.levels - 1, 0, x, y, best, hint);
    if (best.line == k) lastLeaf_[size_t(k)] = best.leaf;
    return best.d;
}

int32_t VertexIndex::chooseItemLevel(const Tree& t) const {
    if (t.levels == 0) return -1;
    auto diagonal = [](const Box& b) {
        return std::hypot(double(b.x1) - b.x0, double(b.y1) - b.y0);
    };
    const double whole = diagonal(boxes_[size_t(levelBase_[size_t(t.firstLevel + t.levels - 1)])]);
    for (int32_t level = std::min(t.levels - 1, maxItemLevel); level > 0; --level) {
        const size_t lv = size_t(t.firstLevel + level);
        bool small = true;
        for (int32_t b = 0; small && b < levelSize_[lv]; ++b) {
            small = diagonal(boxes_[size_t(levelBase_[lv] + b)]) <= whole * itemShare;
        }
        if (small) return level;
    }
    return 0;
}

double VertexIndex::nearReach(float d, double span) {
    // A point q within span of p has an answer at most span farther than p's; a vertex that
    // ties it lies within tieReach of that from q, and so span more from p.
    return (tieReach(d) + span) * twoDistancesWiden + span + subnormalReach;
}

double VertexIndex::gapTo(const NearSet& s, float x, float y) {
    const double dx = double(x) - s.ax, dy = double(y) - s.ay;
    return std::sqrt(dx * dx + dy * dy) * gapWiden;
}

bool VertexIndex::covers(double r, double gap, float d) {
    return (tieReach(d) + gap) * twoDistancesWiden + subnormalReach <= r;
}

float VertexIndex::nearestNear(int32_t k, float x, float y) {
    const Tree& t = trees_[size_t(k)];
    if (t.levels == 0) return distanceCap;
    // What the collection finds is a bound for the search from the root when it is not sure.
    Best best;
    visitLeaf(k, lastLeaf_[size_t(k)], x, y, best);
    if (const NearSet* s = near_.find(k)) {
        const double gap = gapTo(*s, x, y);
        if (gap < s->reach) {
            const size_t base = size_t(levelBase_[size_t(t.firstLevel + s->level)]);
            for (uint32_t q = s->begin; q < s->end; ++q) {
                const int32_t node = near_.item(q);
                if (lowerBound(boxes_[base + size_t(node)], x, y) <= best.bound) {
                    searchNode(k, s->level, node, x, y, best);
                }
            }
            if (best.line == k && best.d < distanceCap && covers(s->reach, gap, best.d)) {
                lastLeaf_[size_t(k)] = best.leaf;
                return best.d;
            }
        }
    }
    searchFrom(k, t.levels - 1, 0, x, y, best, -1);
    if (best.line == k) lastLeaf_[size_t(k)] = best.leaf;
    const float d = best.d;
    const double served = near_.served(k, d);
    if (!(d < distanceCap) || served == 0) return d;
    const double reach = nearReach(d, served);
    // The lowest level at which few nodes lie within reach: where vertices are dense, a
    // node of many serves as well as its leaves.
    for (int32_t level = 0; level < t.levels; ++level) {
        const size_t from = near_.pool().size();
        if (collectNodes(k, level, x, y, reach)) {
            near_.keep(k, x, y, reach, from, level);
            return d;
        }
    }
    near_.refuse(k);
    return d;
}

bool VertexIndex::collectNodes(int32_t k, int32_t level, float x, float y, double reach) {
    const Tree& t = trees_[size_t(k)];
    const double limit = reach * reach;
    std::vector<int32_t>& pool = near_.pool();
    const size_t from = pool.size();
    struct Node {
        int32_t level, index;
    };
    Node stack[fanOut * 32];
    int32_t top = 0;
    stack[top++] = {t.levels - 1, 0};
    while (top > 0) {
        const Node node = stack[--top];
        const size_t lv = size_t(t.firstLevel + node.level);
        if (lowerBound(boxes_[size_t(levelBase_[lv] + node.index)], x, y) > limit) continue;
        if (node.level == level) {
            pool.push_back(node.index);
            if (pool.size() - from > near_.maxItems) {
                pool.resize(from);
                return false;
            }
            continue;
        }
        const int32_t firstChild = node.index * fanOut;
        const int32_t last = std::min(levelSize_[lv - 1], firstChild + fanOut);
        for (int32_t c = firstChild; c < last; ++c) stack[top++] = {node.level - 1, c};
    }
    return true;
}

int32_t VertexIndex::nodeCount(int32_t k, int32_t level) const {
    return levelSize_[size_t(trees_[size_t(k)].firstLevel + level)];
}

const VertexIndex::Box& VertexIndex::nodeBox(int32_t k, int32_t level, int32_t index) const {
    return boxes_[size_t(levelBase_[size_t(trees_[size_t(k)].firstLevel + level)] + index)];
}

int32_t VertexIndex::leafCount(int32_t k) const {
    const Tree& t = trees_[size_t(k)];
    return t.levels == 0 ? 0 : levelSize_[size_t(t.firstLevel)];
}

const VertexIndex::Box& VertexIndex::leafBox(int32_t k, int32_t leaf) const {
    return boxes_[size_t(levelBase_[size_t(trees_[size_t(k)].firstLevel)] + leaf)];
}

}  // namespace velmora
