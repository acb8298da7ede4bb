// Contours and contour sets built in code for the tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "contour/isoLine.h"

namespace testing_support {

// One contour that owns its vertices; get() stays valid across copies.
class TestLine {
public:
    TestLine(std::vector<velmora::FPoint> pnts, float lineVal) : pnts_(std::move(pnts)) {
        line_.lineVal = lineVal;
        bind();
    }
    TestLine(const TestLine& other) : pnts_(other.pnts_), line_(other.line_) { bind(); }
    TestLine& operator=(const TestLine& other) {
        pnts_ = other.pnts_;
        line_ = other.line_;
        bind();
        return *this;
    }

    const velmora::IsoLine* get() const { return &line_; }
    const std::vector<velmora::FPoint>& pnts() const { return pnts_; }
    float lineVal() const { return line_.lineVal; }

private:
    void bind() {
        line_.pntNum = static_cast<int32_t>(pnts_.size());
        line_.pnts = pnts_.empty() ? nullptr : pnts_.data();
        line_.prev = nullptr;
        line_.next = nullptr;
    }

    std::vector<velmora::FPoint> pnts_;
    velmora::IsoLine line_;
};

inline TestLine makeLine(std::initializer_list<velmora::FPoint> pnts, float lineVal = 0.0f) {
    return TestLine(std::vector<velmora::FPoint>(pnts), lineVal);
}

// The same contour traced the other way.
inline TestLine reversedLine(const TestLine& line) {
    return TestLine(std::vector<velmora::FPoint>(line.pnts().rbegin(), line.pnts().rend()),
                    line.lineVal());
}

// The same contour with its first vertex repeated at the end.
inline TestLine closedLine(const TestLine& line) {
    std::vector<velmora::FPoint> pnts = line.pnts();
    if (!pnts.empty()) pnts.push_back(pnts.front());
    return TestLine(std::move(pnts), line.lineVal());
}

// A set laid out as the reader hands it over (records by new, vertices by new[]), linked in
// order and numbered 0, 1, 2 ... as the entry numbers it.
class TestSet {
public:
    explicit TestSet(const std::vector<TestLine>& lines) : set_(new velmora::IsoLineSet) {
        velmora::IsoLine* prev = nullptr;
        for (const TestLine& src : lines) {
            auto* line = new velmora::IsoLine;
            line->lineVal = src.lineVal();
            line->pntNum = static_cast<int32_t>(src.pnts().size());
            line->pnts = new velmora::FPoint[src.pnts().size()];
            for (size_t i = 0; i < src.pnts().size(); ++i) line->pnts[i] = src.pnts()[i];
            line->lineNo = static_cast<int32_t>(lines_.size());
            line->prev = prev;
            if (prev == nullptr) {
                set_->head = line;
            } else {
                prev->next = line;
            }
            prev = line;
            lines_.push_back(line);
            set_->lineNum = static_cast<int32_t>(lines_.size());
        }
    }

    velmora::IsoLineSet* get() { return set_.get(); }
    const velmora::IsoLineSet* get() const { return set_.get(); }
    // The k-th contour in list order.
    velmora::IsoLine* line(size_t k) { return lines_.at(k); }
    const velmora::IsoLine* line(size_t k) const { return lines_.at(k); }

private:
    std::unique_ptr<velmora::IsoLineSet, velmora::IsoLineSetDeleter> set_;
    std::vector<velmora::IsoLine*> lines_;
};

inline TestSet makeSet(const std::vector<TestLine>& lines) { return TestSet(lines); }

}  // namespace testing_support
