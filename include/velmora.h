/* velmora: grids a file of closed contour lines into a caller's float array. */
#ifndef VELMORA_H
#define VELMORA_H

#if defined(_WIN32)
#define VELMORA_CALL __cdecl
#define VELMORA_API
#else
#define VELMORA_CALL
#define VELMORA_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Grids the contour file at path into grid, which must hold at least xNum * yNum floats,
   xNum = (xmax - xmin) / dx + 1 and yNum = (ymax - ymin) / dy + 1, each computed in double
   and truncated toward zero. Cell i * yNum + j is the point (xmin + i*dx, ymin + j*dy).
   Cells inside no contour, values above 9999 and values that are not finite end as -1.
   reserved is not read. */
VELMORA_API void VELMORA_CALL rainmain(const char* path, int reserved, float* grid, float xmin,
                                       float xmax, float ymin, float ymax, float dx, float dy);

#ifdef __cplusplus
}
#endif

#endif
