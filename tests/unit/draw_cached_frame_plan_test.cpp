// The frame plan without a GL context: a sequence's frames as the parts an executor is handed
// (streamed, then kept; still parts before moved ones; the kept layer made and put back), the light
// state each run is drawn in, the model-view matrix it keeps, and the shapes it leaves to the
// executor when it cannot place them.
#include "draw/cached/frame_plan.h"

#include "draw/backend.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "tests/support/sequence_run.h"
#include "tests/support/window_projection.h"

#include <gtest/gtest.h>

#include <cstring> // Required for: memcmp
#include <string>  // Required for: the layer's events
#include <vector>  // Required for: the runs drawn

namespace {

// An executor that draws nothing and notes what it is handed.
struct RecordingExecutor final : PlanExecutor {
    struct Drawn {
        PlanRun run;
        PlanLightState state;
    };
    std::vector<Drawn> drawn; // this frame's runs, in the order handed over
    std::string events;       // the layer's copies and the failures: 'i' into, 'f' from, 'K', 'L'
    size_t kept = 0;
    bool keepingRefused = false;
    GlMatrix projection = windowProjection();

    void drawPart(const PlanPart& part) override {
        for (size_t i = 0; i < part.runCount; i++) {
            drawn.push_back({part.runs[i], part.states[part.runs[i].state]});
            const Mesh& stream = *part.stream;
            if (part.runs[i].streamed) {
                EXPECT_LE(part.runs[i].firstIndex + part.runs[i].indexCount, stream.indices.size());
            } else {
                EXPECT_LE(part.runs[i].firstIndex + part.runs[i].indexCount, kept);
            }
        }
    }
    void applyLights(unsigned) override {}
    size_t keptIndices() const override { return kept; }
    bool reserveKept(size_t, size_t) override { return !keepingRefused; }
    KeptUpload keepMesh(Mesh& mesh) override {
        kept += mesh.indices.size();
        return KeptUpload::done;
    }
    void dropKept() override { kept = 0; }
    LayerView layerView() override { return {projection, {0, 0, 1920, 1080}}; }
    bool prepareLayer(const LayerView&) override { return true; }
    bool copyIntoLayer(const LayerView&) override {
        events += 'i';
        return true;
    }
    bool copyFromLayer(const LayerView&) override {
        events += 'f';
        return true;
    }
    void clearFrame() override {}
    void keepingFailed(const char*, const ColorRGBA&) override { events += 'K'; }
    void layerFailed() override { events += 'L'; }
};

// The seam's calls passed to a plan, as an executor passes them; the projection is the window's.
struct PlanBackend final : NullBackend {
    RecordingExecutor executor;
    FramePlan plan{executor};

    PlanBackend() { plan.contextOpened(); }
    bool draws() const override { return true; }
    void beginFrame() override {
        executor.drawn.clear();
        plan.beginFrame();
    }
    void frameDrawingState() override { plan.frameDrawingState(); }
    void endFrame() override {
        plan.finishDrawing();
        layerStarts += "wfm"[int(plan.lastLayerStart())];
        plan.endFrame();
    }
    void loadIdentity() override { plan.loadIdentity(); }
    void translate(float x, float y, float z) override { plan.translate(x, y, z); }
    void rotate(float angle, float x, float y, float z) override { plan.rotate(angle, x, y, z); }
    void pushMatrix() override { plan.pushMatrix(); }
    void popMatrix() override { plan.popMatrix(); }
    void lightColor(const ColorRGBA& color) override { plan.lightColor(color); }
    void enableLight(int light) override { plan.enableLight(light); }
    void disableLight(int light) override { plan.disableLight(light); }
    void sphere(float x, float y, float z, double radius, int slices, int stacks) override {
        giveProjection();
        left += !plan.sphere({x, y, z, radius, slices, stacks});
    }
    void cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) override {
        giveProjection();
        left += !plan.cylinder({x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps});
    }
    void giveProjection() {
        if (!plan.knowsProjection()) {
            plan.setProjection(executor.projection);
        }
    }

    std::string layerStarts; // per frame: 'w' whole, 'f' from the kept copy, 'm' making it
    int left = 0;            // shapes left to the executor
};

