// The ffmpeg programs as children: found on the search path, run with separate arguments, their
// output collected; and the line that says why one could not do its job.
#pragma once

#include "capture/child_process.h"

#include <string> // Required for: arguments, output
#include <vector> // Required for: argument lists

// How a tool's run ended.
struct ToolRun {
    int startError = 0;  // errno of a failed start (ENOENT: not installed), else 0
    int exitStatus = -1; // its exit status when it exited
    int endSignal = 0;   // the signal that ended it, else 0
    std::string output;  // what it wrote on standard output
    std::string errors;  // what it wrote on standard error
};

// The words of a command line written with single spaces and no quoting, as arguments.
std::vector<std::string> words(const std::string& line);
// Appends the words of `line` to `arguments`.
void addWords(std::vector<std::string>& arguments, const std::string& line);

// True when `name` is an executable file in a folder of the search path.
bool toolInstalled(const std::string& name);

// Runs argv (argv[0] looked up on the search path) to its end with standard input from /dev/null.
ToolRun runTool(const std::vector<std::string>& argv);

// Puts how a tool's child ended into `run`.
void endOfTool(const ChildEnd& end, ToolRun& run);

bool toolSucceeded(const ToolRun& run);

// One line for a run that failed: "ffmpeg is not installed ..." with the Debian package that
// provides it, or "<what> failed (exit status N): <its last error line>". A temporary file the
// tool wrote to (`written`) is named as the user knows it (`shownAs`) in that line.
std::string toolFailure(const std::string& tool, const std::string& what, const ToolRun& run,
                        const std::string& written = "", const std::string& shownAs = "");

// The last non-empty line of a tool's error output, "" when there is none.
std::string lastLine(const std::string& text);
