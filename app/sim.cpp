// quarnel-sim: runs a sequence's set-up and frames with drawing switched off, without a display,
// printing what the program prints from the set-up on, the scene's state where asked, and the
// step timeline.
#include "frame/frame.h"
#include "frame/timeline.h"
#include "scene/exit_status.h"
#include "scene/scene.h"
#include "scene/state_line.h"

#include <algorithm> // Required for: max
#include <cerrno>    // Required for: errno
#include <cstdio>    // Required for: printf
#include <cstdlib>   // Required for: strtol
#include <cstring>   // Required for: strcmp
#include <set>       // Required for: the frames to report

namespace {

// Sequences 1 to this one have a set-up and a script.
constexpr long lastScriptedSequence = 12;

void usage() {
    printf("Usage: quarnel-sim SEQUENCE [--frames N] [--state-at F]... [--timeline]\n");
    exit(wrongUsageStatus);
}

// A whole non-negative decimal number and nothing else, or -1.
long parseCount(const char* text) {
    if (text == nullptr || *text < '0' || *text > '9') {
        return -1;
    }
    char* end = nullptr;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > 2147483647L) {
        return -1;
    }
    return value;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage();
    }
    long sequence = parseCount(argv[1]);
    if (sequence < 1) {
        usage();
    }
    long frameLimit = -1;
    std::set<long> reportAt;
    bool printSteps = false;
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "--timeline") == 0) {
            printSteps = true;
            continue;
        }
        long value = i + 1 < argc ? parseCount(argv[i + 1]) : -1;
        if (strcmp(argv[i], "--frames") == 0 && value >= 0) {
            frameLimit = value;
        } else if (strcmp(argv[i], "--state-at") == 0 && value >= 0) {
            reportAt.insert(value);
        } else {
            usage();
        }
        i++;
    }

    // A sequence without a script never ends by itself: without --frames it runs to the last
    // frame asked for by --state-at, or one frame.
    if (sequence > lastScriptedSequence && frameLimit < 0) {
        frameLimit = reportAt.empty() ? 1 : std::max(1L, *reportAt.rbegin());
    }

    // The program's own start: start values, capture off, window open (here: no window).
    startSequenceUndrawn(int(sequence));
    if (reportAt.count(0)) {
        printStateLine(stdout, 0);
    }

    StepTimeline timeline;
    long frames = 0;
    while (scene.done == 0 && (frameLimit < 0 || frames < frameLimit)) {
        timeline.frameBegins(frames + 1);
        drawGLScene();
        frames++;
        if (reportAt.count(frames)) {
            printStateLine(stdout, int(frames));
        }
    }
    if (printSteps) {
        printTimeline(stdout, timeline.steps());
    }
    printf("frames=%ld done=%d\n", frames, scene.done != 0 ? 1 : 0);
    return successStatus;
}