// Sequence 8 moves nothing but its charges: at first every shape is new (moved) and streamed; in
// the second frame the rest stands still; in the third the still part is drawn from the kept
// meshes and copied; from then on only the charges are drawn, over the copy put back.
TEST(FramePlan, ASequenceOfStillShapesAndMovingChargesAsParts) {
    startSequence(8);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 99; i++) {
        drawGLScene();
    }
    testing::internal::GetCapturedStdout();
    PlanBackend backend;
    setDrawBackend(&backend);
    struct Frame {
        char start;
        bool anyKept, anyStill, anyMoved;
    };
    const Frame expected[] = {
        {'w', false, false, true}, {'w', false, true, true},  {'m', true, true, true},
        {'f', false, false, true}, {'f', false, false, true},
    };
    for (const Frame& frame : expected) {
        SCOPED_TRACE(testing::Message() << "frame " << backend.layerStarts.size() + 1);
        testing::internal::CaptureStdout();
        drawGLScene();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(backend.layerStarts.back(), frame.start);
        bool anyKept = false, anyStill = false, anyMoved = false, stillAfterMoved = false;
        for (const RecordingExecutor::Drawn& drawn : backend.executor.drawn) {
            anyKept |= !drawn.run.streamed;
            anyStill |= !drawn.run.moved;
            stillAfterMoved |= anyMoved && !drawn.run.moved;
            anyMoved |= drawn.run.moved;
            // Only charges move, and they are never kept.
            if (drawn.run.moved) {
                EXPECT_TRUE(drawn.run.streamed);
            }
        }
        EXPECT_FALSE(backend.executor.drawn.empty());
        EXPECT_EQ(anyKept, frame.anyKept);
        EXPECT_EQ(anyStill, frame.anyStill);
        EXPECT_EQ(anyMoved, frame.anyMoved);
        EXPECT_FALSE(stillAfterMoved);
    }
    EXPECT_EQ(backend.executor.events, "iff");
    EXPECT_EQ(backend.left, 0);
    setDrawBackend(nullptr);
}

// Each run is drawn in the light colour and with the lights asked for when its shape was called,
// in call order, whether the frame is drawn as it comes or gathered for the layer.
TEST(FramePlan, RunsCarryTheLightStateTheirShapesWereCalledIn) {
    PlanBackend backend;
    const ColorRGBA red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    auto frame = [&] {
        backend.beginFrame();
        backend.translate(0, 0, -10);
        backend.frameDrawingState();
        backend.lightColor(red);
        backend.cylinder(-1, 0, 0, 1, 0, 0, 0.2f, 0.2f, 200, 1);
        backend.lightColor(blue);
        backend.enableLight(2);
        backend.sphere(0, 1, 0, 0.5, 200, 200);
        backend.disableLight(2);
        backend.lightColor(red);
        backend.sphere(0, -1, 0, 0.5, 200, 200);
        // Their back faces left out, three spheres make a still part worth a copy.
        backend.sphere(1, -1, 0, 0.5, 200, 200);
        backend.endFrame();
    };
    const unsigned one = 1u << 1, oneAndTwo = one | 1u << 2;
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        frame();
        std::vector<std::pair<bool, unsigned>> states; // red?, lights; one entry per change
        for (const RecordingExecutor::Drawn& drawn : backend.executor.drawn) {
            const bool isRed = memcmp(&drawn.state.color, &red, sizeof red) == 0;
            EXPECT_TRUE(isRed || memcmp(&drawn.state.color, &blue, sizeof blue) == 0);
            if (states.empty() || states.back() != std::make_pair(isRed, drawn.state.lights)) {
                states.push_back({isRed, drawn.state.lights});
            }
        }
        const std::vector<std::pair<bool, unsigned>> expected = {
            {true, one}, {false, oneAndTwo}, {true, one}};
        EXPECT_EQ(states, expected);
    }
    // Nothing moved: the copy was made at the third frame and is put back after, with nothing over it.
    frame();
    EXPECT_TRUE(backend.executor.drawn.empty());
    EXPECT_EQ(backend.layerStarts, "wwmf");
}

