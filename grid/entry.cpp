// The C boundary: the platform's library entry and the one export. Nothing may leave
// rainmain but its return.
#include <new>

#include "contour/console.h"
#include "contour/messages.h"
#include "grid/dllMain.h"
#include "grid/gridRun.h"
#include "velmora.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

extern "C" VELMORA_API void VELMORA_CALL rainmain(const char* path, int, float* grid, float xmin,
                                                  float xmax, float ymin, float ymax, float dx,
                                                  float dy) {
    try {
        velmora::gridRun(path, grid, velmora::GridArgs{xmin, xmax, ymin, ymax, dx, dy});
    } catch (const std::bad_alloc&) {
        velmora::printError(velmora::cannotAllocatePrefix, "memory\n");
    } catch (...) {
        // Nothing the run knows of throws anything else; should it, the caller still hears.
        velmora::printError("Cannot grid the contours: unexpected failure\n");
    }
}
