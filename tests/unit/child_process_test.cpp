// The child-process helper: the pipe to a child's standard input and the descriptors it is
// given, starts that fail without a shell stepping in, waits that a signal does not cut short,
// and the time limit's SIGTERM and SIGKILL.
#include "capture/child_process.h"

#include <gtest/gtest.h>

#include <cerrno>     // Required for: ENOENT, ENOEXEC
#include <csignal>    // Required for: sigaction, SIGALRM
#include <cstdio>     // Required for: tmpfile
#include <cstdlib>    // Required for: mkstemp
#include <fcntl.h>    // Required for: open
#include <string>     // Required for: what the child wrote
#include <sys/stat.h> // Required for: chmod
#include <unistd.h>   // Required for: write, close, access, unlink, ualarm

namespace {

std::string contents(FILE* file) {
    std::string text;
    rewind(file);
    for (int c = fgetc(file); c != EOF; c = fgetc(file)) {
        text += char(c);
    }
    return text;
}

TEST(ChildProcess, WritesThroughThePipeToItsInputAndHasOnlyTheDescriptorsItIsGiven) {
    FILE* out = tmpfile();
    ASSERT_NE(out, nullptr);
    // A descriptor of this process, open across exec: the child must not see it.
    const int stray = open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 3);
    ChildStart how;
    how.argv = {"sh", "-c",
                "cat; ls /proc/self/fd | grep -qx " + std::to_string(stray) + " && echo leaked; exit 3"};
    how.inputPipe = true;
    how.descriptors = {{1, fileno(out)}};
    ChildProcess child;
    int input = -1;
    ASSERT_EQ(child.start(how, &input), 0);
    ASSERT_GE(input, 0);
    ASSERT_EQ(write(input, "frame\n", 6), 6);
    close(input);
    const ChildEnd end = child.wait();
    EXPECT_EQ(end.waitError, 0);
    EXPECT_EQ(end.exitStatus, 3);
    EXPECT_EQ(contents(out), "frame\n");
    EXPECT_FALSE(child.running());
    close(stray);
    fclose(out);
}

TEST(ChildProcess, AStartThatFailsGivesItsReasonAndNoShellRunsAFileThatIsNoProgram) {
    char script[] = "/tmp/quarnel-child-XXXXXX";
    const int fd = mkstemp(script);
    ASSERT_GE(fd, 0);
    // Executable, but no program and no #! line: a shell would run it and create the file.
    const std::string made = std::string(script) + ".made";
    const std::string text = "touch " + made + "\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    chmod(script, 0700);
    struct Case {
        std::string program;
        int error;
    };
    for (const Case& c : {Case{"quarnel-no-such-program", ENOENT}, Case{script, ENOEXEC}}) {
        SCOPED_TRACE(c.program);
        ChildStart how;
        how.argv = {c.program};
        ChildProcess child;
        EXPECT_EQ(child.start(how), c.error);
        EXPECT_FALSE(child.running());
    }
    EXPECT_NE(access(made.c_str(), F_OK), 0);
    unlink(script);
}

void onAlarm(int) {}

TEST(ChildProcess, ASignalDoesNotCutAWaitShort) {
    // A handler installed without SA_RESTART, as the program's stop signals are.
    struct sigaction action = {}, before = {};
    action.sa_handler = onAlarm;
    sigaction(SIGALRM, &action, &before);
    for (bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "with a time limit" : "without");
        ChildStart how;
        how.argv = {"sleep", "0.3"};
        ChildProcess child;
        ASSERT_EQ(child.start(how), 0);
        ualarm(100000, 0);
        ChildEnd end;
        if (limited) {
            ASSERT_TRUE(child.waitFor(5000, end));
        } else {
            end = child.wait();
        }
        EXPECT_EQ(end.waitError, 0);
        EXPECT_EQ(end.exitStatus, 0);
    }
    sigaction(SIGALRM, &before, nullptr);
}

TEST(ChildProcess, PastItsTimeAChildIsStoppedWithSigtermOrSigkillWhenItRefusesAndReaped) {
    struct Case {
        const char* script;
        int signal;
    };
    for (const Case& c : {Case{"exec sleep 10", SIGTERM}, Case{"trap '' TERM; exec sleep 10", SIGKILL}}) {
        SCOPED_TRACE(c.script);
        ChildStart how;
        how.argv = {"sh", "-c", c.script};
        ChildProcess child;
        ASSERT_EQ(child.start(how), 0);
        ChildEnd end;
        EXPECT_FALSE(child.waitFor(100, end));
        EXPECT_TRUE(child.running());
        end = child.stop(200);
        EXPECT_EQ(end.endSignal, c.signal);
        EXPECT_EQ(end.exitStatus, -1);
        EXPECT_FALSE(child.running());
    }
}

} // namespace
