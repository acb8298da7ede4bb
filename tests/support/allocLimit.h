// The test program's own global operator new and delete: they count what is live and can
// be told to fail, so that tests reach the allocation failure paths and check for leaks on
// every build. Allocations come from malloc, so a sanitizer still watches every block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace testing_support {

struct AllocFailure {
    // Every request for more bytes than this fails.
    size_t largestRequest = std::numeric_limits<size_t>::max();
    // The request of this index, counted from 0 when the limit is set, fails...
    uint64_t failAt = std::numeric_limits<uint64_t>::max();
    // ...and, when set, every request after it too.
    bool failAfter = false;
    // A failed request throws UnknownFailure in place of std::bad_alloc.
    bool throwUnknown = false;
};

// A type no code of the library knows: thrown through it, only the entry's last catch can
// take it.
struct UnknownFailure {};

// While it lives, operator new and new[] throw std::bad_alloc, or UnknownFailure (their
// nothrow forms return null), for the requests that the failure names. Limits do not nest.
class AllocLimit {
public:
    explicit AllocLimit(const AllocFailure& failure);
    ~AllocLimit();
    AllocLimit(const AllocLimit&) = delete;
    AllocLimit& operator=(const AllocLimit&) = delete;

    // Requests refused since the limit was set.
    uint64_t failures() const;
    // Requests made since the limit was set, refused ones included.
    uint64_t requests() const;
    // Bytes granted since the limit was set.
    uint64_t bytesGranted() const;
};

// Blocks that operator new and new[] gave out and delete has not taken back.
int64_t liveBlocks();

}  // namespace testing_support
