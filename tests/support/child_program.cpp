// A program run as a child of a test, with its output captured, and temporary folders.
#include "tests/support/child_program.h"

#include <algorithm>  // Required for: sort
#include <csignal>    // Required for: kill
#include <cstdlib>    // Required for: mkdtemp, setenv
#include <fcntl.h>    // Required for: pipe2, O_CLOEXEC
#include <filesystem> // Required for: removing folders
#include <poll.h>     // Required for: poll
#include <sstream>    // Required for: splitting output into lines
#include <sys/wait.h> // Required for: waitpid
#include <unistd.h>   // Required for: fork, exec

// Runs programs as child processes and gathers what they print, under time limits measured on a
// steady clock. The child writes both its output streams into one pipe, and the parent empties the
// non-blocking other end into a string whenever it waits or is asked for the output. The process
// id and the pipe descriptor each fall back to -1 once the child is reaped or the pipe has ended,
// and the other methods go by these values. The remaining functions split output into lines and
// handle temporary folders.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int spawnProgram(const std::vector<std::string>& argv, int outputFd, int keepFd, const std::string& display,
                 const std::string& cwd) {
    int pid = fork();
    // The parent, or a failed fork with -1, leaves here. All that follows runs in the child, which
    // never returns to the caller: it ends in execvp or _exit.
    if (pid != 0) {
        return pid;
    }
    int sink = outputFd >= 0 ? outputFd : open("/dev/null", O_WRONLY);
    dup2(sink, 1);
    dup2(sink, 2);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    if (keepFd >= 0) {
        // Clearing the descriptor flags removes close-on-exec, which would otherwise close keepFd
        // at the exec.
        fcntl(keepFd, F_SETFD, 0);
    }
    if (!display.empty()) {
        setenv("DISPLAY", display.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
        _exit(126);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. The caller already has a valid pid by then, so the failure
    // shows later as exit status 127. _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
}

ChildProgram::~ChildProgram() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (outFd >= 0) {
        close(outFd);
    }
}

bool ChildProgram::start(const std::vector<std::string>& argv, const std::string& display,
                         const std::string& cwd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    pid = spawnProgram(argv, fds[1], -1, display, cwd);
    // While the parent held this writing end, the pipe would never report its end and drain would
    // never close outFd.
    close(fds[1]);
    outFd = fds[0];
    fcntl(outFd, F_SETFL, O_NONBLOCK);
    return pid > 0;
}

void ChildProgram::drain() {
    if (outFd < 0) {
        return;
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = read(outFd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, size_t(n));
            continue;
        }
        // Zero means that every writer has closed the pipe. A negative result, as from a pipe that
        // is empty for now, leaves it open for the next call.
        if (n == 0) {
            close(outFd);
            outFd = -1;
        }
        return;
    }
}

bool ChildProgram::reap(bool block) {
    if (pid <= 0) {
        return true;
    }
    int waitStatus = 0;
    int result = waitpid(pid, &waitStatus, block ? 0 : WNOHANG);
    if (result != pid) {
        return false;
    }
    // With pid cleared, later calls return true at once, and neither signal nor the destructor can
    // hit a process that reuses the number.
    pid = -1;
    if (WIFEXITED(waitStatus)) {
        status = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        killedBy = WTERMSIG(waitStatus);
    }
    return true;
}

bool ChildProgram::waitForOutput(const std::string& wanted, double seconds) {
    Clock::time_point start = Clock::now();
    for (;;) {
        drain();
        if (text.find(wanted) != std::string::npos) {
            return true;
        }
        // The child's end counts only after the pipe has closed, so its last output is searched
        // before giving up. A child that closes its output but runs on is waited for until the
        // time is up.
        if (secondsSince(start) > seconds || (outFd < 0 && reap(false))) {
            return text.find(wanted) != std::string::npos;
        }
        if (outFd >= 0) {
            pollfd p{outFd, POLLIN, 0};
            poll(&p, 1, 20);
        } else {
            usleep(20000);
        }
    }
}

bool ChildProgram::wait(double seconds) {
    Clock::time_point start = Clock::now();
    while (!reap(false)) {
        // Emptying the pipe while waiting is needed: a child that fills it would block in its
        // write and never exit.
        drain();
        if (secondsSince(start) > seconds) {
            kill(pid, SIGKILL);
            reap(true);
            drain();
            return false;
        }
        usleep(10000);
    }
    // The program may have left output in the pipe after its end.
    while (outFd >= 0) {
        drain();
        if (outFd >= 0) {
            pollfd p{outFd, POLLIN, 0};
            // A process started by the child may still hold the pipe open, so a second of silence
            // ends the reading.
            if (poll(&p, 1, 1000) <= 0) {
                break;
            }
        }
    }
    return true;
}

void ChildProgram::signal(int signalNumber) {
    if (pid > 0) {
        kill(pid, signalNumber);
    }
}

const std::string& ChildProgram::output() {
    drain();
    return text;
}

std::string runProgram(const std::vector<std::string>& argv, const std::string& display,
                       const std::string& cwd, int& exitStatus, double seconds) {
    ChildProgram child;
    child.start(argv, display, cwd);
    child.wait(seconds);
    // Stays -1 when the program ran out of time, since it was then ended by a signal.
    exitStatus = child.exitStatus();
    return child.output();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    // A final line end adds no empty entry: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

std::string makeTempDir(const std::string& tag) {
    std::string pattern = "/tmp/quarnel-" + tag + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp writes the chosen name over the X characters, hence the writable, null-terminated
    // copy.
    if (mkdtemp(buffer.data()) == nullptr) {
        return "";
    }
    return buffer.data();
}

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void removeTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
