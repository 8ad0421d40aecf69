// A program run as a child of a test, with its output captured, and temporary folders.
#pragma once

#include <chrono> // Required for: timeouts
#include <string> // Required for: output and names
#include <vector> // Required for: argument lists

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start);

// Execs argv (argv[0] looked up on the search path) in a child with standard output and error
// sent to `outputFd` (or /dev/null when -1) and `keepFd` left open across the exec; DISPLAY set
// to `display` ("" unsets it), in the folder `cwd` ("" keeps it). Returns the pid or -1.
int spawnProgram(const std::vector<std::string>& argv, int outputFd, int keepFd, const std::string& display,
                 const std::string& cwd);

// A program run as a child: standard output and standard error captured together.
class ChildProgram {
  public:
    ~ChildProgram();
    // Starts `argv` (argv[0] is the path) with DISPLAY set to `display` ("" leaves it unset) in
    // the working directory `cwd`.
    bool start(const std::vector<std::string>& argv, const std::string& display, const std::string& cwd);
    // Waits until the output holds `text`; false after `seconds`.
    bool waitForOutput(const std::string& text, double seconds);
    // Waits for the end; false (and the child killed) after `seconds`.
    bool wait(double seconds);
    void signal(int signalNumber);
    const std::string& output();
    int exitStatus() const { return status; }   // -1 unless it exited normally
    int termSignal() const { return killedBy; } // 0 unless a signal ended it

  private:
    int pid = -1;
    int outFd = -1;
    std::string text;
    int status = -1;
    int killedBy = 0;
    void drain();
    bool reap(bool block);
};

// Runs the program to its end and returns its output; status in `exitStatus`.
std::string runProgram(const std::vector<std::string>& argv, const std::string& display,
                       const std::string& cwd, int& exitStatus, double seconds = 30);
// The lines of an output, without their line ends.
std::vector<std::string> lines(const std::string& text);

// A fresh empty folder under /tmp, removed by the caller with removeTree.
std::string makeTempDir(const std::string& tag);
// The names of the entries of a folder, sorted.
std::vector<std::string> folderNames(const std::string& folder);
void removeTree(const std::string& path);
