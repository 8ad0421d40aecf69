// A library the bench preloads into the program (LD_PRELOAD) to see its live pace from outside:
// every glXSwapBuffers is noted as one line of nanoseconds on the monotonic clock in the file
// QUARNEL_SWAP_CLOCK names, and after QUARNEL_SWAP_CLOCK_FRAMES swaps the program is asked to stop
// (SIGTERM, which its loop answers by ending after the frame). The program itself is not changed.
#include <GL/glx.h> // Required for: glXSwapBuffers's types
#include <cstdio>   // Required for: snprintf
#include <cstdlib>  // Required for: getenv, strtol
#include <dlfcn.h>  // Required for: dlsym, RTLD_NEXT
#include <fcntl.h>  // Required for: open
#include <signal.h> // Required for: raise
#include <time.h>   // Required for: clock_gettime
#include <unistd.h> // Required for: write

namespace {

using SwapBuffers = void (*)(Display*, GLXDrawable);

int clockFile = -2; // -2: not opened yet; -1: no file asked for
long framesWanted = 0;
long swaps = 0;

void openClock() {
    const char* path = getenv("QUARNEL_SWAP_CLOCK");
    clockFile = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    const char* frames = getenv("QUARNEL_SWAP_CLOCK_FRAMES");
    framesWanted = frames != nullptr ? strtol(frames, nullptr, 10) : 0;
}

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const SwapBuffers next = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    if (clockFile == -2) {
        openClock();
    }
    if (next != nullptr) {
        next(display, drawable);
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (clockFile >= 0) {
        char line[32];
        const int length =
            snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        if (write(clockFile, line, size_t(length)) != length) {
            clockFile = -1;
        }
    }
    swaps++;
    if (framesWanted > 0 && swaps == framesWanted) {
        raise(SIGTERM);
    }
}
