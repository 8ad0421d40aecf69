// How the desktop programs keep the memory their frames free: for the next frame, not handed back.
#pragma once

#include <cstdlib> // Required for: the C library's own name (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h> // Required for: mallopt
#endif

// A frame's vertex stream and the GL's buffers for it are freed and taken again every frame. The C
// library hands freed memory at the heap's top back to the system once it passes a threshold, and
// large blocks come from their own mappings: either way the next frame takes the pages again, one
// page fault each (sequence 6 moving at 1920x1080, one job: a quarter of the page faults and
// about 9 % less CPU with these). Kept up to 512 MiB, blocks below 32 MiB from the heap.
inline void keepFreedMemoryForTheNextFrame() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}
