// The program's command line, run without a display: the usage text and its status, the
// argument echo, the picture folder, and the failure status of a start-up that cannot open X.
#include "tests/support/child_program.h"

#include <gtest/gtest.h>

#include <filesystem> // Required for: the picture folders

namespace {

// QUARNEL_PROGRAM has to expand to something a string can be built from; it becomes the first
// element of the argument vector that starts the child program.
const std::string program = QUARNEL_PROGRAM;

// Compared character by character with the program's output, so a change of wording, spacing or
// line breaks there has to be repeated here.
const std::string usageText =
    "The command had no or too few arguments.\n"
    "Example of usage: Quarnel 21 10 0\n"
    "First integer dials the animation sequence (1-29)\n"
    "Second integer sets slow down factor of animation in milliseconds(0-10000)\n"
    "If third integer is greater than 0, pictures are stored in folder PicSequence, "
    "starting with picture number given.\n"
    "\n"
    "When animation is running:\n"
    "Space: Stop/Start\n"
    "+: Zoom in\n"
    "-: Zoom out\n"
    "u: move up\n"
    "d: move down\n"
    "cursor: rotate\n"
    "up/down key: rotate\n"
    "F2: take snapshot\n"
    "F1: change between window mode and fullscreen\n"
    "\n";

// What one run printed, and the exit status that runProgram stores through its reference argument.
struct ProgramRun {
    std::string out;
    int status;
};

// Runs the program in a fresh folder with no display; `folders` receives what it left there.
ProgramRun runInTempDir(const std::vector<std::string>& arguments,
                        std::vector<std::string>* folders = nullptr) {
    std::string dir = makeTempDir("args");
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramRun run;
    run.out = runProgram(argv, "", dir, run.status, 20);
    if (folders != nullptr) {
        // The listing has to come before removeTree, which deletes the folder. It takes the top
        // level alone, and directory_iterator promises no order, so expected lists with more than
        // one name would need sorting first.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            folders->push_back(entry.path().filename().string());
        }
    }
    removeTree(dir);
    return run;
}

// Two kinds of refusal share the status 1 and the usage text. With fewer than three arguments
// nothing is echoed. With three, the arguments are echoed first, and the usage text follows
// because the first one is 0, negative or not a number.
TEST(CommandLine, WrongArgumentsPrintTheUsageTextAndExitWithOne) {
    struct Case {
        std::vector<std::string> arguments;
        std::string echo; // what is printed before the usage text
    };
    const Case cases[] = {
        {{}, ""},
        {{"5"}, ""},
        {{"5", "0"}, ""},
        {{"0", "0", "0"}, "argv[1] = 0\nargv[2] = 0\nargv[3] = 0\n"},
        {{"-3", "0", "0"}, "argv[1] = -3\nargv[2] = 0\nargv[3] = 0\n"},
        {{"abc", "7", "1"}, "argv[1] = abc\nargv[2] = 7\nargv[3] = 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<std::string> folders;
        ProgramRun run = runInTempDir(c.arguments, &folders);
        EXPECT_EQ(run.status, 1);
        // Fatal on purpose: substr below throws when the output is shorter than the echo and usage
        // text together.
        ASSERT_EQ(run.out.compare(0, c.echo.size() + usageText.size(), c.echo + usageText), 0) << run.out;
        // One more line, the web address, and nothing after it.
        std::string rest = run.out.substr(c.echo.size() + usageText.size());
        EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1) << rest;
        // A refused command line leaves nothing behind in its folder.
        EXPECT_TRUE(folders.empty());
    }
}

// The first argument is read as a leading integer: "07" gives 7, " +12" gives 12 and "9x" gives 9.
// The picture folder is named after that number and not after the text, so "07" leaves
// picsequence_7. The third arguments 1, 5 and -4 leave a folder, 0 leaves none.
TEST(CommandLine, ArgumentsAreEchoedParsedAndTheFolderIsPreparedBeforeTheWindow) {
    struct Case {
        std::vector<std::string> arguments;
        std::string animationLine;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {{"5", "0", "0"}, "animation set to 5\n", {}},
        {{"3", "10", "1"}, "animation set to 3\n", {"picsequence_3"}},
        {{"07", "0", "5"}, "animation set to 7\n", {"picsequence_7"}},
        {{" +12", "0", "-4"}, "animation set to 12\n", {"picsequence_12"}},
        {{"9x", "-20", "0", "extra"}, "animation set to 9\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<std::string> folders;
        ProgramRun run = runInTempDir(c.arguments, &folders);
        std::string echo;
        for (size_t i = 0; i < c.arguments.size(); i++) {
            // The echo repeats the raw text, including a fourth argument such as "extra", so it is
            // built from the arguments and not from the parsed numbers.
            echo += "argv[" + std::to_string(i + 1) + "] = " + c.arguments[i] + "\n";
        }
        // rfind with position 0 asks whether the output starts with this text. Whatever the
        // program prints later, such as the display error, is left to the next test.
        EXPECT_EQ(run.out.rfind(echo + c.animationLine, 0), 0u) << run.out;
        EXPECT_EQ(folders, c.folders);
    }
}

// Status 2 separates a start-up failure from the status 1 of a refused command line. The whole
// output is compared, so an additional line would fail the test.
TEST(CommandLine, NoDisplayIsOneLineAndAFailureStatus) {
    ProgramRun run = runInTempDir({"13", "0", "0"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "argv[1] = 13\nargv[2] = 0\nargv[3] = 0\nanimation set to 13\n"
                       "Could not open an X display: DISPLAY is not set.\n");
}

} // namespace
