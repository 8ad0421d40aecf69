// The state keeper: while drawing it passes every call on unchanged; after frames run with
// drawing off it replays the state those frames leave for the next one.
#include "draw/record_backend.h"
#include "frame/frame.h"
#include "render/state_keeper.h"
#include "scene/scene.h"
#include "sequences/runner.h"

#include <gtest/gtest.h>

namespace {

std::vector<DrawCall::Kind> kinds(const std::vector<DrawCall>& calls) {
    std::vector<DrawCall::Kind> result;
    for (const DrawCall& call : calls) {
        result.push_back(call.kind);
    }
    return result;
}

// Frames 1 to `frames` of `sequence` with every call recorded, straight or through a keeper.
std::vector<DrawCall> recordFrames(int sequence, int frames, bool throughKeeper) {
    RecordBackend recorder;
    StateKeeper keeper;
    if (throughKeeper) {
        keeper.drawTo(&recorder);
        setDrawBackend(&keeper);
    } else {
        setDrawBackend(&recorder);
    }
    startSequence(sequence, renderStart());
    for (int frame = 0; frame < frames; frame++) {
        drawGLScene();
    }
    setDrawBackend(nullptr);
    return recorder.calls;
}

TEST(StateKeeper, WhileDrawingEveryCallPassesUnchanged) {
    for (int sequence : {5, 12}) {
        SCOPED_TRACE("sequence " + std::to_string(sequence));
        std::vector<DrawCall> straight = recordFrames(sequence, 3, false);
        std::vector<DrawCall> kept = recordFrames(sequence, 3, true);
        // The keeper's own first replay is the only difference: the fixed state's lights.
        ASSERT_EQ(kept.size(), straight.size() + 4);
        EXPECT_EQ(kinds(kept).front(), DrawCall::DisableLight);
        kept.erase(kept.begin(), kept.begin() + 4);
        ASSERT_EQ(kinds(kept), kinds(straight));
        for (size_t i = 0; i < kept.size(); i++) {
            EXPECT_EQ(kept[i].value, straight[i].value) << i;
            EXPECT_EQ(kept[i].count, straight[i].count) << i;
        }
    }
}

TEST(StateKeeper, AfterFramesWithoutDrawingItReplaysTheLightsTheColourAndTheFrameEnd) {
    // Sequence 12 ends every frame with lights 0 to 2 off and light 1 green.
    StateKeeper keeper;
    setDrawBackend(&keeper);
    startSequence(12, renderStart());
    for (int frame = 0; frame < 10; frame++) {
        drawGLScene();
    }
    RecordBackend recorder;
    keeper.drawTo(&recorder);
    setDrawBackend(nullptr);
    ASSERT_EQ(
        kinds(recorder.calls),
        (std::vector<DrawCall::Kind>{DrawCall::DisableLight, DrawCall::DisableLight, DrawCall::DisableLight,
                                     DrawCall::DisableLight, DrawCall::LightColor, DrawCall::EndFrame}));
    for (int light = 0; light < 4; light++) {
        EXPECT_EQ(recorder.calls[size_t(light)].count[0], light);
    }
    EXPECT_EQ(recorder.calls[4].value[1], 1.0); // green
    EXPECT_EQ(recorder.calls[4].value[0], 0.0);

    // Straight after a new context nothing has changed the fixed state but light 1 on.
    StateKeeper fresh;
    RecordBackend second;
    fresh.drawTo(&second);
    EXPECT_EQ(kinds(second.calls),
              (std::vector<DrawCall::Kind>{DrawCall::DisableLight, DrawCall::EnableLight,
                                           DrawCall::DisableLight, DrawCall::DisableLight}));
}

} // namespace
