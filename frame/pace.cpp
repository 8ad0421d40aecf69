// The live pace: the setting's reading and the start time of every frame.
#include "frame/pace.h"

#include <cstring> // Required for: strspn, strlen

PaceSetting readPaceSetting(const char* text, int& framesPerSecond) {
    // Empty counts as not set, so that "QUARNEL_FPS= quarnel" runs unpaced where a script sets it.
    if (text == nullptr || text[0] == '\0') {
        return PaceSetting::unset;
    }
    const size_t length = strlen(text);
    if (strspn(text, "0123456789") != length || length > 4) {
        return PaceSetting::wrong;
    }
    int value = 0;
    for (size_t i = 0; i < length; i++) {
        value = value * 10 + (text[i] - '0');
    }
    if (value < 1 || value > 1000) {
        return PaceSetting::wrong;
    }
    framesPerSecond = value;
    return PaceSetting::paced;
}

FramePace::FramePace(int framesPerSecond) : period(1000000000 / framesPerSecond) {}

int64_t FramePace::nextStart(int64_t now, int frameSleepMicroseconds) {
    int64_t start = now;
    if (started) {
        const int64_t sleep = frameSleepMicroseconds > 0 ? int64_t(frameSleepMicroseconds) * 1000 : 0;
        const int64_t due = previous + period + sleep;
        // A frame that took longer than its time starts the next at once: no burst to catch up.
        if (due > now) {
            start = due;
        }
    }
    started = true;
    previous = start;
    return start;
}
