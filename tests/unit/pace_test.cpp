// The live pace: which QUARNEL_FPS values are taken, and the frames' start times against a clock
// of the test's own: 1/N s apart, the SLEEP on top, a late frame followed at once and no burst.
#include "frame/pace.h"

#include <gtest/gtest.h>

#include <vector> // Required for: the frames' work and start times

namespace {

TEST(Pace, TheSettingIsAWholeNumberFrom1To1000OrUnsetOrEmpty) {
    struct Case {
        const char* text;
        PaceSetting setting;
        int framesPerSecond;
    };
    const Case cases[] = {
        {nullptr, PaceSetting::unset, 0},   {"", PaceSetting::unset, 0},
        {"1", PaceSetting::paced, 1},       {"30", PaceSetting::paced, 30},
        {"1000", PaceSetting::paced, 1000}, {"0030", PaceSetting::paced, 30},
        {"0", PaceSetting::wrong, 0},       {"1001", PaceSetting::wrong, 0},
        {"abc", PaceSetting::wrong, 0},     {"30x", PaceSetting::wrong, 0},
        {" 30", PaceSetting::wrong, 0},     {"+30", PaceSetting::wrong, 0},
        {"-30", PaceSetting::wrong, 0},     {"3.5", PaceSetting::wrong, 0},
        {"00030", PaceSetting::wrong, 0},   {"99999999999999999999", PaceSetting::wrong, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(not set)");
        int framesPerSecond = 0;
        EXPECT_EQ(readPaceSetting(c.text, framesPerSecond), c.setting);
        EXPECT_EQ(framesPerSecond, c.framesPerSecond);
    }
}

constexpr long long millisecond = 1000000;

// The start times of frames that each take `work` (nanoseconds, their own sleep apart) and sleep
// `sleepMicroseconds` inside (none when not positive), paced at `framesPerSecond`, on a clock that starts at
// 5 s.
std::vector<long long> starts(int framesPerSecond, const std::vector<long long>& work,
                              int sleepMicroseconds) {
    FramePace pace(framesPerSecond);
    std::vector<long long> result;
    long long now = 5000 * millisecond;
    for (long long frameWork : work) {
        const long long start = pace.nextStart(now, sleepMicroseconds);
        EXPECT_GE(start, now) << "a frame never starts before it is asked for";
        result.push_back(start - 5000 * millisecond);
        now = start + frameWork + (sleepMicroseconds > 0 ? sleepMicroseconds * 1000LL : 0);
    }
    return result;
}

TEST(Pace, FramesStartOneNthOfASecondApartAndALateFrameIsFollowedAtOnceWithoutABurst) {
    const long long period = 1000 * millisecond / 30;
    // Fast frames: 1/30 s apart, the first at once.
    EXPECT_EQ(starts(30, {10 * millisecond, 10 * millisecond, 10 * millisecond}, 0),
              (std::vector<long long>{0, period, 2 * period}));
    // A frame of 100 ms: the next starts when it ends, and the one after 1/30 s later, not sooner.
    EXPECT_EQ(starts(30, {100 * millisecond, 5 * millisecond, 5 * millisecond}, 0),
              (std::vector<long long>{0, 100 * millisecond, 100 * millisecond + period}));
    // A frame of exactly its time is followed at once, on time.
    EXPECT_EQ(starts(30, {period, period}, 0), (std::vector<long long>{0, period}));
    // 1000 a second: a millisecond apart.
    EXPECT_EQ(starts(1000, {100000, 100000, 100000}, 0),
              (std::vector<long long>{0, millisecond, 2 * millisecond}));
}

TEST(Pace, TheSleepArgumentComesOnTopOfThePace) {
    const long long period = 1000 * millisecond / 30;
    // SLEEP 5000 microseconds: fast frames 1/30 s and 5 ms apart.
    EXPECT_EQ(starts(30, {10 * millisecond, 10 * millisecond, 10 * millisecond}, 5000),
              (std::vector<long long>{0, period + 5 * millisecond, 2 * period + 10 * millisecond}));
    // A slow frame with its sleep: the next one starts when both are over.
    EXPECT_EQ(starts(30, {50 * millisecond, 10 * millisecond}, 5000),
              (std::vector<long long>{0, 55 * millisecond}));
    // A negative SLEEP sleeps not at all in the frame, and adds nothing here either.
    EXPECT_EQ(starts(30, {10 * millisecond, 10 * millisecond}, -7), (std::vector<long long>{0, period}));
}

} // namespace
