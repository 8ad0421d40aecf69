// The kept layer's plan without a GL context: which shapes of a frame stand still, and how each
// frame starts, over runs of frames written as letters (a shape each, upper case: a heavy one).
#include "draw/cached/kept_layer.h"

#include <gtest/gtest.h>

#include <string> // Required for: the frames
#include <vector> // Required for: the runs

namespace {

// 'a' to 'z': light shapes; 'A' to 'Z': heavy ones, each alone worth a copy. A digit after a
// letter gives the shape that colour instead of white.
struct Frames {
    KeptLayerPlan plan;
    LayerView view{glIdentityMatrix(), {0, 0, 1920, 1080}};
    bool canKeep = true;

    // One frame: returns the shapes that stood still (their letters), and how the frame started
    // ('w' whole, 'k' from the kept copy, 'm' making it).
    std::string draw(const std::string& shapes, char& start) {
        std::string still;
        for (size_t i = 0; i < shapes.size(); i++) {
            const char name = shapes[i];
            ColorRGBA color = lightWhite1;
            if (i + 1 < shapes.size() && shapes[i + 1] >= '0' && shapes[i + 1] <= '9') {
                color.r = float(shapes[++i] - '0') / 10;
            }
            const bool heavy = name >= 'A' && name <= 'Z';
            const float x = float(heavy ? name - 'A' : name - 'a');
            const ShapeKey key = ShapeKey::ofCylinder({x, heavy ? 1.0f : 0.0f, 0, x, 2, 0, 0.1f, 0.1f, 8, 1},
                                                      glIdentityMatrix());
            if (plan.stands({key, color, 1u << 1}, heavy ? layerWorthIndices : 30)) {
                still += name;
            }
        }
        const LayerStart how = plan.start(view, canKeep);
        start = how == LayerStart::whole ? 'w' : how == LayerStart::fromLayer ? 'k' : 'm';
        plan.made(true);
        plan.endFrame();
        return still;
    }
};

struct Frame {
    const char* shapes;
    const char* still;
    char start;
};

void expectFrames(Frames& frames, const std::vector<Frame>& expected) {
    for (const Frame& frame : expected) {
        SCOPED_TRACE(frame.shapes);
        char start = '?';
        EXPECT_EQ(frames.draw(frame.shapes, start), frame.still);
        EXPECT_EQ(start, frame.start);
    }
}

// "AB" four times: nothing before, nothing still before, the copy made, then from it.
void standStill(Frames& frames) {
    expectFrames(frames, {{"AB", "", 'w'}, {"AB", "AB", 'w'}, {"AB", "AB", 'm'}, {"AB", "AB", 'k'}});
}

} // namespace

TEST(KeptLayerPlan, StillStretchesStartFromTheCopyAndChangesMakeItAnew) {
    Frames frames;
    expectFrames(frames, {
                             {"ABx", "", 'w'},    // nothing before it
                             {"ABy", "AB", 'w'},  // A and B stand still, but did not the frame before
                             {"ABz", "AB", 'm'},  // the same still part twice: the copy is made
                             {"xABw", "AB", 'k'}, // moved shapes anywhere in the calls
                             {"AB", "AB", 'k'},   //
                             {"ACB", "AB", 'k'},  // C is new: it moved
                             {"ACB", "ACB", 'w'}, // C stands still now: the still part changed
                             {"ACB", "ACB", 'm'}, //
                             {"ACB", "ACB", 'k'}, //
                             {"BCA", "BCA", 'w'}, // the same shapes in another order
                             {"BCA", "BCA", 'm'}, //
                             {"BC", "BC", 'w'},   // A went: the copy held it
                             {"BC", "BC", 'm'},   //
                             {"bc", "", 'w'},     // light shapes only: a copy is not worth it
                             {"bc", "bc", 'w'},   //
                             {"bc", "bc", 'w'},   //
                         });
}

TEST(KeptLayerPlan, ALightColourChangeIsNotStill) {
    Frames frames;
    standStill(frames);
    // A paint step: B in another colour moved, though its call is the same.
    expectFrames(frames, {
                             {"AB5", "A", 'w'},
                             {"AB5", "AB", 'w'},
                             {"AB5", "AB", 'm'},
                             {"AB5", "AB", 'k'},
                         });
}

TEST(KeptLayerPlan, AnotherViewOrNoCopyMakesTheFramesWhole) {
    Frames frames;
    standStill(frames);
    // A resize: the copy was made under another viewport.
    frames.view.viewport[2] = 1600;
    expectFrames(frames, {{"AB", "AB", 'm'}, {"AB", "AB", 'k'}});
    // Another projection.
    frames.view.projection.m[0] = 2;
    expectFrames(frames, {{"AB", "AB", 'm'}, {"AB", "AB", 'k'}});
    // The copy is gone (a new context): made anew.
    frames.plan.dropLayer();
    expectFrames(frames, {{"AB", "AB", 'm'}, {"AB", "AB", 'k'}});
    // No memory for a copy: every frame whole, still shapes found as before.
    frames.canKeep = false;
    expectFrames(frames, {{"AB", "AB", 'w'}, {"AB", "AB", 'w'}});
    // Forgotten: nothing to stand still against.
    frames.canKeep = true;
    frames.plan.forget();
    expectFrames(frames, {{"AB", "", 'w'}, {"AB", "AB", 'w'}, {"AB", "AB", 'm'}});
}

TEST(KeptLayerPlan, AFrameIsGatheredOnlyAfterAFrameWithAStillPartWorthACopy) {
    Frames frames;
    char start = '?';
    // Per frame: its shapes, and whether the frame after it is gathered.
    const struct {
        const char* shapes;
        bool gathersNext;
    } cases[] = {
        {"AB", false}, // nothing stood still
        {"AB", true},  // A and B did
        {"ab", false}, // light ones only
        {"ab", false}, // standing still, not worth a copy
        {"aB", false}, // B is new
        {"aB", true},
    };
    EXPECT_FALSE(frames.plan.gathers());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shapes);
        frames.draw(c.shapes, start);
        EXPECT_EQ(frames.plan.gathers(), c.gathersNext);
    }
    frames.plan.forget();
    EXPECT_FALSE(frames.plan.gathers());
}
