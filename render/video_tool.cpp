// Running ffmpeg and ffprobe as children with their output collected.
#include "render/video_tool.h"

#include <cerrno>     // Required for: errno, EINTR, ENOENT
#include <cstdlib>    // Required for: getenv
#include <cstring>    // Required for: strerror
#include <fcntl.h>    // Required for: pipe2, O_CLOEXEC
#include <poll.h>     // Required for: poll
#include <sys/stat.h> // Required for: stat
#include <unistd.h>   // Required for: read, close, access

namespace {

// Reads both pipes to their ends, whichever the child fills first, so that neither blocks it.
void collect(int outFd, int errFd, std::string& output, std::string& errors) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&output, &errors};
    int open = 2;
    char buffer[65536];
    // Runs until both pipes have reached their end. Waiting on the two together matters: draining
    // one first could leave the child stuck writing to the other once that pipe is full.
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; i++) {
            // Any event leads to a read, not POLLIN alone: poll also reports a hang-up, and the
            // read that then returns 0 is how the end of a pipe is noticed.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                // The descriptor itself stays open here; runTool closes it.
                fds[i].fd = -1;
                open--;
            }
        }
    }
}

} // namespace

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    addWords(result, line);
    return result;
}

void addWords(std::vector<std::string>& arguments, const std::string& line) {
    size_t begin = 0;
    while (begin < line.size()) {
        size_t end = line.find(' ', begin);
        end = end == std::string::npos ? line.size() : end;
        // Leading, trailing and repeated spaces give an empty stretch, which is dropped: "-v
        // error" yields "-v" and "error", with no empty argument between them.
        if (end > begin) {
            arguments.push_back(line.substr(begin, end - begin));
        }
        begin = end + 1;
    }
}

bool toolInstalled(const std::string& name) {
    const char* path = getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    size_t begin = 0;
    // The bound is inclusive so that an empty last entry counts. With "/bin:", begin becomes 5,
    // equal to the size, and one more pass looks in "."; begin is then 6 and the loop ends.
    while (begin <= folders.size()) {
        size_t end = folders.find(':', begin);
        end = end == std::string::npos ? folders.size() : end;
        // An empty entry is the current folder, as the shell takes it.
        const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
        const std::string candidate = folder + "/" + name;
        struct stat info;
        // The file type is checked as well because folders usually carry the execute permission
        // too.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        begin = end + 1;
    }
    return false;
}

ToolRun runTool(const std::vector<std::string>& argv) {
    ToolRun run;
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        run.startError = errno;
        return run;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        run.startError = errno;
        close(outPipe[0]);
        close(outPipe[1]);
        return run;
    }
    ChildStart how;
    how.argv = argv;
    how.descriptors = {{0, -1}, {1, outPipe[1]}, {2, errPipe[1]}};
    ChildProcess child;
    const int error = child.start(how);
    // The parent's copies of the write ends must go before collect: while one is open, the pipe
    // never reports its end and collect would wait forever.
    close(outPipe[1]);
    close(errPipe[1]);
    if (error != 0) {
        run.startError = error;
    } else {
        collect(outPipe[0], errPipe[0], run.output, run.errors);
    }
    close(outPipe[0]);
    close(errPipe[0]);
    if (error == 0) {
        // Waiting comes after the output is drained, since a child blocked on a full pipe would
        // never exit.
        endOfTool(child.wait(), run);
    }
    return run;
}

void endOfTool(const ChildEnd& end, ToolRun& run) {
    // A failed wait is stored as a start error, so toolSucceeded and toolFailure treat it like a
    // tool that could not be run.
    run.startError = end.waitError;
    run.exitStatus = end.exitStatus;
    run.endSignal = end.endSignal;
}

bool toolSucceeded(const ToolRun& run) {
    // The exit status starts at -1, so a run whose end was never recorded does not count as a
    // success.
    return run.startError == 0 && run.exitStatus == 0;
}

std::string lastLine(const std::string& text) {
    // Trailing blanks and line ends are passed over first. For "a\nbad file\n", end is 9, the line
    // end before it is at 1, and the 8 characters from 2 on are returned.
    size_t end = text.find_last_not_of("\r\n \t");
    if (end == std::string::npos) {
        return "";
    }
    size_t begin = text.find_last_of("\r\n", end);
    begin = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(begin, end + 1 - begin);
}

std::string toolFailure(const std::string& tool, const std::string& what, const ToolRun& run,
                        const std::string& written, const std::string& shownAs) {
    // VideoOutput::begin fills in ENOENT itself to get this message without starting the tool.
    if (run.startError == ENOENT) {
        return tool + " is not installed (not found on the search path): install the Debian package ffmpeg";
    }
    if (run.startError != 0) {
        return tool + " could not be run: " + strerror(run.startError) +
               " (it comes with the Debian package ffmpeg)";
    }
    std::string reason = run.endSignal != 0 ? "ended by signal " + std::to_string(run.endSignal)
                                            : "exit status " + std::to_string(run.exitStatus);
    std::string said = lastLine(run.errors);
    // The search resumes behind the inserted name, so a `shownAs` that contains `written` is not
    // replaced again without end. An empty `written` would match everywhere and is ruled out
    // first.
    for (size_t at = said.find(written); !written.empty() && at != std::string::npos;
         at = said.find(written, at + shownAs.size())) {
        said.replace(at, written.size(), shownAs);
    }
    return what + " failed (" + tool + ", " + reason + ")" + (said.empty() ? "" : ": " + said);
}
