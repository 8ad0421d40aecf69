// The worker pool: fork, the pipes, the parent's watch over its workers, signals, reaping.
#include "render/pool.h"

#include <cerrno>      // Required for: errno
#include <csignal>     // Required for: sigaction, kill
#include <cstdio>      // Required for: fflush
#include <cstdlib>     // Required for: strtol
#include <cstring>     // Required for: strsignal, memset
#include <fcntl.h>     // Required for: fcntl
#include <poll.h>      // Required for: poll
#include <sys/prctl.h> // Required for: PR_SET_PDEATHSIG
#include <sys/wait.h>  // Required for: waitpid
#include <unistd.h>    // Required for: fork, pipe, read, write

namespace {

volatile sig_atomic_t stopSignalNumber = 0;
int wakeFd = -1; // write end of the parent's self-pipe, so that a signal ends its poll at once

void onStopSignal(int signalNumber) {
    if (stopSignalNumber == 0) {
        stopSignalNumber = signalNumber;
    }
    if (wakeFd >= 0) {
        int saved = errno;
        char byte = 1;
        (void)!write(wakeFd, &byte, 1);
        errno = saved;
    }
}

void installStopHandlers() {
    struct sigaction stop;
    memset(&stop, 0, sizeof stop);
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
}

void writeLine(int fd, const std::string& line) {
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t written = write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        data += written;
        left -= size_t(written);
    }
}

struct Worker {
    WorkerTask task;
    int pid = -1;
    int fd = -1;            // read end of its pipe; -1 once it has closed
    std::string pending;    // a line not yet complete
    bool failed = false;    // it reported a failure of its own
    bool stopAsked = false; // the parent asked it to stop
    int exitStatus = -1;    // when it exited by itself
    int endSignal = 0;      // the signal that ended it
};

[[noreturn]] void runChild(const WorkerTask& task, const WorkerBody& body, int writeFd) {
    // Ended with the parent, whatever ends the parent.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    stopSignalNumber = 0;
    wakeFd = -1;
    installStopHandlers();
    WorkerChannel channel(writeFd);
    int status = body(task, channel);
    fflush(stdout);
    fflush(stderr);
    // No exit handlers: they belong to the parent (and a sanitizer's leak check to its end).
    _exit(status);
}

} // namespace

void WorkerChannel::frameDone(long frame) {
    writeLine(fd, "done " + std::to_string(frame) + "\n");
}

void WorkerChannel::fail(int status, const std::string& message) {
    writeLine(fd, "fail " + std::to_string(status) + " " + message + "\n");
}

int WorkerChannel::stopSignal() {
    return stopSignalNumber;
}

