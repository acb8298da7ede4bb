// Items of an index collected around an anchor point, at most one collection per contour,
// for the points of one tile: a later point near the anchor is answered from its items alone
// when they are sure to hold every vertex that could win or tie there.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

struct NearSet {
    float ax, ay;
    double reach;
    uint32_t begin, end;  // items [begin, end) of the pool
    int32_t level;        // of the items, where they are nodes of one contour's tree
};

template <class Item>
class NearSets {
public:
    // Items in one collection at most: beyond, a search of its own for each point costs less.
    static constexpr size_t maxItems = 32;

    explicit NearSets(size_t contours) : of_(contours, none) {}

    // Drops every collection: the points from here on lie within span of each other and step
    // apart at least.
    void start(double span, double step) {
        for (const int32_t k : touched_) of_[size_t(k)] = none;
        touched_.clear();
        sets_.clear();
        pool_.clear();
        span_ = span;
        step_ = step;
    }

    const NearSet* find(int32_t k) const {
        const int32_t at = of_[size_t(k)];
        return at >= 0 ? &sets_[size_t(at)] : nullptr;
    }

    // How far around a point whose answer is d away a new collection for contour k should
    // serve: less near the vertices, where a wide one would hold many; 0 when it could serve
    // no other point, or when k's were found too crowded in this tile.
    double served(int32_t k, float d) const {
        if (of_[size_t(k)] == crowded) return 0;
        const double s = std::min(span_, double(d));
        return s < step_ || s <= 0 ? 0.0 : s;
    }

    std::vector<Item>& pool() { return pool_; }
    const Item& item(uint32_t q) const { return pool_[q]; }

    // The items from pool position from on, collected around (x, y) within reach, become
    // contour k's collection.
    void keep(int32_t k, float x, float y, double reach, size_t from, int32_t level) {
        touch(k);
        of_[size_t(k)] = static_cast<int32_t>(sets_.size());
        sets_.push_back({x, y, reach, uint32_t(from), uint32_t(pool_.size()), level});
    }

    // Too many items lie near contour k's points: none is collected for it in this tile.
    void refuse(int32_t k) {
        touch(k);
        of_[size_t(k)] = crowded;
    }

private:
    static constexpr int32_t none = -1;
    static constexpr int32_t crowded = -2;

    void touch(int32_t k) {
        if (of_[size_t(k)] == none) touched_.push_back(k);
    }

    std::vector<int32_t> of_;  // per contour: its collection, none or crowded
    std::vector<NearSet> sets_;
    std::vector<Item> pool_;
    std::vector<int32_t> touched_;
    double span_ = 0, step_ = 0;
};

}  // namespace velmora
