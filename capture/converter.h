// The external image converter: "convert BMP -quality 90 JPEG" run as a child process found on
// the search path, with its four arguments passed one by one and no command interpreter.
#pragma once

#include <string> // Required for: file names and the failure text

// How one run of the converter ended.
struct ConverterRun {
    int startError = 0;  // errno when the program could not be started, else 0
    int exitStatus = -1; // exit status when it ended by itself, else -1
    int endSignal = 0;   // the signal that ended it, else 0
};

// Prints "executing convert <bmp> -quality 90 <jpeg>...", runs the converter with only standard
// input and output open (its standard error goes to standard output too), and waits until it has
// ended and is reaped.
ConverterRun runConverter(const std::string& bmpName, const std::string& jpegName);

// True when the converter ran and ended with exit status 0.
bool converterSucceeded(const ConverterRun& run);

// What went wrong, for a run that did not succeed: "exited with status 1", ...
std::string converterFailure(const ConverterRun& run);
