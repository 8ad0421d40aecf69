// script/run on a machine without a display: it starts a private virtual X server, plays the
// sequence on it and takes the server down again after the run; from any folder, with the sequence
// alone.
#include <gtest/gtest.h>

#include "tests/realx/harness.h"

namespace {

const std::string sourceDir = QUARNEL_SOURCE_DIR;

TEST(RunScript, WithoutADisplayPlaysOnAPrivateServer) {
    const std::string elsewhere = makeTempDir("run-script");
    ChildProgram run;
    ASSERT_TRUE(run.start({sourceDir + "/script/run", "13"}, "", elsewhere));
    const std::string announcement = "No X display set: playing on a private virtual X server, display :";
    ASSERT_TRUE(run.waitForOutput(announcement, 300)) << run.output();
    ASSERT_TRUE(run.waitForOutput("Fonts OK.", 30)) << run.output();
    size_t at = run.output().find(announcement) + announcement.size();
    XServer server;
    server.number = std::stoi(run.output().substr(at));
    Display* display = openDisplay(server);
    ASSERT_NE(display, nullptr);
    Window window = findProgramWindow(display, 10);
    ASSERT_NE(window, 0u);
    sendDeleteWindow(display, window);
    XCloseDisplay(display);
    ASSERT_TRUE(run.wait(30)) << run.output();
    EXPECT_EQ(run.exitStatus(), 0) << run.output();
    EXPECT_NE(run.output().find("Exiting sanely...\n"), std::string::npos);
    // The set-up and the build are a line each, and the build is the program alone.
    EXPECT_NE(run.output().find("\nBuild: quarnel in build/\n"), std::string::npos) << run.output();
    EXPECT_NE(run.output().find("argv[2] = 0\nargv[3] = 0\n"), std::string::npos) << run.output();
    removeTree(elsewhere);
    // The private server went down with the run.
    usleep(500000);
    Display* gone = openDisplay(server);
    EXPECT_EQ(gone, nullptr);
    if (gone != nullptr) {
        XCloseDisplay(gone);
    }
}

TEST(RunScript, WithoutArgumentsExplainsItself) {
    int status = -1;
    std::string out = runProgram({sourceDir + "/script/run"}, "", sourceDir, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.rfind("usage: script/run SEQUENCE [SLEEP [FIRST_PICTURE]]\n", 0), 0u) << out;
}

} // namespace
