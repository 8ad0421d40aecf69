// The cached OpenGL path against the immediate one in a window of this process: the same pictures
// for the heaviest sequences and the hard cases (paint front, golden bands, lead covers, swapped
// magnets, the orthographic view, F1 twice), few draw calls, the fall-back when GL memory fails,
// and the choice of path by QUARNEL_DRAW.
#include "tests/realx/window_fixture.h"

#include "bench/draw_compare.h"
#include "app/keyboard.h"
#include "app/window.h"
#include "draw/backend_gl.h"
#include "draw/cached/gl_matrix.h"
#include "draw/cylinder.h"
#include "draw/gl_state.h"
#include "draw/web/gl_projection.h"
#include "scene/scene.h"

#include <GL/gl.h>      // Required for: glRotatef, the matrix read back
#include <X11/keysym.h> // Required for: XK_F1
#include <cstdlib>      // Required for: setenv, unsetenv
#include <cstring>      // Required for: memcmp

namespace {

class CachedDrawTest : public WindowTest {
  protected:
    // The size the set-up of the orthographic sequences gives the viewport, whatever the window.
    CachedDrawTest() : WindowTest(1920, 1080) {}

    void TearDown() override {
        limitCachedDrawBytes(0);
        WindowTest::TearDown();
    }

    // Each shape reaches the GL as the clip coordinates the GL would give it, so the rasteriser
    // fills the same pixels; its lighting sees eye coordinates and normals to within a rounding,
    // which moves a few lit pixels by a level (the highlight's power of 80 magnifies a last-bit
    // difference). A shape across the view's edge is sent as the immediate path's own strips,
    // fans and quadrilaterals, which the GL clips as it clips them there.
    static void expectSamePictures(const std::vector<FrameComparison>& frames, size_t expectedFrames) {
        ASSERT_EQ(frames.size(), expectedFrames);
        for (const FrameComparison& frame : frames) {
            SCOPED_TRACE(testing::Message()
                         << "frame " << frame.frame << ": " << frame.differingPixels << " pixels differ, "
                         << frame.clearPixels << " by more than 2 levels, PSNR " << frame.psnr);
            EXPECT_LE(frame.clearPixels, frame.pixels / 10000);
            EXPECT_LE(frame.differingPixels, frame.pixels * 5 / 10000);
            EXPECT_GE(frame.psnr, 70);
        }
    }
};

} // namespace

TEST_F(CachedDrawTest, SamePicturesAsTheImmediatePath) {
    openWindow();
    struct Case {
        const char* what;
        int sequence;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"three coils, the heaviest frame", 9, {12, 670}},
        {"two coils with four bars, magnets swapped every half turn, lead covers", 6, {1689, 5067}},
        {"the paint front moving along the coil; a wire leaving the top of the view", 1, {40, 41, 7121}},
        {"golden bands across the windings", 8, {86}},
        {"one rotor coil, orthographic view, commutator and covers", 5, {1697, 6788}},
        {"the dark rod and light changes", 12, {400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectSamePictures(compareSequence(c.sequence, c.frames), c.frames.size());
        // Drawn by the cache: kept, or placed in this frame (what turns with the rotor).
        const CachedDrawStatistics cache = cachedDrawStatistics();
        EXPECT_GT(cache.cachedShapes + cache.streamedShapes, 0);
        EXPECT_FALSE(cache.fellBack);
    }
}

TEST_F(CachedDrawTest, F1TwiceRebuildsTheCacheAndKeepsThePictures) {
    openWindow();
    int switches = 0;
    ComparisonOptions options;
    // F1 before the second and the third compared frame: full screen, then a window again.
    options.beforeFrames = [&](int framesRun) {
        if (framesRun == 0 || switches == 2) {
            return false;
        }
        keyPressed(XK_F1);
        switches++;
        return true;
    };
    expectSamePictures(compareSequence(10, {20, 300, 900}, options), 3);
    EXPECT_EQ(switches, 2);
    EXPECT_EQ(GLWin.fullScreen, 0);
    const CachedDrawStatistics cache = cachedDrawStatistics();
    EXPECT_GT(cache.cachedEntries, 10000u);
    EXPECT_FALSE(cache.fellBack);
}

// The turn the CPU places shapes with is the GL's own, bit for bit: for the axes of the coordinate
// planes, and for the tilted axes every cylinder between two points is turned about.
// The back ends that keep their matrices themselves (the web edition's) work out the view's
// projection without a GL: it must be the GL's own to the last bit, or the clip view is another.
TEST_F(CachedDrawTest, ProjectionWithoutGlIsTheGlsBitForBit) {
    openWindow();
    struct Case {
        unsigned width, height;
        int ortho;
    };
    const Case cases[] = {{1920, 1080, 0}, {1920, 1080, 1}, {1280, 720, 0}, {375, 800, 0},
                          {375, 800, 1},   {641, 359, 0},   {100, 0, 0},    {3840, 2160, 1}};
    for (const Case& c : cases) {
        glSetView(c.width, c.height, c.ortho);
        GLfloat gl[16];
        glGetFloatv(GL_PROJECTION_MATRIX, gl);
        const GlMatrix computed = glViewProjection(c.width, c.height, c.ortho);
        EXPECT_EQ(memcmp(gl, computed.m, sizeof gl), 0) << c.width << "x" << c.height << " ortho " << c.ortho;
    }
    glSetView(1920, 1080, 0);
}

TEST_F(CachedDrawTest, RotationIsTheGlTurnBitForBit) {
    openWindow();
    struct Case {
        float angle, x, y, z;
    };
    std::vector<Case> cases = {{30, 1, 0, 0},   {-75, -1, 0, 0}, {120, 0, 1, 0},           {45, 0, -2, 0},
                               {-180, 0, 0, 1}, {10, 0, 0, -3},  {89.9f, 3, -4, 0.000001f}};
    // Segments in all directions, short and long, as the wires and rods have them.
    for (int i = 0; i < 200; i++) {
        const float dx = float(i % 7 - 3) * 0.173f, dy = float(i % 5 - 2) * 0.291f;
        const float dz = float(i % 11 - 5) * 0.0417f * float(1 + i % 3);
        const CylinderPose pose = cylinderPose(0.1f, -0.2f, 0.3f, 0.1f + dx, -0.2f + dy, 0.3f + dz);
        cases.push_back({pose.angle, pose.axisX, pose.axisY, pose.axisZ});
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    int different = 0;
    for (const Case& c : cases) {
        glLoadIdentity();
        glRotatef(c.angle, c.x, c.y, c.z);
        GLfloat gl[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, gl);
        const GlMatrix turn = glRotationMatrix(c.angle, c.x, c.y, c.z);
        if (memcmp(gl, turn.m, sizeof gl) != 0) {
            ADD_FAILURE() << c.angle << " about " << c.x << " " << c.y << " " << c.z;
            different++;
        }
    }
    glPopMatrix();
    EXPECT_EQ(different, 0);
}

TEST_F(CachedDrawTest, FramesTakeFewDrawCalls) {
    openWindow();
    for (int sequence : {9, 10, 3}) {
        SCOPED_TRACE(sequence);
        compareSequence(sequence, {30});
        const CachedDrawStatistics cache = cachedDrawStatistics();
        // Thousands of shapes, kept or placed in the frame, a draw call for each change of colour or
        // matrix.
        EXPECT_GT(cache.cachedShapes + cache.streamedShapes, 3000);
        EXPECT_LE(cache.drawCalls, 100);
        EXPECT_LE(cache.cacheCalls + cache.forwardedCalls, 1000);
    }
}

TEST_F(CachedDrawTest, FailedAllocationFallsBackToTheImmediatePath) {
    openWindow();
    limitCachedDrawBytes(64 * 1024);
    testing::internal::CaptureStderr();
    std::vector<FrameComparison> frames = compareSequence(8, {20, 40});
    const std::string output = testing::internal::GetCapturedStderr();
    // One line, and from then on both paths draw the same calls.
    const std::string line = "Drawing from GL memory failed";
    ASSERT_NE(output.find(line), std::string::npos) << output;
    EXPECT_EQ(output.find(line), output.rfind(line)) << output;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].differingPixels, 0);
    EXPECT_TRUE(cachedDrawStatistics().fellBack);

    // A new context tries GL memory again.
    limitCachedDrawBytes(0);
    killGLWindow();
    openWindow();
    expectSamePictures(compareSequence(8, {20}), 1);
    EXPECT_FALSE(cachedDrawStatistics().fellBack);
}

