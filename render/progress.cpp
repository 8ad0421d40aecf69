// The progress line and the closing line of a render.
#include "render/progress.h"

namespace {

// A terminal line is redrawn at most this often: drawing it must cost nothing next to a frame.
constexpr double redrawSeconds = 0.1;

} // namespace

std::string clockTime(double seconds) {
    long whole = seconds > 0 ? long(seconds + 0.5) : 0;
    char text[32];
    if (whole >= 3600) {
        snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}

Progress::Progress(long total, bool quiet, bool terminal, FILE* out)
    : total(total), quiet(quiet), terminal(terminal), out(out) {}

double Progress::seconds() const {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double framesPerSecond(long done, double seconds) {
    return seconds > 0 ? double(done) / seconds : 0;
}

std::string Progress::status(long done) const {
    const double rate = framesPerSecond(done, lastFrameSeconds);
    const long percent = total > 0 ? done * 100 / total : 100;
    char text[160];
    if (done > 0 && rate > 0) {
        snprintf(text, sizeof text, "%ld%%, %ld of %ld frames, %.1f frames a second, %s left", percent, done,
                 total, rate, clockTime(double(total - done) / rate).c_str());
    } else {
        snprintf(text, sizeof text, "%ld%%, %ld of %ld frames", percent, done, total);
    }
    return text;
}

void Progress::update(long done) {
    if (done > framesDone) {
        framesDone = done;
        lastFrameSeconds = seconds();
    }
    if (quiet || total <= 0) {
        return;
    }
    if (terminal) {
        Clock::time_point now = Clock::now();
        if (done < total && std::chrono::duration<double>(now - lastDrawn).count() < redrawSeconds) {
            return;
        }
        lastDrawn = now;
        fprintf(out, "\r\033[Kquarnel-render: %s", status(done).c_str());
        fflush(out);
        lineShown = true;
        return;
    }
    if (done * 10 >= nextTenth * total) {
        while (nextTenth <= 10 && done * 10 >= nextTenth * total) {
            nextTenth++;
        }
        fprintf(out, "quarnel-render: %s\n", status(done).c_str());
        fflush(out);
    }
}

void Progress::interrupt() {
    if (lineShown) {
        fprintf(out, "\r\033[K");
        fflush(out);
        lineShown = false;
    }
}

void Progress::finish(long done, const std::string& folder) {
    interrupt();
    if (quiet) {
        return;
    }
    // The rate over the time the frames took, as the progress line gave it; what the output does
    // after the last frame (a video's join) is said apart.
    const double afterwards = seconds() - lastFrameSeconds;
    char finishing[64] = "";
    if (afterwards >= 0.05) {
        snprintf(finishing, sizeof finishing, ", finished %.1f s later", afterwards);
    }
    fprintf(out, "quarnel-render: rendered %ld frame%s into %s in %.1f s (%.1f frames a second)%s\n", done,
            done == 1 ? "" : "s", folder.c_str(), lastFrameSeconds, framesPerSecond(done, lastFrameSeconds),
            finishing);
    fflush(out);
}
