// Where captions sit: each sequence's place from its set-up, recorded in the step timeline,
// carried by the cues and written as a WebVTT cue setting.
#include "frame/captions.h"
#include "scene/scene.h"
#include "sequences/runner.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptionPlace, TheCoilAndBatterySequencesPutTheirCaptionsAtTheTop) {
    for (int sequence = 1; sequence <= 13; sequence++) {
        SCOPED_TRACE(sequence);
        const bool top = sequence == 1 || sequence == 2 || sequence == 3 || sequence == 8;
        long frames = 0;
        const std::vector<TimelineStep> timeline = sequenceTimeline(sequence, 40, &frames);
        for (const TimelineStep& step : timeline) {
            EXPECT_EQ(step.captionsAtTop, top) << "step " << step.step;
        }
        // A sequence begun after one placed at the top starts from the bottom again.
        startSequence(sequence, simulatorStart());
        EXPECT_EQ(scene.captionsAtTop != 0, top);
    }
}

TEST(CaptionPlace, CuesTakeTheirStepsPlaceAndWebvttWritesItAsLineZero) {
    Words words;
    words.sequences[4].steps[1] = {"One", "The first step."};
    words.sequences[4].steps[2] = {"Two", "The second step."};
    words.program["chapter"] = "Step {step}: {title}";
    const std::vector<TimelineStep> timeline = {{1, 1, 60, false}, {2, 61, 120, true}};
    const std::vector<CaptionCue> cues = captionCues(timeline, words, 4, 30);
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_FALSE(cues[0].atTop);
    EXPECT_TRUE(cues[1].atTop);
    EXPECT_EQ(webvttOfCues(cues, 1, 30), "WEBVTT\n\n"
                                         "00:00:00.000 --> 00:00:02.000\nThe first step.\n\n"
                                         "00:00:02.000 --> 00:00:04.000 line:0\nThe second step.\n\n");
    // Chapters are no text on the picture: no place.
    EXPECT_EQ(webvttOfChapters(stepChapters(timeline, words, 4, 1, 120), 1, 30),
              "WEBVTT\n\n00:00:00.000 --> 00:00:02.000\nStep 1: One\n\n"
              "00:00:02.000 --> 00:00:04.000\nStep 2: Two\n\n");
}

} // namespace
