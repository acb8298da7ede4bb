// Counts the heap that operator new hands out, so that a child run can report its peak.
#include "heapCount.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

size_t current = 0;
size_t peak = 0;

// Counts the block's usable size, not the size asked for, because give() can learn only the former
// from a pointer; using one measure on both sides keeps current balanced. A request for 0 bytes
// still gets a block of its own.
void* take(size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    current += malloc_usable_size(p);
    if (current > peak) peak = current;
    return p;
}

void give(void* p) {
    if (p == nullptr) return;
    current -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

namespace bench {
size_t heapPeak() { return peak; }
size_t heapNow() { return current; }
// The peak falls to what is live now, not to zero, so it never lies below current.
void heapResetPeak() { peak = current; }
}  // namespace bench

// All forms of new and delete below go through take() and give(), so a block counted by one form
// is uncounted by any other.
void* operator new(size_t n) { return take(n); }
void* operator new[](size_t n) { return take(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return take(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    try {
        return take(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, size_t) noexcept { give(p); }
void operator delete[](void* p, size_t) noexcept { give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give(p); }
