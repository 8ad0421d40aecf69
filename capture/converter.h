// The external image converter: "convert BMP -quality 90 JPEG" run as a child process found on
// the search path, with its four arguments passed one by one and no command interpreter.
#pragma once

#include <string> // Required for: file names and the failure text

// How one run of the converter ended.
struct ConverterRun {
    int startError = 0;   // errno when the program could not be started, else 0
    int exitStatus = -1;  // exit status when it ended by itself, else -1
    int endSignal = 0;    // the signal that ended it, else 0
    bool stopped = false; // still running at the time limit, and so stopped by the program
    int timeLimitMs = 0;  // the time limit it ran under, in milliseconds
};

// How long the converter may run before it is stopped: a picture takes it some 50 ms, so only a
// converter that hangs meets the limit, which keeps it from holding the run for ever.
constexpr int converterTimeLimitMs = 30000;

// Prints "executing convert <bmp> -quality 90 <jpeg>...", runs the converter with only standard
// input and output open (its standard error goes to standard output too), and waits until it has
// ended and is reaped. A converter still running after the time limit is sent SIGTERM, and
// SIGKILL a second later if it is running still; it is reaped all the same, and what it wrote
// under the JPEG name is removed.
ConverterRun runConverter(const std::string& bmpName, const std::string& jpegName);

// For tests: the time limit of the runs that follow, in milliseconds (converterTimeLimitMs until
// changed).
void setConverterTimeLimit(int milliseconds);

// True when the converter ran and ended by itself with exit status 0.
bool converterSucceeded(const ConverterRun& run);

// What went wrong, for a run that did not succeed: "exited with status 1", ...
std::string converterFailure(const ConverterRun& run);
