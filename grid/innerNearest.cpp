// A tree of boxes over small nodes of every contour's own tree, split at the median of their
// centres. A subtree whose nodes all belong to one contour that is not a candidate is passed
// over whole, so the contour itself and the ones around it cost little; the vertices that
// remain are measured exactly as the plain scan measures them. Memory: a few nodes for every
// 8 to 128 vertices, however the contours nest.
#include "grid/innerNearest.h"

#include <algorithm>
#include <cmath>

#include "grid/geometry.h"
#include "grid/sentinels.h"

namespace velmora {

namespace {

VertexIndex::Box merged(const VertexIndex::Box& a, const VertexIndex::Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Room for every pair of contours when they are few, within a fixed bound when many.
size_t memoSlots(size_t lines) {
    size_t slots = 1024;
    while (slots < lines * lines && slots < (size_t(1) << 15)) slots <<= 1;
    return slots;
}

}  // namespace

InnerNearest::InnerNearest(const std::vector<const IsoLine*>& lines, const CrossingRuns& runs,
                           const VertexIndex& index)
    : lines_(lines),
      runs_(runs),
      index_(index),
      asked_(memoSlots(lines.size())),
      askedMask_(asked_.size() - 1),
      starters_(lines.size(), -1),
      hints_(lines.size()),
      near_(lines.size()) {
    std::vector<Item> items;
    for (size_t k = 0; k < lines.size(); ++k) {
        const int32_t line = static_cast<int32_t>(k);
        const int32_t level = index.itemLevel(line);
        for (int32_t node = 0; level >= 0 && node < index.nodeCount(line, level); ++node) {
            const VertexIndex::Box& b = index.nodeBox(line, level, node);
            items.push_back({line, node, b.x0 / 2 + b.x1 / 2, b.y0 / 2 + b.y1 / 2});
        }
        if (lines[k]->pntNum >= 1) {
            starts_.push_back({lines[k]->pnts[0].x, lines[k]->pnts[0].y, line});
        }
    }
    if (!items.empty()) {
        nodes_.reserve(2 * items.size());
        build(items, 0, items.size());
    }
    buildStarts(0, starts_.size(), true);
}

int32_t InnerNearest::build(std::vector<Item>& items, size_t from, size_t to) {
    const int32_t at = static_cast<int32_t>(nodes_.size());
    nodes_.push_back({});
    if (to - from == 1) {
        const Item& it = items[from];
        nodes_[size_t(at)] = {index_.nodeBox(it.line, index_.itemLevel(it.line), it.node), -1,
                              it.line, it.node};
        return at;
    }
    VertexIndex::Box spread{items[from].cx, items[from].cy, items[from].cx, items[from].cy};
    for (size_t q = from + 1; q < to; ++q) {
        spread = merged(spread, {items[q].cx, items[q].cy, items[q].cx, items[q].cy});
    }
    const bool byX = double(spread.x1) - spread.x0 >= double(spread.y1) - spread.y0;
    const size_t mid = from + (to - from) / 2;
    const auto first = items.begin() + static_cast<std::ptrdiff_t>(from);
    std::nth_element(first, items.begin() + static_cast<std::ptrdiff_t>(mid),
                     items.begin() + static_cast<std::ptrdiff_t>(to),
                     [byX](const Item& a, const Item& b) {
                         return byX ? (a.cx < b.cx || (a.cx == b.cx && a.line < b.line))
                                    : (a.cy < b.cy || (a.cy == b.cy && a.line < b.line));
                     });
    const int32_t a = build(items, from, mid);
    const int32_t b = build(items, mid, to);
    Node& n = nodes_[size_t(at)];
    n.box = merged(nodes_[size_t(a)].box, nodes_[size_t(b)].box);
    n.second = b;
    const int32_t oa = nodes_[size_t(a)].owner, ob = nodes_[size_t(b)].owner;
    n.owner = oa == ob ? oa : -1;
    n.item = 0;
    return at;
}

void InnerNearest::buildStarts(size_t from, size_t to, bool byX) {
    if (to - from <= 1) return;
    const size_t mid = from + (to - from) / 2;
    std::nth_element(starts_.begin() + static_cast<std::ptrdiff_t>(from),
                     starts_.begin() + static_cast<std::ptrdiff_t>(mid),
                     starts_.begin() + static_cast<std::ptrdiff_t>(to),
                     [byX](const Start& a, const Start& b) { return byX ? a.x < b.x : a.y < b.y; });
    buildStarts(from, mid, !byX);
    buildStarts(mid + 1, to, !byX);
}

bool InnerNearest::startsInside(int32_t top, int32_t line) {
    const uint64_t key = (uint64_t(uint32_t(top)) << 32) | uint32_t(line);
    Asked& a = asked_[size_t((key * 0x9E3779B97F4A7C15ull) >> 40) & askedMask_];
    if (a.top == top && a.line == line) return a.inside;
    const FPoint& p = lines_[size_t(line)]->pnts[0];
    a = {top, line, runs_.contains(top, p.x, p.y)};
    return a.inside;
}

// Whether a start within box, other than top's own, lies inside top. The box is top's
// bounding box, reaching on the left as far as a start could be inside.
bool InnerNearest::anyStartInside(int32_t top, size_t from, size_t to, bool byX,
                                  const VertexIndex::Box& box) {
    if (from >= to) return false;
    const size_t mid = from + (to - from) / 2;
    const Start& s = starts_[mid];
    if (s.line != top && box.x0 <= s.x && s.x <= box.x1 && box.y0 < s.y && s.y <= box.y1 &&
        startsInside(top, s.line)) {
        return true;
    }
    const float key = byX ? s.x : s.y;
    const float lo = byX ? box.x0 : box.y0;
    const float hi = byX ? box.x1 : box.y1;
    if (lo <= key && anyStartInside(top, from, mid, !byX, box)) return true;
    return key <= hi && anyStartInside(top, mid + 1, to, !byX, box);
}

bool InnerNearest::hasStarters(int32_t top) {
    int8_t& known = starters_[size_t(top)];
    if (known >= 0) return known == 1;
    known = 0;
    const int32_t leaves = index_.leafCount(top);
    if (leaves == 0) return false;
    VertexIndex::Box box = index_.leafBox(top, 0);
    for (int32_t leaf = 1; leaf < leaves; ++leaf) box = merged(box, index_.leafBox(top, leaf));
    box.x0 = clearlyLeftBelow(box.x0, box.x1);
    if (anyStartInside(top, 0, starts_.size(), true, box)) known = 1;
    return known == 1;
}

int32_t InnerNearest::nearestInner(int32_t top, float x, float y, float& dist) {
    if (nodes_.empty() || !hasStarters(top)) return -1;
    VertexIndex::Best best;
    // Where the last answer for this contour lay: near it the bound is tight at once.
    const Hint& hint = hints_[size_t(top)];
    if (hint.line >= 0) index_.visitLeaf(hint.line, hint.leaf, x, y, best);
    return search(top, x, y, best, dist);
}

int32_t InnerNearest::search(int32_t top, float x, float y, VertexIndex::Best& best, float& dist) {
    descend(top, 0, x, y, best);
    if (best.line < static_cast<int32_t>(lines_.size())) {
        hints_[size_t(top)] = {best.line, best.leaf};
    }
    if (!(best.d < distanceCap)) return -1;
    dist = best.d;
    return best.line;
}

void InnerNearest::descend(int32_t top, int32_t start, float x, float y, VertexIndex::Best& best) {
    stack_.clear();
    stack_.push_back({start, VertexIndex::lowerBound(nodes_[size_t(start)].box, x, y)});
    while (!stack_.empty()) {
        const Pending p = stack_.back();
        stack_.pop_back();
        if (p.low > best.bound) continue;
        const Node& n = nodes_[size_t(p.node)];
        if (n.owner >= 0 && (n.owner == top || !startsInside(top, n.owner))) continue;
        if (n.second < 0) {
            index_.searchNode(n.owner, index_.itemLevel(n.owner), n.item, x, y, best);
            continue;
        }
        // The nearer child on top, so that it is searched first.
        const int32_t a = p.node + 1, b = n.second;
        const double la = VertexIndex::lowerBound(nodes_[size_t(a)].box, x, y);
        const double lb = VertexIndex::lowerBound(nodes_[size_t(b)].box, x, y);
        const bool aFirst = la <= lb;
        const Pending near{aFirst ? a : b, aFirst ? la : lb};
        const Pending far{aFirst ? b : a, aFirst ? lb : la};
        if (far.low <= best.bound) stack_.push_back(far);
        if (near.low <= best.bound) stack_.push_back(near);
    }
}

bool InnerNearest::collectNear(int32_t top, float x, float y, double reach) {
    std::vector<Node>& pool = near_.pool();
    const size_t from = pool.size();
    const double limit = reach * reach;
    stack_.clear();
    stack_.push_back({0, VertexIndex::lowerBound(nodes_[0].box, x, y)});
    while (!stack_.empty()) {
        const Pending p = stack_.back();
        stack_.pop_back();
        if (p.low > limit) continue;
        const Node& n = nodes_[size_t(p.node)];
        if (n.owner >= 0 && (n.owner == top || !startsInside(top, n.owner))) continue;
        // One candidate's whole subtree is one entry, searched from its root at each point:
        // where vertices are dense it serves as well as its leaves.
        if (n.second < 0 || n.owner >= 0) {
            pool.push_back({n.box, n.second, n.owner, n.second < 0 ? n.item : p.node});
            if (pool.size() - from > near_.maxItems) {
                pool.resize(from);
                return false;
            }
            continue;
        }
        for (const int32_t c : {n.second, p.node + 1}) {
            const double low = VertexIndex::lowerBound(nodes_[size_t(c)].box, x, y);
            if (low <= limit) stack_.push_back({c, low});
        }
    }
    return true;
}

int32_t InnerNearest::nearestInnerNear(int32_t top, float x, float y, float& dist) {
    if (nodes_.empty() || !hasStarters(top)) return -1;
    // What the collection finds is a bound for the search from the root when it is not sure.
    VertexIndex::Best best;
    const Hint& hint = hints_[size_t(top)];
    if (hint.line >= 0) index_.visitLeaf(hint.line, hint.leaf, x, y, best);
    if (const NearSet* s = near_.find(top)) {
        const double gap = VertexIndex::gapTo(*s, x, y);
        if (gap < s->reach) {
            for (uint32_t q = s->begin; q < s->end; ++q) {
                const Node& n = near_.item(q);
                if (VertexIndex::lowerBound(n.box, x, y) > best.bound) continue;
                if (n.second < 0) {
                    index_.searchNode(n.owner, index_.itemLevel(n.owner), n.item, x, y, best);
                } else {
                    descend(top, n.item, x, y, best);
                }
            }
            if (best.d < distanceCap && VertexIndex::covers(s->reach, gap, best.d)) {
                hints_[size_t(top)] = {best.line, best.leaf};
                dist = best.d;
                return best.line;
            }
        }
    }
    const int32_t chosen = search(top, x, y, best, dist);
    const double served = chosen < 0 ? 0 : near_.served(top, dist);
    if (served == 0) return chosen;
    const size_t from = near_.pool().size();
    const double reach = VertexIndex::nearReach(dist, served);
    if (collectNear(top, x, y, reach)) {
        near_.keep(top, x, y, reach, from, 0);
    } else {
        // Candidates dense beside the point: the index does better point by point.
        near_.refuse(top);
    }
    return chosen;
}

}  // namespace velmora
