// Child programs: posix_spawnp with the descriptors asked for, and waits through EINTR that
// sleep on a descriptor of the child (pidfd) rather than polling it.
#include "capture/child_process.h"

#include <algorithm>     // Required for: max
#include <cerrno>        // Required for: errno, EINTR
#include <chrono>        // Required for: the time limit
#include <csignal>       // Required for: kill, SIGTERM, SIGKILL
#include <fcntl.h>       // Required for: pipe2, O_CLOEXEC, O_RDONLY, O_WRONLY
#include <poll.h>        // Required for: poll
#include <spawn.h>       // Required for: posix_spawnp, posix_spawn_file_actions_addclosefrom_np
#include <sys/syscall.h> // Required for: SYS_pidfd_open
#include <sys/wait.h>    // Required for: waitpid
#include <unistd.h>      // Required for: close, syscall, usleep

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

ChildProcess::~ChildProcess() {
    kill();
}

int ChildProcess::start(const ChildStart& how, int* input) {
    int pipeFds[2] = {-1, -1};
    if (how.inputPipe && pipe2(pipeFds, O_CLOEXEC) != 0) {
        return errno;
    }
    std::vector<std::string> argv = how.argv;
    std::vector<char*> arguments;
    for (std::string& argument : argv) {
        arguments.push_back(argument.data());
    }
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int highest = 2;
    if (how.inputPipe) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    }
    for (const auto& [number, descriptor] : how.descriptors) {
        if (descriptor < 0) {
            posix_spawn_file_actions_addopen(&actions, number, "/dev/null", number == 0 ? O_RDONLY : O_WRONLY,
                                             0);
        } else {
            posix_spawn_file_actions_adddup2(&actions, descriptor, number);
        }
        highest = std::max(highest, number);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, highest + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (how.ownProcessGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    // posix_spawnp does not fall back to a shell for a file it cannot execute.
    const int error = posix_spawnp(&pid, arguments[0], &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (how.inputPipe) {
        close(pipeFds[0]);
        if (error != 0) {
            close(pipeFds[1]);
        } else if (input != nullptr) {
            *input = pipeFds[1];
        }
    }
    if (error != 0) {
        pid = -1;
    }
    return error;
}

ChildEnd ChildProcess::reaped(int status) {
    pid = -1;
    ChildEnd end;
    if (WIFEXITED(status)) {
        end.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.endSignal = WTERMSIG(status);
    }
    return end;
}

ChildEnd ChildProcess::wait() {
    ChildEnd end;
    if (pid <= 0) {
        end.waitError = ECHILD;
        return end;
    }
    int status = 0;
    pid_t ended;
    do {
        ended = waitpid(pid, &status, 0);
    } while (ended < 0 && errno == EINTR);
    if (ended != pid) {
        end.waitError = errno;
        pid = -1;
        return end;
    }
    return reaped(status);
}

bool ChildProcess::waitFor(int milliseconds, ChildEnd& end) {
    if (pid <= 0) {
        end = ChildEnd();
        end.waitError = ECHILD;
        return true;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    // A descriptor that becomes readable when the child ends: no polling while it works. Where
    // the kernel has none (before Linux 5.3), the child is looked at every 2 ms.
    int ending = -1;
#ifdef SYS_pidfd_open
    ending = int(syscall(SYS_pidfd_open, pid, 0));
#endif
    bool ended = false;
    while (true) {
        int status = 0;
        const pid_t result = waitpid(pid, &status, WNOHANG);
        if (result == pid) {
            end = reaped(status);
            ended = true;
            break;
        }
        if (result < 0 && errno != EINTR) {
            end = ChildEnd();
            end.waitError = errno;
            pid = -1;
            ended = true;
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
    return ended;
}

ChildEnd ChildProcess::stop(int graceMilliseconds) {
    ChildEnd end;
    if (pid <= 0) {
        end.waitError = ECHILD;
        return end;
    }
    ::kill(pid, SIGTERM);
    if (waitFor(graceMilliseconds, end)) {
        return end;
    }
    // SIGKILL cannot be refused: the child ends and is reaped.
    ::kill(pid, SIGKILL);
    while (!waitFor(graceMilliseconds, end)) {
    }
    return end;
}

void ChildProcess::kill() {
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGKILL);
    wait();
}
