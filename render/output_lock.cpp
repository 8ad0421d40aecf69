// The lock of a video output: OUT.lock, held with flock, so that a second render into the same
// file is refused and a lock left by a render that died is noticed and taken over.
#include "render/output_lock.h"

#include <cerrno>     // Required for: errno
#include <cstdlib>    // Required for: strtol
#include <cstring>    // Required for: strerror
#include <fcntl.h>    // Required for: open
#include <sys/file.h> // Required for: flock
#include <sys/stat.h> // Required for: fstat, stat
#include <unistd.h>   // Required for: close, getpid, read, write, unlink, ftruncate

namespace {

// What the lock file says: the process id of the run that holds (or held) it, 0 when empty.
long processIn(int descriptor) {
    char text[32] = {};
    const ssize_t got = pread(descriptor, text, sizeof text - 1, 0);
    return got > 0 ? strtol(text, nullptr, 10) : 0;
}

} // namespace

std::string OutputLock::lockName(const std::string& out) {
    return out + ".lock";
}

bool OutputLock::take(const std::string& out, std::string& error, std::string& note, long& staleProcess) {
    staleProcess = 0;
    const std::string name = lockName(out);
    // A run that ends removes its lock file, and one that opened that file just before may lock
    // the removed file: only a lock on the file still at that name counts, so try again then.
    for (int attempt = 0; attempt < 100; attempt++) {
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = "cannot write " + out + ": no lock file can be made beside it (" + strerror(errno) + ")";
            return false;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const long holder = processIn(fd);
            close(fd);
            error = out + " is being written by another render" +
                    (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
                    "; wait until it has finished";
            return false;
        }
        struct stat held, named;
        if (fstat(fd, &held) != 0 || stat(name.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
            held.st_dev != named.st_dev) {
            close(fd);
            continue;
        }
        const long previous = processIn(fd);
        if (previous > 0) {
            staleProcess = previous;
            note =
                "taking over " + name + ", left by process " + std::to_string(previous) + ", which has ended";
        }
        const std::string mine = std::to_string(getpid()) + "\n";
        if (ftruncate(fd, 0) != 0 || pwrite(fd, mine.data(), mine.size(), 0) != ssize_t(mine.size())) {
            error = "cannot write " + name + ": " + strerror(errno);
            unlink(name.c_str());
            close(fd);
            return false;
        }
        descriptor = fd;
        path = name;
        return true;
    }
    error = "cannot lock " + name + ": it keeps changing";
    return false;
}

void OutputLock::release() {
    if (descriptor >= 0) {
        // Removed while still locked, so that no other run can take this file for the lock.
        unlink(path.c_str());
        close(descriptor);
        descriptor = -1;
    }
}

OutputLock::~OutputLock() {
    release();
}
