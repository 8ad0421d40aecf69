// QUARNEL_DRAW at the program's start: a value it does not know is one line and exit status 2,
// before any window is opened.
#include "tests/support/child_program.h"

#include <gtest/gtest.h>

#include <cstdlib> // Required for: setenv, unsetenv

TEST(DrawPathChoice, UnknownValueIsOneLineAndStatus2) {
    for (const char* value : {"fast", "", "CACHED", "cached-layer"}) {
        SCOPED_TRACE(value);
        setenv("QUARNEL_DRAW", value, 1);
        int status = -1;
        // No display: a known value would get as far as opening the window and fail there.
        std::string output = runProgram({QUARNEL_PROGRAM, "5", "0", "0"}, "", QUARNEL_SOURCE_DIR, status);
        unsetenv("QUARNEL_DRAW");
        EXPECT_EQ(status, 2);
        const std::string expected = std::string("QUARNEL_DRAW is \"") + value +
                                     "\"; it can be \"cached\", \"cached-nolayer\" or \"immediate\".";
        std::vector<std::string> printed = lines(output);
        ASSERT_FALSE(printed.empty());
        // The arguments are echoed first, as always; the choice's line ends the output.
        EXPECT_EQ(printed.back(), expected);
        EXPECT_EQ(output.find("Could not open"), std::string::npos) << output;
    }
}
