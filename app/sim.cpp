// quarnel-sim: runs a sequence's set-up and frames with drawing switched off, without a display,
// printing what the program prints from the set-up on, the scene's state where asked, and the
// step timeline; or, instead of all that, the run's captions or chapters as WebVTT.
#include "frame/captions.h"
#include "scene/camera_keys.h"
#include "scene/exit_status.h"
#include "scene/scene.h"
#include "scene/state_line.h"
#include "sequences/runner.h"
#include "text/catalogue.h"

#include <algorithm> // Required for: min
#include <cerrno>    // Required for: errno
#include <cstdio>    // Required for: printf
#include <cstdlib>   // Required for: strtol
#include <cstring>   // Required for: strcmp
#include <set>       // Required for: the frames to report
#include <string>    // Required for: the error line
#include <vector>    // Required for: the camera keys

namespace {

// Sequences 1 to this one have a set-up and a script.
constexpr long lastScriptedSequence = 12;

void printUsage() {
    printf("Usage: quarnel-sim SEQUENCE [--frames N] [--state-at F]... [--timeline]\n"
           "                   [--keys LIST [--keys-at F]]\n"
           "       quarnel-sim SEQUENCE [--frames N] --captions|--chapters [--fps N] [--lang LANG]\n");
}

// A wrong argument: one line naming it and where the usage is, status 1.
[[noreturn]] void refuse(const std::string& line) {
    fprintf(stderr, "quarnel-sim: %s (quarnel-sim --help for the usage)\n", line.c_str());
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

// The run's cues (or its chapters, one a step) in `language` as WebVTT on standard output, times
// at `fps` frames a second from the start of frame 1; nothing else is printed.
int printWebvtt(int sequence, long frameLimit, bool chapters, int fps, const std::string& language) {
    RunWords run;
    std::string error;
    if (!loadRunWords(sequence, wholeSequenceTimeline(sequence), fps, language, run, error)) {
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
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            printUsage();
            return successStatus;
        }
    }
    if (argc < 2) {
        refuse("the sequence is missing");
    }
    const long sequence = parseCount(argv[1]);
    if (sequence < 0) {
        refuse(std::string("\"") + argv[1] + "\" is no sequence: 1 to 12");
    }
    if (sequence < 1 || sequence > lastScriptedSequence) {
        refuse("sequence " + std::to_string(sequence) + " has no script: 1 to 12");
    }
    long frameLimit = -1;
    std::set<long> reportAt;
    bool printSteps = false;
    bool printCaptions = false, printChapters = false;
    long fps = -1;
    std::string language;
    // --keys: camera key presses between frames keysAt - 1 and keysAt, as quarnel-render --keys.
    std::vector<CameraKey> keys;
    long keysAt = -1;
    for (int i = 2; i < argc; i++) {
        const std::string option = argv[i];
        if (option == "--timeline") {
            printSteps = true;
            continue;
        }
        if (option == "--captions" || option == "--chapters") {
            (option == "--captions" ? printCaptions : printChapters) = true;
            continue;
        }
        if (option != "--frames" && option != "--fps" && option != "--state-at" && option != "--lang" &&
            option != "--keys" && option != "--keys-at") {
            refuse("unknown option \"" + option + "\"");
        }
        if (i + 1 >= argc) {
            refuse(option + " needs a value");
        }
        if (option == "--lang") {
            language = argv[++i];
            if (!languageNameWellFormed(language)) {
                refuse("--lang \"" + language + "\": a language is named as its catalogue is (de, pt_BR)");
            }
            continue;
        }
        if (option == "--keys") {
            std::string error;
            if (!parseCameraKeys(argv[++i], keys, error)) {
                refuse("--keys \"" + std::string(argv[i]) + "\": " + error);
            }
            continue;
        }
        const long value = parseCount(argv[i + 1]);
        const std::string given = option + " \"" + argv[i + 1] + "\": ";
        if (option == "--frames" && value >= 0) {
            frameLimit = value;
        } else if (option == "--fps" && value >= 1 && value <= 240) {
            fps = value;
        } else if (option == "--state-at" && value >= 0) {
            reportAt.insert(value);
        } else if (option == "--keys-at" && value >= 1) {
            keysAt = value;
        } else {
            refuse(given + (option == "--fps"       ? "the frame rate is a whole number from 1 to 240"
                            : option == "--keys-at" ? "the keys come before a frame, a whole number from 1 on"
                                                    : "a frame count is a whole number from 0 on"));
        }
        i++;
    }

    // WebVTT alone on standard output: one kind, the frame rate only for it.
    if (printCaptions || printChapters) {
        if (printCaptions && printChapters) {
            refuse("--captions or --chapters: one of them");
        }
        if (printSteps || !reportAt.empty() || !keys.empty()) {
            refuse(std::string(printSteps          ? "--timeline"
                               : !reportAt.empty() ? "--state-at"
                                                   : "--keys") +
                   " is not for " + (printCaptions ? "--captions" : "--chapters") +
                   ", which print WebVTT alone");
        }
        return printWebvtt(int(sequence), frameLimit, printChapters, fps > 0 ? int(fps) : 30,
                           language.empty() ? sourceLanguage : language);
    }
    if (fps > 0 || !language.empty()) {
        refuse(std::string(fps > 0 ? "--fps" : "--lang") + " is for --captions or --chapters");
    }
    if (keysAt > 0 && keys.empty()) {
        refuse("--keys-at is for --keys");
    }

    // The program's own start (start values, capture off, no window), then its frames.
    const UndrawnRun run = runSequenceUndrawn(int(sequence), simulatorStart(), frameLimit, [&](long frame) {
        if (reportAt.count(frame)) {
            printStateLine(stdout, int(frame));
        }
        // The keys as the program's event loop takes them between two frames, each press with
        // the camera's line the program prints.
        if (frame == (keysAt > 0 ? keysAt : 1) - 1) {
            for (CameraKey key : keys) {
                moveCamera(key);
                printCameraLine(stdout);
            }
        }
    });
    if (printSteps) {
        printTimeline(stdout, run.steps);
    }
    printf("frames=%ld done=%d\n", run.frames, scene.done != 0 ? 1 : 0);
    return successStatus;
}
