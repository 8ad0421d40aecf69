// A library the bench preloads into the program (LD_PRELOAD) to see its live pace from outside:
// every glXSwapBuffers is noted as one line of nanoseconds on the monotonic clock in the file
// QUARNEL_SWAP_CLOCK names (and the CPU time of the thread that swaps, the program's main thread,
// in QUARNEL_SWAP_CPU_CLOCK when set), and after QUARNEL_SWAP_CLOCK_FRAMES swaps the program is
// asked to stop (SIGTERM, which its loop answers by ending after the frame). The program itself is
// not changed.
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
int cpuClockFile = -1;
long framesWanted = 0;
long swaps = 0;

void openClock() {
    const char* path = getenv("QUARNEL_SWAP_CLOCK");
    clockFile = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    const char* cpuPath = getenv("QUARNEL_SWAP_CPU_CLOCK");
    cpuClockFile = cpuPath != nullptr ? open(cpuPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    const char* frames = getenv("QUARNEL_SWAP_CLOCK_FRAMES");
    framesWanted = frames != nullptr ? strtol(frames, nullptr, 10) : 0;
}

// One line of nanoseconds; a file that cannot take it is given up (-1).
void note(int& file, const timespec& at) {
    if (file < 0) {
        return;
    }
    char line[32];
    const int length =
        snprintf(line, sizeof line, "%lld\n", (long long)at.tv_sec * 1000000000LL + at.tv_nsec);
    if (write(file, line, size_t(length)) != length) {
        file = -1;
    }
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
    timespec now, cpu;
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    note(clockFile, now);
    note(cpuClockFile, cpu);
    swaps++;
    if (framesWanted > 0 && swaps == framesWanted) {
        raise(SIGTERM);
    }
}