// The model-view matrix is the GL's: its own arithmetic for each call, a stack of 32 that refuses
// a push beyond it and a pop below it, and the identity at a frame's start.
TEST(FramePlan, KeepsTheModelViewMatrixAsTheGlKeepsIt) {
    RecordingExecutor executor;
    FramePlan plan(executor);
    plan.contextOpened();
    GlMatrix expected = glIdentityMatrix();
    plan.translate(1, 2, 3);
    glTranslateMatrix(expected, 1, 2, 3);
    plan.rotate(30, 0, 1, 0);
    glRotateMatrix(expected, 30, 0, 1, 0);
    plan.pushMatrix();
    const GlMatrix pushed = expected;
    plan.rotate(0.3243243f, 1, 0.5f, 0);
    glRotateMatrix(expected, 0.3243243f, 1, 0.5f, 0);
    EXPECT_EQ(memcmp(plan.modelView().m, expected.m, sizeof expected.m), 0);
    plan.popMatrix();
    EXPECT_EQ(memcmp(plan.modelView().m, pushed.m, sizeof pushed.m), 0);
    // A pop with nothing pushed changes nothing.
    plan.popMatrix();
    EXPECT_EQ(memcmp(plan.modelView().m, pushed.m, sizeof pushed.m), 0);
    for (int i = 0; i < 40; i++) {
        plan.pushMatrix();
        plan.translate(1, 0, 0);
    }
    for (int i = 0; i < 31; i++) {
        plan.popMatrix();
    }
    EXPECT_EQ(memcmp(plan.modelView().m, pushed.m, sizeof pushed.m), 0);
    plan.beginFrame();
    const GlMatrix identity = glIdentityMatrix();
    EXPECT_EQ(memcmp(plan.modelView().m, identity.m, sizeof identity.m), 0);
}

// Shapes the plan cannot place are left to the executor, after what it gathered: under a
// projection the clip view cannot undo, and once keeping has failed.
TEST(FramePlan, LeavesShapesItCannotPlaceToTheExecutor) {
    PlanBackend backend;
    backend.executor.projection.m[8] = 0.25f; // an off-centre frustum
    backend.beginFrame();
    backend.frameDrawingState();
    backend.sphere(0, 0, -10, 0.5, 20, 20);
    backend.endFrame();
    EXPECT_EQ(backend.left, 1);
    EXPECT_TRUE(backend.executor.drawn.empty());

    PlanBackend refused;
    refused.executor.keepingRefused = true;
    for (int i = 0; i < 3; i++) {
        refused.beginFrame();
        refused.frameDrawingState();
        refused.sphere(0, 0, -10, 0.5, 20, 20);
        refused.endFrame();
    }
    // Two frames streamed it; keeping it failed at the second one's end; the third left it.
    EXPECT_EQ(refused.executor.events, "K");
    EXPECT_TRUE(refused.plan.failed());
    EXPECT_EQ(refused.left, 1);
}

// A shape wholly beyond a side is left out by the sides of the view seen from its own model-view
// matrix, and a new projection is seen through anew: the same call behind the camera is left out
// under the window's projection, drawn when the matrix brings it in front, and drawn under the
// orthographic sequences' view, whose box reaches behind the camera.
TEST(FramePlan, LeavesOutWhatLiesBeyondTheViewUnderTheMatrixAndProjectionInForce) {
    PlanBackend backend;
    auto drawsTheSphere = [&backend]() {
        backend.beginFrame();
        backend.frameDrawingState();
        backend.sphere(0, 0, 2, 0.5, 20, 20);
        backend.endFrame();
        return !backend.executor.drawn.empty();
    };
    EXPECT_FALSE(drawsTheSphere());
    backend.beginFrame();
    backend.frameDrawingState();
    backend.sphere(0, 0, 2, 0.5, 20, 20);
    backend.translate(0, 0, -12);
    backend.sphere(0, 0, 2, 0.5, 20, 20);
    backend.loadIdentity();
    backend.sphere(0, 0, 3, 0.5, 20, 20);
    backend.endFrame();
    EXPECT_EQ(backend.executor.drawn.size(), 1u);

    backend.executor.projection = orthographicProjection();
    backend.plan.projectionChanged();
    EXPECT_TRUE(drawsTheSphere());
    EXPECT_EQ(backend.left, 0);
}

} // namespace
