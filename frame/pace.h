// The live pace (QUARNEL_FPS): frames started at most N a second, each 1/N s after the one
// before, plus the frame's own SLEEP; no frame is dropped and none is hurried to catch up, so
// frames stay the clock of the animation.
#pragma once

#include <cstdint> // Required for: the nanoseconds of a steady clock

// How QUARNEL_FPS reads: not set or empty, a number of frames a second from 1 to 1000 (decimal
// digits only), or anything else.
enum class PaceSetting { unset, paced, wrong };
PaceSetting readPaceSetting(const char* text, int& framesPerSecond);

// The start times of paced frames, on any steady clock counting nanoseconds: pure arithmetic,
// so that a test can drive it with a clock of its own.
class FramePace {
  public:
    explicit FramePace(int framesPerSecond);
    // When the next frame starts, asked at `now` once the frame before it has ended:
    // `frameSleepMicroseconds` is that frame's own sleep (SLEEP; nothing when not positive),
    // which comes on top of the pace. The first frame starts at once; a later one 1/N s plus the
    // sleep after the start of the frame before, or at once when that time has passed.
    int64_t nextStart(int64_t now, int frameSleepMicroseconds);

  private:
    int64_t period;       // 1/N s in nanoseconds
    int64_t previous = 0; // the start of the frame before
    bool started = false; // a frame has started
};
