// Child programs, one way for all: started without a shell from separate arguments (the first
// looked up on the search path), with the descriptors they are given and nothing else; waited for
// through interrupted calls, within a time limit when there is one; always reaped.
#pragma once

#include <string>      // Required for: arguments
#include <sys/types.h> // Required for: pid_t
#include <utility>     // Required for: the descriptors given
#include <vector>      // Required for: arguments and descriptors

// How a child is started.
struct ChildStart {
    std::vector<std::string> argv; // argv[0] is looked up on the search path
    // The child's descriptors as (child's number, this process's descriptor), set in this order;
    // a descriptor of -1 opens /dev/null (for reading as 0, for writing otherwise). Numbers not
    // given keep what this process has there, for the numbers up to the highest one given and
    // standard input, output and error; every descriptor above them is closed in the child.
    std::vector<std::pair<int, int>> descriptors;
    // Its standard input a pipe whose writing end start() gives back.
    bool inputPipe = false;
    // In a process group of its own: a Ctrl-C at the terminal reaches this process only.
    bool ownProcessGroup = false;
};

// How a child ended.
struct ChildEnd {
    int waitError = 0;   // errno of a wait that failed, else 0
    int exitStatus = -1; // its exit status when it exited, else -1
    int endSignal = 0;   // the signal that ended it, else 0
};

// One child program.
class ChildProcess {
  public:
    ChildProcess() = default;
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts it: 0, or the errno of a start that failed (ENOENT: not on the search path; a file
    // that cannot be executed is ENOEXEC, never run by a shell). With `inputPipe`, `input` is the
    // writing end of its standard input (close-on-exec; the caller closes it).
    int start(const ChildStart& how, int* input = nullptr);
    // Waits for its end, as long as it takes.
    ChildEnd wait();
    // Waits up to `milliseconds`: true, and `end` filled, when it ended (or the wait failed);
    // false while it still runs. A signal does not cut the wait short.
    bool waitFor(int milliseconds, ChildEnd& end);
    // Stops it: SIGTERM, then SIGKILL after `graceMilliseconds` when it still runs; reaped.
    ChildEnd stop(int graceMilliseconds);
    // Kills it (SIGKILL) and reaps it; nothing when it is not running.
    void kill();

    bool running() const { return pid > 0; }

  private:
    pid_t pid = -1;
    ChildEnd reaped(int status);
};