// A window whose perspective the clip view cannot undo exactly (no float factor gives its x scale
// times it as a power of two): every shape goes the immediate way, in the colours asked for.
class UnplacedWindowTest : public WindowTest {
  protected:
    UnplacedWindowTest() : WindowTest(201, 600) {}
};

TEST_F(UnplacedWindowTest, ShapesGoTheImmediateWayInTheirColours) {
    openWindow();
    const std::vector<FrameComparison> frames = compareSequence(8, {20, 86});
    ASSERT_EQ(frames.size(), 2u);
    for (const FrameComparison& frame : frames) {
        SCOPED_TRACE(frame.frame);
        EXPECT_EQ(frame.differingPixels, 0);
    }
    const CachedDrawStatistics cache = cachedDrawStatistics();
    EXPECT_EQ(cache.cachedShapes + cache.streamedShapes, 0);
    EXPECT_FALSE(cache.fellBack);
}

TEST(CachedDrawChoice, QuarnelDrawPicksThePath) {
    struct Case {
        const char* value; // nullptr: unset
        bool accepted;
        GlDrawPath path;
    };
    const Case cases[] = {
        {nullptr, true, GlDrawPath::cached},
        {"cached", true, GlDrawPath::cached},
        {"cached-nolayer", true, GlDrawPath::cachedWithoutLayer},
        {"immediate", true, GlDrawPath::immediate},
        {"", false, GlDrawPath::cached},
        {"Immediate", false, GlDrawPath::cached},
        {"fast", false, GlDrawPath::cached},
        {"cached-nolayer ", false, GlDrawPath::cached},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
        if (c.value != nullptr) {
            setenv("QUARNEL_DRAW", c.value, 1);
        } else {
            unsetenv("QUARNEL_DRAW");
        }
        GlDrawPath path = GlDrawPath::cached;
        testing::internal::CaptureStdout();
        const bool accepted = chooseGlDrawPath(path);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(accepted, c.accepted);
        if (accepted) {
            EXPECT_EQ(path, c.path);
            EXPECT_EQ(output, "");
            setGlDrawPath(path);
            EXPECT_EQ(&glDrawBackend(),
                      path == GlDrawPath::immediate ? &glImmediateBackend() : &glCachedBackend());
        } else {
            EXPECT_EQ(lines(output).size(), 1u) << output;
            EXPECT_NE(output.find(c.value), std::string::npos);
        }
    }
    unsetenv("QUARNEL_DRAW");
    setGlDrawPath(GlDrawPath::cached);
}
