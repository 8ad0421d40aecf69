// The headless simulator's command line and its report lines.
#include "tests/support/child_program.h"

#include <gtest/gtest.h>

#include <filesystem> // Required for: the picture folder that must not appear

namespace {

const std::string simulator = QUARNEL_SIM;

// A wrong argument is one line naming it, with where the usage is, and status 1; so is a sequence
// without a script.
TEST(Simulator, WrongArgumentsAreOneLineAndStatusOne) {
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{}, "the sequence is missing"},
        {{"0"}, "sequence 0 has no script: 1 to 12"},
        {{"13"}, "sequence 13 has no script: 1 to 12"},
        {{"-1"}, "\"-1\" is no sequence: 1 to 12"},
        {{"abc"}, "\"abc\" is no sequence: 1 to 12"},
        {{"5", "--frames"}, "--frames needs a value"},
        {{"5", "--frames", "x"}, "--frames \"x\": a frame count is a whole number from 0 on"},
        {{"5", "--state-at", "-1"}, "--state-at \"-1\": a frame count is a whole number from 0 on"},
        {{"8", "--fps", "0"}, "--fps \"0\": the frame rate is a whole number from 1 to 240"},
        {{"5", "--speed", "2"}, "unknown option \"--speed\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<std::string> argv = {simulator};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        int status = -1;
        std::string out = runProgram(argv, "", "", status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out, "quarnel-sim: " + c.line + " (quarnel-sim --help for the usage)\n");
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
        EXPECT_EQ(out,
                  "Usage: quarnel-sim SEQUENCE [--frames N] [--state-at F]... [--timeline]\n"
                  "                   [--keys LIST [--keys-at F]]\n"
                  "       quarnel-sim SEQUENCE [--frames N] --captions|--chapters [--fps N] [--lang LANG]\n");
    }
}

TEST(Simulator, RunsTheFramesAskedForAndReportsTheStateWhereAsked) {
    const std::string folder = makeTempDir("sim");
    int status = -1;
    std::string out = runProgram(
        {simulator, "8", "--frames", "100", "--state-at", "0", "--state-at", "100", "--state-at", "500"}, "",
        folder, status);
    EXPECT_EQ(status, 0);
    std::vector<std::string> got = lines(out);
    ASSERT_EQ(got.size(), 4u) << out;
    EXPECT_EQ(got[0].rfind("state {\"frame\":0,\"animationStep\":1,\"animationFrames\":0,", 0), 0u) << got[0];
    EXPECT_EQ(got[1], "animationStep set to 2");
    EXPECT_EQ(got[2].rfind("state {\"frame\":100,\"animationStep\":2,\"animationFrames\":69,", 0), 0u)
        << got[2];
    EXPECT_EQ(got[3], "frames=100 done=0");
    // Every value under its own name; floats at full single precision.
    for (const char* name : {"\"MotorRotSpeed\":0.100000001", "\"enableMagnet\":[0,0,0,0,0,0,0,0,0,0]",
                             "\"MagnetZ\":[0,0,0,0,0,0,0,0,0,0]", "\"contactFrames\":0", "\"rotZ\":0"}) {
        EXPECT_NE(got[2].find(name), std::string::npos) << name;
    }
    EXPECT_EQ(got[2].back(), '}');
    // It never captures a picture.
    EXPECT_FALSE(std::filesystem::exists(folder + "/picsequence_8"));
    removeTree(folder);
}

} // namespace
