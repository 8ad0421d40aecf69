// The headless simulator's command line and its report lines.
#include "tests/support/child_program.h"

#include <gtest/gtest.h>

#include <filesystem> // Required for: the picture folder that must not appear

namespace {

const std::string simulator = QUARNEL_SIM;

TEST(Simulator, WrongArgumentsPrintAUsageLineAndExitWithOne) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"0"},
        {"-1"},
        {"abc"},
        {"5", "--frames"},
        {"5", "--frames", "x"},
        {"5", "--state-at", "-1"},
        {"5", "--speed", "2"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        std::vector<std::string> argv = {simulator};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        int status = -1;
        std::string out = runProgram(argv, "", "", status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out, "Usage: quarnel-sim SEQUENCE [--frames N] [--state-at F]... [--timeline]\n"
                       "       quarnel-sim SEQUENCE [--frames N] --captions|--chapters [--fps N]\n");
    }
}

// Asked for, the usage is the same text on standard output, and the run ends with status 0.
TEST(Simulator, HelpPrintsTheUsageAndEndsWithStatusZero) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"}, {"8", "--help"}}) {
        std::vector<std::string> argv = {simulator};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        int status = -1;
        std::string out = runProgram(argv, "", "", status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, "Usage: quarnel-sim SEQUENCE [--frames N] [--state-at F]... [--timeline]\n"
                       "       quarnel-sim SEQUENCE [--frames N] --captions|--chapters [--fps N]\n");
    }
}

TEST(Simulator, RunsTheFramesAskedForAndReportsTheStateWhereAsked) {
    int status = -1;
    std::string out = runProgram(
        {simulator, "13", "--frames", "100", "--state-at", "0", "--state-at", "100", "--state-at", "500"}, "",
        "", status);
    EXPECT_EQ(status, 0);
    std::vector<std::string> got = lines(out);
    ASSERT_EQ(got.size(), 3u) << out;
    EXPECT_EQ(got[0].rfind("state {\"frame\":0,\"animationStep\":0,\"animationFrames\":0,", 0), 0u) << got[0];
    EXPECT_EQ(got[1].rfind("state {\"frame\":100,\"animationStep\":0,\"animationFrames\":100,", 0), 0u)
        << got[1];
    EXPECT_EQ(got[2], "frames=100 done=0");
    // Every value under its own name; floats at full single precision.
    for (const char* name : {"\"MotorRotSpeed\":0.100000001", "\"positron\":[]", "\"positron3\":[]",
                             "\"enableMagnet\":[0,0,0,0,0,0,0,0,0,0]", "\"MagnetZ\":[0,0,0,0,0,0,0,0,0,0]",
                             "\"contactFrames\":0", "\"rotZ\":0"}) {
        EXPECT_NE(got[1].find(name), std::string::npos) << name;
    }
    EXPECT_EQ(got[1].back(), '}');
}

// A sequence without a script never ends: without --frames it runs one frame, or to the last
// --state-at; past a million frames it is still silent and leaves no picture folder behind.
TEST(Simulator, ASequenceWithoutAScriptRunsSilentlyToItsFrameCount) {
    const std::string folder = makeTempDir("sim");
    struct Case {
        std::vector<std::string> arguments;
        std::string lastLine;
        size_t lineCount;
    };
    const Case cases[] = {
        {{"13"}, "frames=1 done=0", 1},
        {{"14", "--state-at", "40"}, "frames=40 done=0", 2},
        {{"13", "--frames", "1000020"}, "frames=1000020 done=0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<std::string> argv = {simulator};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        int status = -1;
        std::vector<std::string> got = lines(runProgram(argv, "", folder, status, 60));
        EXPECT_EQ(status, 0);
        ASSERT_EQ(got.size(), c.lineCount);
        EXPECT_EQ(got.back(), c.lastLine);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/picsequence_13"));
    removeTree(folder);
}

} // namespace