std::string frameRanges(const std::vector<long>& frames) {
    std::string text;
    for (size_t i = 0; i < frames.size();) {
        size_t j = i;
        while (j + 1 < frames.size() && frames[j + 1] == frames[j] + 1) {
            j++;
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += std::to_string(frames[i]);
        if (j > i) {
            text += "-" + std::to_string(frames[j]);
        }
        i = j + 1;
    }
    return text;
}

PoolOutcome runWorkers(const std::vector<WorkerTask>& tasks, const WorkerBody& body,
                       const std::function<bool(long)>& isAbsent, const ProgressCallback& progress) {
    PoolOutcome outcome;
    int wake[2];
    if (pipe(wake) != 0) {
        outcome.status = 2;
        outcome.messages.push_back(std::string("cannot make a pipe: ") + strerror(errno));
        return outcome;
    }
    fcntl(wake[0], F_SETFL, O_NONBLOCK);
    fcntl(wake[1], F_SETFL, O_NONBLOCK);
    wakeFd = wake[1];
    installStopHandlers();

    std::vector<Worker> workers(tasks.size());
    for (size_t i = 0; i < tasks.size(); i++) {
        Worker& worker = workers[i];
        worker.task = tasks[i];
        int channel[2];
        if (pipe(channel) != 0) {
            outcome.status = 2;
            outcome.messages.push_back(std::string("cannot make a pipe: ") + strerror(errno));
            break;
        }
        fflush(stdout);
        fflush(stderr);
        int pid = fork();
        if (pid == 0) {
            close(wake[0]);
            close(wake[1]);
            close(channel[0]);
            for (size_t j = 0; j < i; j++) {
                close(workers[j].fd);
            }
            runChild(worker.task, body, channel[1]);
        }
        close(channel[1]);
        if (pid < 0) {
            close(channel[0]);
            outcome.status = 2;
            outcome.messages.push_back(std::string("cannot start a worker: ") + strerror(errno));
            break;
        }
        worker.pid = pid;
        worker.fd = channel[0];
    }

    bool stopping = outcome.status != 0; // the workers have been asked to stop
    auto stopAll = [&] {
        for (Worker& worker : workers) {
            if (worker.fd >= 0 && worker.pid > 0) {
                kill(worker.pid, SIGTERM);
                worker.stopAsked = true;
            }
        }
        stopping = true;
    };
    if (stopping) {
        stopAll();
    }

    for (;;) {
        if (stopSignalNumber != 0 && !stopping) {
            stopAll();
        }
        std::vector<pollfd> watched = {{wake[0], POLLIN, 0}};
        std::vector<Worker*> owners = {nullptr};
        for (Worker& worker : workers) {
            if (worker.fd >= 0) {
                watched.push_back({worker.fd, POLLIN, 0});
                owners.push_back(&worker);
            }
        }
        if (watched.size() == 1) {
            break;
        }
        if (poll(watched.data(), watched.size(), -1) < 0) {
            continue; // a signal: looked at above
        }
        if (watched[0].revents != 0) {
            char drain[64];
            while (read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        for (size_t i = 1; i < watched.size(); i++) {
            if (watched[i].revents == 0) {
                continue;
            }
            Worker& worker = *owners[i];
            char buffer[4096];
            ssize_t got = read(worker.fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got > 0) {
                worker.pending.append(buffer, size_t(got));
                size_t end;
                while ((end = worker.pending.find('\n')) != std::string::npos) {
                    std::string line = worker.pending.substr(0, end);
                    worker.pending.erase(0, end + 1);
                    if (line.rfind("done ", 0) == 0) {
                        outcome.done++;
                        progress(outcome.done);
                    } else if (line.rfind("fail ", 0) == 0) {
                        char* rest = nullptr;
                        long status = strtol(line.c_str() + 5, &rest, 10);
                        std::string message = *rest == ' ' ? std::string(rest + 1) : std::string(rest);
                        worker.failed = true;
                        // The first failure is the run's: the others are mostly the same cause
                        // met by the workers still running.
                        if (outcome.status == 0) {
                            outcome.status = int(status);
                            outcome.messages.push_back(message);
                        }
                        if (!stopping) {
                            stopAll();
                        }
                    }
                }
                continue;
            }
            // End of the pipe: the worker has ended (or is about to).
            close(worker.fd);
            worker.fd = -1;
            int waitStatus = 0;
            while (waitpid(worker.pid, &waitStatus, 0) < 0 && errno == EINTR) {
            }
            if (WIFEXITED(waitStatus)) {
                worker.exitStatus = WEXITSTATUS(waitStatus);
            } else if (WIFSIGNALED(waitStatus)) {
                worker.endSignal = WTERMSIG(waitStatus);
            }
        }
    }
    close(wake[0]);
    close(wake[1]);
    wakeFd = -1;

    if (stopSignalNumber != 0) {
        outcome.status = signalStatusBase + stopSignalNumber;
        return outcome;
    }
    if (outcome.status != 0) {
        return outcome;
    }
    // A worker that ended without a word of its own: crashed, killed, or ended by a stray signal.
    for (size_t i = 0; i < workers.size(); i++) {
        const Worker& worker = workers[i];
        if (worker.pid < 0 || worker.failed || worker.stopAsked || worker.exitStatus == 0) {
            continue;
        }
        std::vector<long> missing;
        for (long frame = worker.task.first; frame <= worker.task.last; frame++) {
            if (isAbsent(frame)) {
                missing.push_back(frame);
            }
        }
        std::string how = worker.endSignal != 0
                              ? std::string("was ended by signal ") + std::to_string(worker.endSignal) +
                                    " (" + strsignal(worker.endSignal) + ")"
                              : "exited with status " + std::to_string(worker.exitStatus);
        outcome.messages.push_back(
            "worker " + std::to_string(i + 1) + " (frames " + std::to_string(worker.task.first) + " to " +
            std::to_string(worker.task.last) + ") " + how + "; frames missing: " +
            (missing.empty() ? std::string("none") : frameRanges(missing)) + "; --resume renders them");
        outcome.status = missingFramesStatus;
    }
    return outcome;
}
