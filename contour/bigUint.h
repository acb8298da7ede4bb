// A fixed-capacity unsigned big integer for the exact decimal paths of the scanner and the
// formatter: no heap, only the few operations those paths need.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace velmora {

class BigUint {
public:
    // 1280 bits. The largest value any caller forms is below 2^1100: a double's fraction,
    // up to 1074 bits, times ten. The scanner stays below 2^800.
    static constexpr int maxLimbs = 40;

    BigUint() = default;
    explicit BigUint(uint64_t v) {
        if (v != 0) push(static_cast<uint32_t>(v));
        if ((v >> 32) != 0) push(static_cast<uint32_t>(v >> 32));
    }
    // Copies only the limbs in use; those above were never written.
    BigUint(const BigUint& other) : size_(other.size_) { copyLimbs(other); }
    BigUint& operator=(const BigUint& other) {
        if (this == &other) return *this;
        size_ = other.size_;
        copyLimbs(other);
        return *this;
    }

    bool isZero() const { return size_ == 0; }

    // Position of the highest set bit plus one; 0 for zero.
    int bitLength() const {
        if (size_ == 0) return 0;
        int bits = 32 * (size_ - 1);
        for (uint32_t top = limb_[size_ - 1]; top != 0; top >>= 1) ++bits;
        return bits;
    }

    void mulSmall(uint32_t factor) {
        uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            const uint64_t t = uint64_t(limb_[i]) * factor + carry;
            limb_[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) push(static_cast<uint32_t>(carry));
    }

    void addSmall(uint32_t addend) {
        uint64_t carry = addend;
        for (int i = 0; i < size_ && carry != 0; ++i) {
            const uint64_t t = uint64_t(limb_[i]) + carry;
            limb_[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) push(static_cast<uint32_t>(carry));
    }

    void mulPow10(int n) {
        for (; n >= 9; n -= 9) mulSmall(1000000000u);
        static constexpr uint32_t small[9] = {1,      10,      100,      1000,     10000,
                                              100000, 1000000, 10000000, 100000000};
        if (n > 0) mulSmall(small[n]);
    }

    void shiftLeft(int bits) {
        if (size_ == 0 || bits == 0) return;
        const int whole = bits / 32;
        const int part = bits % 32;
        const int oldSize = size_;
        int newSize = oldSize + whole + (part != 0 ? 1 : 0);
        if (newSize > maxLimbs) std::abort();  // unreachable within the callers' bounds
        if (part == 0) {
            for (int i = oldSize - 1; i >= 0; --i) limb_[i + whole] = limb_[i];
        } else {
            limb_[oldSize + whole] = limb_[oldSize - 1] >> (32 - part);
            for (int i = oldSize - 1; i > 0; --i)
                limb_[i + whole] = (limb_[i] << part) | (limb_[i - 1] >> (32 - part));
            limb_[whole] = limb_[0] << part;
        }
        for (int i = 0; i < whole; ++i) limb_[i] = 0;
        size_ = newSize;
        trim();
    }

    void shiftRight1() {
        for (int i = 0; i < size_; ++i) {
            const uint32_t high = i + 1 < size_ ? limb_[i + 1] << 31 : 0;
            limb_[i] = (limb_[i] >> 1) | high;
        }
        trim();
    }

    // Divides in place; returns the remainder.
    uint32_t divSmall(uint32_t divisor) {
        uint64_t rem = 0;
        for (int i = size_ - 1; i >= 0; --i) {
            const uint64_t t = (rem << 32) | limb_[i];
            limb_[i] = static_cast<uint32_t>(t / divisor);
            rem = t % divisor;
        }
        trim();
        return static_cast<uint32_t>(rem);
    }

    // Returns the bits from `bit` up (the caller knows they fit in 32 bits) and keeps only
    // the bits below it.
    uint32_t splitAt(int bit) {
        const int word = bit / 32;
        const int part = bit % 32;
        if (word >= size_) return 0;
        uint64_t high = limb_[word] >> part;
        if (word + 1 < size_) high |= uint64_t(limb_[word + 1]) << (32 - part);
        limb_[word] &= part == 0 ? 0u : (~0u >> (32 - part));
        size_ = word + 1;
        trim();
        return static_cast<uint32_t>(high);
    }

    // Requires *this >= other.
    void subtract(const BigUint& other) {
        int64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            int64_t t =
                int64_t(limb_[i]) - borrow - (i < other.size_ ? int64_t(other.limb_[i]) : 0);
            borrow = t < 0 ? 1 : 0;
            if (t < 0) t += int64_t(1) << 32;
            limb_[i] = static_cast<uint32_t>(t);
        }
        trim();
    }

    // Negative, zero or positive as *this is below, equal to or above other.
    int compare(const BigUint& other) const {
        if (size_ != other.size_) return size_ < other.size_ ? -1 : 1;
        for (int i = size_ - 1; i >= 0; --i) {
            if (limb_[i] != other.limb_[i]) return limb_[i] < other.limb_[i] ? -1 : 1;
        }
        return 0;
    }

private:
    void push(uint32_t limb) {
        if (size_ == maxLimbs) std::abort();  // unreachable within the callers' bounds
        limb_[size_++] = limb;
    }
    void copyLimbs(const BigUint& other) {
        std::memcpy(limb_, other.limb_, sizeof(uint32_t) * static_cast<size_t>(size_));
    }
    void trim() {
        while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
    }

    uint32_t limb_[maxLimbs];  // only the first size_ are meaningful
    int size_ = 0;
};

}  // namespace velmora
