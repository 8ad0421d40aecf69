// The log lines of the set-ups, the frames and the scripts (corner counts, step changes, contact
// and charge warnings, captions on and off): written through one function into one sink, standard
// output unless a caller gives another one (a file, a callback, or nowhere).
#pragma once

#include <cstdio> // Required for: FILE

// Writes one log line into the sink in use: printf's format and arguments, the line's newline in
// the format.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where log lines go: a callback when one is given, else a file; neither: nowhere.
struct LogSink {
    FILE* file;
    void (*callback)(const char* text, void* context); // the line's text, its newline included
    void* context;                                     // handed to the callback
};

// Standard output, the sink at start.
LogSink standardOutputLog();
// Log lines into `file`, or nowhere when it is null.
LogSink fileLog(FILE* file);

// The sink in use, and the one to use from now on.
LogSink logSink();
void setLogSink(const LogSink& sink);
