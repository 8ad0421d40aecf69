// script/run on a machine without a display: it starts a private virtual X server, plays the
// sequence on it and takes the server down again after the run.
#include <gtest/gtest.h>

#include "tests/realx/harness.h"

namespace {

const std::string sourceDir = QUARNEL_SOURCE_DIR;

TEST(RunScript, WithoutADisplayPlaysOnAPrivateServer) {
    ChildProgram run;
    ASSERT_TRUE(run.start({sourceDir + "/script/run", "13", "0", "0"}, "", sourceDir));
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
    EXPECT_EQ(out.rfind("usage: script/run SEQUENCE SLEEP FIRST_PICTURE\n", 0), 0u) << out;
}

} // namespace
