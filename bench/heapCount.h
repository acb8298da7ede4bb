// The heap that operator new has handed out in this process, in bytes.
#pragma once

#include <cstddef>

namespace bench {
size_t heapPeak();
size_t heapNow();
void heapResetPeak();
}  // namespace bench
