// quarnel-sim: runs a sequence's set-up and frames with drawing switched off, without a display,
// printing what the program prints from the set-up on, the scene's state where asked, and the
// step timeline; or, instead of all that, the run's captions or chapters as WebVTT.
#include "frame/captions.h"
#include "scene/exit_status.h"
#include "scene/scene.h"
#include "scene/state_line.h"
#include "sequences/runner.h"

#include <algorithm> // Required for: max
#include <cerrno>    // Required for: errno
#include <cstdio>    // Required for: printf
#include <cstdlib>   // Required for: strtol
#include <cstring>   // Required for: strcmp
#include <set>       // Required for: the frames to report

namespace {

// Sequences 1 to this one have a set-up and a script.
constexpr long lastScriptedSequence = 12;

// The usage line, then the end: status 0 when it was asked for (--help), 1 otherwise.
void usage(int status = wrongUsageStatus) {
    printf("Usage: quarnel-sim SEQUENCE [--frames N] [--state-at F]... [--timeline]\n"
           "       quarnel-sim SEQUENCE [--frames N] --captions|--chapters [--fps N]\n");
    exit(status);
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

// The run's cues (or its chapters, one a step) as WebVTT on standard output, times at `fps`
// frames a second from the start of frame 1; nothing else is printed.
int printWebvtt(int sequence, long frameLimit, bool chapters, int fps) {
    RunWords run;
    std::string error;
    if (!loadRunWords(sequence, wholeSequenceTimeline(sequence), fps, run, error)) {
        fprintf(stderr, "quarnel-sim: %s\n", error.c_str());
        return environmentStatus;
    }
    long last = run.timeline.empty() ? 0 : run.timeline.back().last;
    if (frameLimit >= 0) {
        last = std::min(last, frameLimit);
    }
    const std::string text =
        chapters ? webvttOfChapters(stepChapters(run.timeline, run.words, sequence, 1, last), 1, fps)
                 : webvttOfCues(cuesInRange(run.cues, 1, last), 1, fps);
    fputs(text.c_str(), stdout);
    return successStatus;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage();
    }
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--help") == 0) {
            usage(successStatus);
        }
    }
    long sequence = parseCount(argv[1]);
    if (sequence < 1) {
        usage();
    }
    long frameLimit = -1;
    std::set<long> reportAt;
    bool printSteps = false;
    bool printCaptions = false, printChapters = false;
    long fps = -1;
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "--timeline") == 0) {
            printSteps = true;
            continue;
        }
        if (strcmp(argv[i], "--captions") == 0 || strcmp(argv[i], "--chapters") == 0) {
            (argv[i][3] == 'a' ? printCaptions : printChapters) = true;
            continue;
        }
        long value = i + 1 < argc ? parseCount(argv[i + 1]) : -1;
        if (strcmp(argv[i], "--frames") == 0 && value >= 0) {
            frameLimit = value;
        } else if (strcmp(argv[i], "--fps") == 0 && value >= 1 && value <= 240) {
            fps = value;
        } else if (strcmp(argv[i], "--state-at") == 0 && value >= 0) {
            reportAt.insert(value);
        } else {
            usage();
        }
        i++;
    }

    // WebVTT alone on standard output: one kind, the frame rate only for it.
    if (printCaptions || printChapters) {
        if ((printCaptions && printChapters) || printSteps || !reportAt.empty()) {
            usage();
        }
        return printWebvtt(int(sequence), frameLimit, printChapters, fps > 0 ? int(fps) : 30);
    }
    if (fps > 0) {
        usage();
    }

    // A sequence without a script never ends by itself: without --frames it runs to the last
    // frame asked for by --state-at, or one frame.
    if (sequence > lastScriptedSequence && frameLimit < 0) {
        frameLimit = reportAt.empty() ? 1 : std::max(1L, *reportAt.rbegin());
    }

    // The program's own start (start values, capture off, no window), then its frames.
    const UndrawnRun run = runSequenceUndrawn(int(sequence), simulatorStart(), frameLimit, [&](long frame) {
        if (reportAt.count(frame)) {
            printStateLine(stdout, int(frame));
        }
    });
    if (printSteps) {
        printTimeline(stdout, run.steps);
    }
    printf("frames=%ld done=%d\n", run.frames, scene.done != 0 ? 1 : 0);
    return successStatus;
}
