// The worker pool: one process per part of the range, started, watched and reaped in one place.
// Workers tell the parent each finished frame and their failure through a pipe; the parent
// shows progress, stops everyone on SIGINT/SIGTERM or on a worker's error, and works out which
// frames are missing when a worker dies.
#pragma once

#include "scene/exit_status.h"

#include <functional> // Required for: the worker's body
#include <string>     // Required for: messages
#include <vector>     // Required for: tasks and frames

// One worker's share: the frames first to last, of which `frames` are to be rendered (--resume
// leaves out those present).
struct WorkerTask {
    long first = 0, last = -1;
    long frames = 0;
};

// The worker's side of its pipe to the parent.
class WorkerChannel {
  public:
    explicit WorkerChannel(int fd) : fd(fd) {}
    // Frame `frame` is complete under its final name.
    void frameDone(long frame);
    // The worker stops on an error: `status` is the exit status the run should end with.
    void fail(int status, const std::string& message);
    // The signal (SIGINT or SIGTERM) that asked the worker to stop, or 0; it then stops after the
    // frame in hand.
    static int stopSignal();

  private:
    int fd;
};

// Called in the parent as frames finish: the number done so far.
using ProgressCallback = std::function<void(long done)>;
// Runs in each worker process; returns the worker's exit status (0: every frame written).
using WorkerBody = std::function<int(const WorkerTask&, WorkerChannel&)>;

struct PoolOutcome {
    int status = 0;                    // 0, a worker's failure status, 130/143 or missingStatus
    long done = 0;                     // frames finished
    std::vector<std::string> messages; // lines for standard error, one per failure
};

// Forks one worker per task, each running `body`, and waits for all of them. `isAbsent(frame)`
// tells whether a frame's output is missing, to name what a worker that died left undone.
PoolOutcome runWorkers(const std::vector<WorkerTask>& tasks, const WorkerBody& body,
                       const std::function<bool(long)>& isAbsent, const ProgressCallback& progress);

// "12-15, 20": frame numbers, ascending, as ranges.
std::string frameRanges(const std::vector<long>& frames);
