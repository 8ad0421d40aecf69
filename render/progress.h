// The progress of a render on standard error: on a terminal one line redrawn in place (frames done
// of total, frames a second, time left); elsewhere a plain line about every 10 %; nothing when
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
    // "rendered 22 frames into ./render_8 in 3.4 s (6.5 frames a second)".
    void finish(long done, const std::string& folder);

  private:
    using Clock = std::chrono::steady_clock;
    long total;
    bool quiet, terminal;
    FILE* out;
    Clock::time_point start = Clock::now();
    Clock::time_point lastDrawn{};
    long nextTenth = 1;     // the next tenth of the total a plain line is due at
    bool lineShown = false; // a redrawn line is on the terminal

    double seconds() const;
    std::string status(long done) const;
};

// "1:05" or "1:02:03".
std::string clockTime(double seconds);
