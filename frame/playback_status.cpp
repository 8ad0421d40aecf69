// The live run's status line from the words file's [program] texts.
#include "frame/playback_status.h"

#include <cstdio> // Required for: snprintf

// Joins two word-file texts, the step text with its numbers filled in and the pause word, either
// of which may be empty; minutes never roll into hours, so 3725 seconds read 62:05.
std::string minutesAndSeconds(long seconds) {
    char text[32];
    snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    return text;
}

std::string playbackStatus(const Words& words, int step, int steps, long stepSeconds, bool paused) {
    std::string line = programText(words, "step",
                                   {{"step", std::to_string(step)},
                                    {"steps", std::to_string(steps)},
                                    {"time", minutesAndSeconds(stepSeconds)}});
    const std::string pause = paused ? programText(words, "paused") : "";
    // A text standing alone gets no stray spaces.
    if (!line.empty() && !pause.empty()) {
        line += "   ";
    }
    return line + pause;
}
