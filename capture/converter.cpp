// The external image converter, run as a child process and waited for, up to its time limit.
#include "capture/converter.h"

#include "capture/child_process.h"

#include <cstdio>  // Required for: printf, fflush, snprintf, remove
#include <cstring> // Required for: strerror

namespace {

const char converterName[] = "convert";

int timeLimitMs = converterTimeLimitMs;

// What a converter that ignores SIGTERM is given before SIGKILL.
constexpr int terminationGraceMs = 1000;

std::string secondsText(int milliseconds) {
    char text[32];
    snprintf(text, sizeof text, "%g s", milliseconds / 1000.0);
    return text;
}

} // namespace

void setConverterTimeLimit(int milliseconds) {
    timeLimitMs = milliseconds;
}

ConverterRun runConverter(const std::string& bmpName, const std::string& jpegName) {
    ConverterRun run;
    ChildStart how;
    how.argv = {converterName, bmpName, "-quality", "90", jpegName};
    printf("executing %s %s %s %s %s...\n", how.argv[0].c_str(), how.argv[1].c_str(), how.argv[2].c_str(),
           how.argv[3].c_str(), how.argv[4].c_str());
    // The child shares the output; what is still buffered goes out before anything it prints.
    fflush(stdout);

    // Everything above standard error is closed in the child, the X connection included, whether
    // or not it was opened close-on-exec. What the converter complains about goes where the
    // program reports, to standard output, in its place among the program's own lines; the
    // program writes nothing to standard error.
    how.descriptors = {{2, 1}};
    ChildProcess child;
    const int spawnError = child.start(how);
    if (spawnError != 0) {
        run.startError = spawnError;
        return run;
    }

    // A stop signal cuts no wait short: the converter never outlives the picture or stays a zombie.
    run.timeLimitMs = timeLimitMs;
    ChildEnd end;
    if (!child.waitFor(timeLimitMs, end)) {
        run.stopped = true;
        end = child.stop(terminationGraceMs);
        // What a converter stopped on its way has written is a torn picture at best.
        remove(jpegName.c_str());
    }
    run.startError = end.waitError;
    run.exitStatus = end.exitStatus;
    run.endSignal = end.endSignal;
    return run;
}

bool converterSucceeded(const ConverterRun& run) {
    return !run.stopped && run.startError == 0 && run.exitStatus == 0;
}

std::string converterFailure(const ConverterRun& run) {
    if (run.stopped) {
        return std::string(converterName) + " was still running after " + secondsText(run.timeLimitMs) +
               " and was stopped";
    }
    if (run.startError != 0) {
        return std::string(converterName) + " could not be run: " + strerror(run.startError);
    }
    if (run.endSignal != 0) {
        return std::string(converterName) + " was ended by signal " + std::to_string(run.endSignal);
    }
    return std::string(converterName) + " exited with status " + std::to_string(run.exitStatus);
}
