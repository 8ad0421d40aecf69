// The external image converter, run as a child process and waited for, up to its time limit.
#include "capture/converter.h"

#include <cerrno>        // Required for: errno, EINTR
#include <chrono>        // Required for: the time limit
#include <csignal>       // Required for: kill, SIGTERM, SIGKILL
#include <cstdio>        // Required for: printf, fflush, snprintf, remove
#include <cstring>       // Required for: strerror
#include <poll.h>        // Required for: poll
#include <spawn.h>       // Required for: posix_spawnp, posix_spawn_file_actions_addclosefrom_np
#include <sys/syscall.h> // Required for: SYS_pidfd_open
#include <sys/wait.h>    // Required for: waitpid
#include <unistd.h>      // Required for: syscall, close, usleep

extern char** environ;

namespace {

const char converterName[] = "convert";

int timeLimitMs = converterTimeLimitMs;

// What a converter that ignores SIGTERM is given before SIGKILL.
constexpr int terminationGraceMs = 1000;

using Clock = std::chrono::steady_clock;

// How a wait for the converter ended.
enum class Wait { Ended, Running, Failed };

// Waits up to `milliseconds` for the child to end and reaps it: Ended with its status, Running
// when it still runs at the deadline, Failed with errno in `error`. A stop signal cuts a sleep
// short (its handler does not restart calls); the wait goes on to its deadline all the same, so
// that the converter never outlives the picture or stays a zombie.
Wait waitForChild(pid_t child, int milliseconds, int& status, int& error) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    // A descriptor that becomes readable when the child ends: no polling while it works. Where
    // the kernel has none (before Linux 5.3), the child is looked at every 2 ms.
    int ending = -1;
#ifdef SYS_pidfd_open
    ending = int(syscall(SYS_pidfd_open, child, 0));
#endif
    Wait result = Wait::Running;
    while (true) {
        pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            result = Wait::Ended;
            break;
        }
        if (ended < 0 && errno != EINTR) {
            error = errno;
            result = Wait::Failed;
            break;
        }
        const long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            break;
        }
        if (ending >= 0) {
            pollfd watch{ending, POLLIN, 0};
            poll(&watch, 1, int(left));
        } else {
            usleep(useconds_t(left < 2 ? left : 2) * 1000);
        }
    }
    if (ending >= 0) {
        close(ending);
    }
    return result;
}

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
    std::string bmp = bmpName, quality = "-quality", ninety = "90", jpeg = jpegName;
    std::string program = converterName;
    char* arguments[] = {program.data(), bmp.data(), quality.data(), ninety.data(), jpeg.data(), nullptr};

    printf("executing %s %s %s %s %s...\n", arguments[0], arguments[1], arguments[2], arguments[3],
           arguments[4]);
    // The child shares the output; what is still buffered goes out before anything it prints.
    fflush(stdout);

    // Everything above standard error is closed in the child, the X connection included, whether
    // or not it was opened close-on-exec. posix_spawnp does not fall back to a shell for a file
    // it cannot execute: such a file is a failed start, reported as ENOEXEC.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // What the converter complains about goes where the program reports, to standard output,
    // in its place among the program's own lines; the program writes nothing to standard error.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = -1;
    int spawnError = posix_spawnp(&child, converterName, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        run.startError = spawnError;
        return run;
    }

    int status = 0, error = 0;
    run.timeLimitMs = timeLimitMs;
    Wait wait = waitForChild(child, timeLimitMs, status, error);
    if (wait == Wait::Running) {
        run.stopped = true;
        kill(child, SIGTERM);
        wait = waitForChild(child, terminationGraceMs, status, error);
    }
    if (wait == Wait::Running) {
        // SIGKILL cannot be refused: the child ends and is reaped.
        kill(child, SIGKILL);
        while (wait == Wait::Running) {
            wait = waitForChild(child, terminationGraceMs, status, error);
        }
    }
    // What a converter stopped on its way has written is a torn picture at best.
    if (run.stopped) {
        remove(jpegName.c_str());
    }
    if (wait == Wait::Failed) {
        run.startError = error;
    } else if (WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.endSignal = WTERMSIG(status);
    }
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
