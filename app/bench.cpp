// quarnel-bench: times the program's own frame code and the simulator, and turns the samples into
// the benchmark's table and CSV file (script/bench runs it). The measurements live in bench/.
#include "app/freed_memory.h"
#include "bench/measure.h"
#include "bench/report.h"
#include "scene/exit_status.h"

#include <cstdio>  // Required for: fprintf
#include <cstdlib> // Required for: strtol, exit
#include <cstring> // Required for: strcmp, strspn
#include <vector>  // Required for: the sequences compared

namespace {

// Turns the command line into one measurement or one report. main matches the mode word together
// with its argument count, converts the numbers through positiveArgument, and hands the rest to
// one bench:: function, whose result becomes the exit status. Whatever fits no mode, or holds a
// bad number, ends in usage, which prints to standard error and exits without returning. The
// conversions are arguments of the bench:: call, so a bad number stops the program before that
// function starts.
[[noreturn]] void usage() {
    fprintf(stderr, "usage: quarnel-bench frames SEQUENCE FRAMES RESULTS [--no-drawing] [--capture]\n"
                    "       quarnel-bench floor FRAMES RESULTS\n"
                    "       quarnel-bench picture SEQUENCE COUNT RESULTS\n"
                    "       quarnel-bench startup SEQUENCE RESULTS\n"
                    "       quarnel-bench sim SEQUENCE RESULTS\n"
                    "       quarnel-bench stretches SEQUENCE RESULTS\n"
                    "       quarnel-bench stretch SEQUENCE FIRST FRAMES NAME RESULTS\n"
                    "       quarnel-bench pace SEQUENCE FPS RESULTS\n"
                    "       quarnel-bench calls SEQUENCE FRAME RESULTS\n"
                    "       quarnel-bench limit SEQUENCE FRAME RESULTS [PICTURE.ppm]\n"
                    "       quarnel-bench compare FRAMES RESULTS [SAVE_FOLDER] SEQUENCE...\n"
                    "       quarnel-bench report RAW CSV\n"
                    "       quarnel-bench limit-report RAW\n");
    exit(wrongUsageStatus);
}

// A whole positive decimal number and nothing else, or usage.
int positiveArgument(const char* text) {
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    // Three ways to fail: empty text, a rest that strtol did not read ("12x" stops at the x), and
    // a value outside 1 to 1000000. A number too big for long comes back as the largest or
    // smallest long, so the range test catches it without errno, and the range also keeps the cast
    // to int exact.
    if (*text == '\0' || *end != '\0' || value < 1 || value > 1000000) {
        usage();
    }
    return int(value);
}

} // namespace

int main(int argc, char** argv) {
    // Set before any mode runs, so that it holds for all the memory the measurements take; without
    // glibc it does nothing.
    keepFreedMemoryForTheNextFrame();
    // The shortest modes take one argument after the mode word, so from here on argv[1] and
    // argv[2] exist.
    if (argc < 3) {
        usage();
    }
    const char* mode = argv[1];
    if (strcmp(mode, "frames") == 0 && argc >= 5) {
        bool drawing = true, capture = false;
        // The options may come in either order or repeat; a word that is neither ends in usage.
        for (int i = 5; i < argc; i++) {
            if (strcmp(argv[i], "--no-drawing") == 0) {
                drawing = false;
            } else if (strcmp(argv[i], "--capture") == 0) {
                capture = true;
            } else {
                usage();
            }
        }
        // Tested after the loop, so the pair is refused whichever option came first.
        if (capture && !drawing) {
            usage();
        }
        return bench::runFrames(positiveArgument(argv[2]), positiveArgument(argv[3]), drawing, capture,
                                argv[4]);
    }
    if (strcmp(mode, "floor") == 0 && argc == 4) {
        return bench::runFloor(positiveArgument(argv[2]), argv[3]);
    }
    if (strcmp(mode, "picture") == 0 && argc == 5) {
        return bench::runPicture(positiveArgument(argv[2]), positiveArgument(argv[3]), argv[4]);
    }
    if (strcmp(mode, "startup") == 0 && argc == 4) {
        return bench::runStartup(positiveArgument(argv[2]), argv[3]);
    }
    if (strcmp(mode, "first-frame") == 0 && argc == 3) {
        return bench::runFirstFrame(positiveArgument(argv[2]));
    }
    if (strcmp(mode, "sim") == 0 && argc == 4) {
        return bench::runSimulator(positiveArgument(argv[2]), argv[3]);
    }
    if (strcmp(mode, "stretches") == 0 && argc == 4) {
        return bench::runStretches(positiveArgument(argv[2]), argv[3]);
    }
    // The name is one of the table of measurements, so that the report knows its unit and comparison.
    if (strcmp(mode, "stretch") == 0 && argc == 7 && bench::findMeasurement(argv[5]) != nullptr) {
        return bench::runStretch(positiveArgument(argv[2]), positiveArgument(argv[3]),
                                 positiveArgument(argv[4]), argv[5], argv[6]);
    }
    if (strcmp(mode, "pace") == 0 && argc == 5) {
        return bench::runPace(positiveArgument(argv[2]), positiveArgument(argv[3]), argv[4]);
    }
    if (strcmp(mode, "calls") == 0 && argc == 5) {
        return bench::runCalls(positiveArgument(argv[2]), positiveArgument(argv[3]), argv[4]);
    }
    if (strcmp(mode, "limit") == 0 && (argc == 5 || argc == 6)) {
        // Without a sixth word the picture path is null.
        return bench::runLimit(positiveArgument(argv[2]), positiveArgument(argv[3]), argv[4],
                               argc == 6 ? argv[5] : nullptr);
    }
    if (strcmp(mode, "compare") == 0 && argc >= 5) {
        // A folder comes before the sequences: it is the one argument that is not a number.
        int first = 4;
        const char* saveFolder = "";
        // True when some character is no digit: "12" has 2 leading digits and length 2, so it is a
        // sequence, while "out12" has 0 against 5 and is the folder. A folder named with digits
        // alone is therefore read as a sequence.
        if (strspn(argv[4], "0123456789") != strlen(argv[4])) {
            saveFolder = argv[4];
            first = 5;
        }
        std::vector<int> sequences;
        for (int i = first; i < argc; i++) {
            sequences.push_back(positiveArgument(argv[i]));
        }
        // The argument count alone cannot tell: with five words and the last one a folder, first
        // is 5 and the loop adds nothing.
        if (sequences.empty()) {
            usage();
        }
        return bench::runCompare(positiveArgument(argv[2]), argv[3], saveFolder, sequences);
    }
    if (strcmp(mode, "report") == 0 && argc == 4) {
        return bench::runReport(argv[2], argv[3]);
    }
    if (strcmp(mode, "limit-report") == 0 && argc == 3) {
        // The same report function as above, with null in place of the CSV path.
        return bench::runReport(argv[2], nullptr);
    }
    // Reached by an unknown mode, a count of arguments that does not fit, or a stretch name not in
    // the table.
    usage();
}
