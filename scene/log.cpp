// The log lines' one sink.
#include "scene/log.h"

#include <cstdarg> // Required for: va_list
#include <string>  // Required for: a line for the callback

namespace {

LogSink sink = standardOutputLog();

} // namespace

LogSink standardOutputLog() {
    return {stdout, nullptr, nullptr};
}

LogSink fileLog(FILE* file) {
    return {file, nullptr, nullptr};
}

LogSink logSink() {
    return sink;
}

void setLogSink(const LogSink& newSink) {
    sink = newSink;
}

void logLine(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // A callback takes precedence over a file, and with neither set the line is dropped.
    if (sink.callback != nullptr) {
        // Measuring uses up an argument list, so it works on a copy and leaves the original for
        // the formatting below.
        va_list measuring;
        va_copy(measuring, arguments);
        const int length = vsnprintf(nullptr, 0, format, measuring);
        va_end(measuring);
        if (length > 0) {
            // The extra byte holds vsnprintf's closing zero, which the resize then cuts off.
            std::string text(size_t(length) + 1, '\0');
            vsnprintf(&text[0], text.size(), format, arguments);
            text.resize(size_t(length));
            sink.callback(text.c_str(), sink.context);
        }
    } else if (sink.file != nullptr) {
        vfprintf(sink.file, format, arguments);
    }
    va_end(arguments);
}
