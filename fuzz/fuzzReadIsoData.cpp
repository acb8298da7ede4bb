// Fuzz target: the contour reader on arbitrary file bytes. A set it returns must be whole:
// its count matches its list, the links agree both ways, every number is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "contour/readIsoData.h"
#include "fuzz/fuzzSupport.h"

using fuzz_support::require;

namespace {

void checkSet(const velmora::IsoLineSet& set) {
    require(set.lineNum >= 0, "negative contour count kept");
    require((set.lineNum == 0) == (set.head == nullptr), "head disagrees with the count");
    const velmora::IsoLine* prev = nullptr;
    const velmora::IsoLine* line = set.head;
    for (int32_t k = 0; k < set.lineNum; ++k) {
        require(line != nullptr, "list shorter than its count");
        require(line->prev == prev, "prev link");
        require(line->pntNum >= 0 && line->pnts != nullptr, "vertex array");
        require(std::isfinite(line->lineVal), "value not finite");
        for (int32_t i = 0; i < line->pntNum; ++i) {
            require(std::isfinite(line->pnts[i].x) && std::isfinite(line->pnts[i].y),
                    "vertex not finite");
        }
        prev = line;
        line = line->next;
    }
    require(line == nullptr, "list longer than its count");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::silenceLibraryOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz_support::ScratchFile file;
    file.write(data, size);
    velmora::IsoLineSet* set = velmora::readIsoData(file.path());
    if (set != nullptr) checkSet(*set);
    velmora::freeIsoLineSet(set);
    return 0;
}
