// The progress of a render: a line redrawn in place on a terminal, a plain line about every tenth
// elsewhere, nothing when quiet, and the closing line.
#include "render/pool.h"
#include "render/progress.h"

#include <gtest/gtest.h>

#include <chrono> // Required for: milliseconds
#include <cstdio> // Required for: tmpfile, sscanf
#include <thread> // Required for: sleep_for

namespace {

std::string written(FILE* file) {
    std::string text;
    rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
    }
    fclose(file);
    return text;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        n++;
    }
    return n;
}

TEST(RenderProgress, NotATerminalGetsAPlainLineEveryTenthAndTheClosingLine) {
    FILE* file = tmpfile();
    Progress progress(250, false, false, file);
    for (long done = 1; done <= 250; done++) {
        progress.update(done);
    }
    progress.finish(250, "./render_8");
    std::string text = written(file);
    EXPECT_EQ(count(text, "\n"), 11u) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.rfind("quarnel-render: 10%, 25 of 250 frames, ", 0), 0u) << text;
    EXPECT_NE(text.find("quarnel-render: 50%, 125 of 250 frames, "), std::string::npos) << text;
    EXPECT_NE(text.find(" frames a second, "), std::string::npos) << text;
    EXPECT_NE(text.find(" left\n"), std::string::npos) << text;
    EXPECT_NE(text.find("quarnel-render: 100%, 250 of 250 frames"), std::string::npos) << text;
    EXPECT_NE(text.find("quarnel-render: rendered 250 frames into ./render_8 in "), std::string::npos)
        << text;
}

TEST(RenderProgress, ATerminalGetsOneLineRedrawnInPlace) {
    FILE* file = tmpfile();
    Progress progress(3, false, true, file);
    for (long done = 1; done <= 3; done++) {
        progress.update(done);
    }
    progress.finish(3, "out");
    std::string text = written(file);
    // The first and the last state are drawn (the ones between may fall within the redraw pause);
    // every drawing goes back to the start of the line and clears it; the closing line clears it too.
    EXPECT_EQ(text.rfind("\r\033[Kquarnel-render: 33%, 1 of 3 frames", 0), 0u) << text;
    EXPECT_NE(text.find("\r\033[Kquarnel-render: 100%, 3 of 3 frames, "), std::string::npos) << text;
    EXPECT_EQ(count(text, "\n"), 1u) << text;
    EXPECT_NE(text.find("\r\033[Kquarnel-render: rendered 3 frames into out in "), std::string::npos) << text;
}

// The closing line's rate is the last progress line's: both over the time the frames took, the
// time the output takes after the last frame said apart.
TEST(RenderProgress, TheClosingLineGivesTheRateOfTheLastProgressLine) {
    FILE* file = tmpfile();
    Progress progress(2, false, false, file);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    progress.update(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    progress.update(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    progress.finish(2, "v.mp4");
    std::string text = written(file);
    double lastRate = 0, seconds = 0, closingRate = 0, later = 0;
    const size_t last = text.find("quarnel-render: 100%");
    ASSERT_NE(last, std::string::npos) << text;
    ASSERT_EQ(
        sscanf(text.c_str() + last, "quarnel-render: 100%%, 2 of 2 frames, %lf frames a second", &lastRate),
        1)
        << text;
    const size_t closing = text.find("quarnel-render: rendered");
    ASSERT_EQ(
        sscanf(text.c_str() + closing,
               "quarnel-render: rendered 2 frames into v.mp4 in %lf s (%lf frames a second), finished %lf s "
               "later",
               &seconds, &closingRate, &later),
        3)
        << text;
    EXPECT_EQ(closingRate, lastRate) << text;
    EXPECT_NEAR(seconds, 0.2, 0.1) << text;
    EXPECT_NEAR(later, 0.3, 0.1) << text;
}

TEST(RenderProgress, QuietPrintsNothing) {
    FILE* file = tmpfile();
    Progress progress(10, true, true, file);
    for (long done = 1; done <= 10; done++) {
        progress.update(done);
    }
    progress.finish(10, "out");
    EXPECT_EQ(written(file), "");
}

TEST(RenderProgress, ClockTimesAndFrameRanges) {
    EXPECT_EQ(clockTime(0), "0:00");
    EXPECT_EQ(clockTime(65.4), "1:05");
    EXPECT_EQ(clockTime(3723), "1:02:03");
    EXPECT_EQ(frameRanges({}), "");
    EXPECT_EQ(frameRanges({7}), "7");
    EXPECT_EQ(frameRanges({3, 4, 5, 9, 11, 12}), "3-5, 9, 11-12");
}

} // namespace
