/*
 * Replaces the global operator new and delete so that requests can be counted and made to fail.
 * The throwing and nothrow forms of new meet in one allocation path, which asks whether to refuse
 * before it calls malloc; the forms of delete meet in one release path. An AllocLimit object holds
 * no state itself: it sets and reads counters shared by the whole program.
 */
#include "support/allocLimit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace testing_support {

namespace {

std::atomic<bool> limited{false};
AllocFailure failure;
std::atomic<uint64_t> requestCount{0};
std::atomic<uint64_t> failureCount{0};
std::atomic<uint64_t> grantedBytes{0};
// Counted with or without a limit, and not reset when one is set, so a leak check compares two
// readings.
std::atomic<int64_t> live{0};

bool refuse(size_t size) {
    if (!limited.load()) return false;
    // Refused requests use up an index too. With failAt 2 and failAfter set, requests 0 and 1 pass
    // on index, and 2, 3 and later fail.
    const uint64_t index = requestCount++;
    const bool fails = size > failure.largestRequest || index == failure.failAt ||
                       (failure.failAfter && index > failure.failAt);
    if (fails) {
        ++failureCount;
    } else {
        grantedBytes += size;
    }
    return fails;
}

void* allocate(size_t size) noexcept {
    if (refuse(size)) return nullptr;
    // malloc(0) may return null, which would pass for a failed allocation, so an empty request
    // takes one byte.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr) ++live;
    return p;
}

void release(void* p) noexcept {
    if (p == nullptr) return;
    --live;
    std::free(p);
}

void* allocateOrThrow(size_t size) {
    void* p = allocate(size);
    if (p != nullptr) return p;
    if (failure.throwUnknown) throw UnknownFailure();
    throw std::bad_alloc();
}

}  // namespace

AllocLimit::AllocLimit(const AllocFailure& f) {
    failure = f;
    requestCount = 0;
    failureCount = 0;
    grantedBytes = 0;
    // Set last, so that refuse() consults the new failure and zeroed counters only once they are
    // in place.
    limited = true;
}

AllocLimit::~AllocLimit() { limited = false; }

uint64_t AllocLimit::failures() const { return failureCount.load(); }
uint64_t AllocLimit::requests() const { return requestCount.load(); }
uint64_t AllocLimit::bytesGranted() const { return grantedBytes.load(); }

int64_t liveBlocks() { return live.load(); }

}  // namespace testing_support

void* operator new(size_t size) { return testing_support::allocateOrThrow(size); }
void* operator new[](size_t size) { return testing_support::allocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return testing_support::allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return testing_support::allocate(size);
}
void operator delete(void* p) noexcept { testing_support::release(p); }
void operator delete[](void* p) noexcept { testing_support::release(p); }
// The sized forms ignore the size, as free needs only the pointer.
void operator delete(void* p, size_t) noexcept { testing_support::release(p); }
void operator delete[](void* p, size_t) noexcept { testing_support::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { testing_support::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { testing_support::release(p); }
