// One render at a time into a video: OUT.lock beside it, held with flock and naming the process
// that holds it, as version-control tools lock their index. A lock whose process has ended (no
// flock on it) is taken over.
#pragma once

#include <string> // Required for: paths and lines

class OutputLock {
  public:
    OutputLock() = default;
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;
    // Removes the lock file when this process holds it.
    ~OutputLock();

    // Takes OUT.lock. False with one line in `error` while another run holds it. `note` receives
    // a line when the lock of a run that died is taken over, and `staleProcess` that run's
    // process id (0 otherwise), so that its temporaries can go.
    bool take(const std::string& out, std::string& error, std::string& note, long& staleProcess);
    // Lets the lock go and removes its file.
    void release();

    // The lock file of an output.
    static std::string lockName(const std::string& out);

  private:
    int descriptor = -1;
    std::string path;
};
