// The external image converter, run as a child process and waited for.
#include "capture/converter.h"

#include <cerrno>     // Required for: errno, EINTR
#include <cstdio>     // Required for: printf, fflush
#include <cstring>    // Required for: strerror
#include <spawn.h>    // Required for: posix_spawnp, posix_spawn_file_actions_addclosefrom_np
#include <sys/wait.h> // Required for: waitpid

extern char** environ;

namespace {

const char converterName[] = "convert";

} // namespace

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
    int error = posix_spawnp(&child, converterName, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        run.startError = error;
        return run;
    }

    // A stop signal cuts the wait short (its handler does not restart calls); the converter is
    // waited for all the same, so that it never outlives the picture or stays a zombie.
    int status = 0;
    pid_t ended;
    do {
        ended = waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    if (ended != child) {
        run.startError = errno;
    } else if (WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.endSignal = WTERMSIG(status);
    }
    return run;
}

bool converterSucceeded(const ConverterRun& run) {
    return run.startError == 0 && run.exitStatus == 0;
}

std::string converterFailure(const ConverterRun& run) {
    if (run.startError != 0) {
        return std::string(converterName) + " could not be run: " + strerror(run.startError);
    }
    if (run.endSignal != 0) {
        return std::string(converterName) + " was ended by signal " + std::to_string(run.endSignal);
    }
    return std::string(converterName) + " exited with status " + std::to_string(run.exitStatus);
}
