// The progress of a render on standard error: on a terminal one line redrawn in place (percentage,
// frames done of total, frames a second, time left); elsewhere a plain line about every 10 %; nothing when
// quiet. The closing line gives the count, the folder and the time taken.
#pragma once

#include <chrono> // Required for: the clock
#include <cstdio> // Required for: FILE
#include <string> // Required for: the folder

class Progress {
  public:
    // `terminal`: whether `out` is a terminal (the caller asks isatty).
    Progress(long total, bool quiet, bool terminal, FILE* out = stderr);
    // `done` frames are finished.
    void update(long done);
    // Clears the redrawn line, so that an error line starts at the left margin.
    void interrupt();
    // "rendered 22 frames into ./render_8 in 3.4 s (6.5 frames a second)", the time and rate
    // those of the last frame; ", finished 0.3 s later" when the output took that long after it.
    void finish(long done, const std::string& folder);

  private:
    using Clock = std::chrono::steady_clock;
    long total;
    bool quiet, terminal;
    FILE* out;
    Clock::time_point start = Clock::now();
    Clock::time_point lastDrawn{};
    long framesDone = 0;         // the highest count `update` was given
    double lastFrameSeconds = 0; // seconds from the start to the update that gave that count
    long nextTenth = 1;          // the next tenth of the total a plain line is due at
    bool lineShown = false;      // a redrawn line is on the terminal

    double seconds() const;
    std::string status(long done) const;
};

// Frames a second, the same for the progress line and the closing line; 0 for no time.
double framesPerSecond(long done, double seconds);

// "1:05" or "1:02:03".
std::string clockTime(double seconds);
