// The C boundary: the platform's library entry and the one export.
#include "velmora.h"

extern "C" VELMORA_API void VELMORA_CALL rainmain(const char*, int, float*, float, float, float,
                                                  float, float, float) {}
