// A stretch of sequence 5 on the screen, as its own camera shows it while the rotor runs: the
// brush arms stay on the turning commutator bars, the charges move along the leads, and the coil
// magnets are turned round at every half turn so that the rotor's field keeps its direction.
#include "tests/realx/window_fixture.h"

#include "draw/backend_gl.h"
#include "draw/record_backend.h"
#include "frame/charges.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "scene/start_values.h"
#include "sequences/runner.h"

#include <algorithm> // Required for: std::max
#include <cmath>     // Required for: cos, sin
#include <cstdlib>   // Required for: abs
#include <string>    // Required for: colour names

namespace {

constexpr double pi = 3.141592653589793;

// The rotor's frame: the camera pose, then the rotor turn.
Matrix4 rotorFrame() {
    RecordBackend m;
    m.rotate(scene.MotorRotX, 1, 0, 0);
    return multiply(cameraFrame(), m.modelView());
}

// What a drawn frame began with: the brushes and the lead charges are drawn from these values,
// the rotor and the rest from the angle after the frame's turn.
struct Frame {
    BrushGeometry brush;
    int plus, minus;      // lead charge positions drawn
    Matrix4 fixed, rotor; // the two frames of the drawing
    float angle;          // the rotor angle drawn
};

// Sequence 5 in a 1920x1080 window, in the orthographic view its set-up switches on.
class Motion : public WindowTest {
  protected:
    Motion() : WindowTest(1920, 1080) {}

    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        setProgramStartValues();
        scene.animation = 5;
        openWindow();
        if (HasFatalFailure()) {
            return;
        }
        testing::internal::CaptureStdout();
        setUpSequence();
        testing::internal::GetCapturedStdout();
    }

    // Plays without drawing until step `step` shows clock `clock`: the next frame is drawn.
    void skipTo(int step, int clock) {
        setDrawBackend(nullptr);
        testing::internal::CaptureStdout();
        for (int guard = 0; guard < 20000 && !(scene.animationStep == step && scene.animationFrames == clock);
             guard++) {
            drawGLScene();
        }
        testing::internal::GetCapturedStdout();
        setDrawBackend(&glDrawBackend());
        ASSERT_EQ(scene.animationStep, step);
    }
    void skipFrames(int count) {
        setDrawBackend(nullptr);
        testing::internal::CaptureStdout();
        for (int i = 0; i < count; i++) {
            drawGLScene();
        }
        testing::internal::GetCapturedStdout();
        setDrawBackend(&glDrawBackend());
    }

    // Draws the next frame and waits until it is on the screen.
    Frame draw(const std::string& picture) {
        Frame f;
        float alpha = scene.MotorRotX;
        while (alpha > 180) {
            alpha -= 180;
        }
        while (alpha < 0) {
            alpha += 180;
        }
        f.brush = brushGeometry(alpha, CommutatorMode::oneCoil);
        f.plus = scene.positronPlusPos;
        f.minus = scene.positronMinusPos;
        testing::internal::CaptureStdout();
        drawGLScene();
        testing::internal::GetCapturedStdout();
        settle();
        f.fixed = cameraFrame();
        f.rotor = rotorFrame();
        f.angle = scene.MotorRotX;
        saveScreen(observer, "/tmp/quarnel-motion-" + picture + ".png");
        return f;
    }

    // Every pixel on the screen line from a to b has `color`; the first one that does not is named.
    bool lineIs(ScreenPoint a, ScreenPoint b, const std::string& color, std::string& why) {
        int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        for (int i = 0; i <= steps; i++) {
            ScreenPoint p{a.x + (b.x - a.x) * i / std::max(steps, 1),
                          a.y + (b.y - a.y) * i / std::max(steps, 1)};
            std::string pixel;
            if (colorAt(p, pixel) != color) {
                why = pixel + " is " + colorAt(p, pixel);
                return false;
            }
        }
        return true;
    }
};

TEST_F(Motion, TheBrushArmsStayOnTheCommutatorBarsAsTheRotorTurns) {
    const float x = scene.Bat1X1;
    const float barEnd = x + 0.5f;
    // The glide to the close-up ends on clock 149 of step 10; from there the rotor turns in full
    // view at 0.324 degrees a frame, into and out of the brushes' contact.
    skipTo(10, 149);
    int drawn = 0;
    for (int clock : {149, 200, 260}) {
        SCOPED_TRACE(testing::Message() << "clock " << clock + 1);
        skipFrames(clock - scene.animationFrames);
        const Frame f = draw("brushes-" + std::to_string(drawn++));
        const double theta = f.angle * pi / 180;
        // The two bars' centres in the fixed frame: bar 1 at (0, -0.4) and bar 2 at (0, 0.4) in
        // the rotor's y-z plane, turned by the rotor angle.
        const double bar1y = 0.4 * std::sin(theta), bar1z = -0.4 * std::cos(theta);
        const double topY = std::max(bar1y, -bar1y), topZ = bar1y > 0 ? bar1z : -bar1z;
        const double bottomY = -topY, bottomZ = -topZ;
        // Where each arm's axis passes over that bar's centre.
        const double upperArm = 0.6 + (f.brush.t1 - 0.6) * (topZ + 4) / 4.7;
        const double lowerArm = -0.6 + (0.0001 - f.brush.t2 + 0.6) * (4 - bottomZ) / 4.7;
        std::string why;
        // From inside the top bar's end face straight up to the upper arm's axis: golden all the way,
        // no gap between bar and arm.
        EXPECT_TRUE(lineIs(onScreen(f.fixed, barEnd, topY + 0.17, topZ), onScreen(f.fixed, x, upperArm, topZ),
                           "golden", why))
            << "upper arm on the top bar, " << why;
        EXPECT_TRUE(lineIs(onScreen(f.fixed, barEnd, bottomY - 0.17, bottomZ),
                           onScreen(f.fixed, x, lowerArm, bottomZ), "golden", why))
            << "lower arm under the bottom bar, " << why;
        // Beyond the arms there is no more brass.
        std::string pixel;
        EXPECT_NE(colorAt(f.fixed, x, upperArm + 0.4, topZ, pixel), "golden")
            << "above the upper arm, " << pixel;
        EXPECT_NE(colorAt(f.fixed, x, lowerArm - 0.4, bottomZ, pixel), "golden")
            << "below the lower arm, " << pixel;
    }
}

TEST_F(Motion, TheChargesClimbThePlusLeadAndComeDownTheMinusLead) {
    struct Lead {
        const char* name;
        int low, high; // positions on the straight lead, far enough from its ends for 15 frames
    };
    // Plus charge: up the left lead at z = -4, 0.0326 a position; minus charge: down the right lead
    // at z = 4, 0.02 a position; both 2 positions a frame while the coil is in contact.
    skipTo(10, 149);
    for (Lead lead : {Lead{"plus", 25, 60}, Lead{"minus", 120, 150}}) {
        SCOPED_TRACE(lead.name);
        const bool plus = std::string(lead.name) == "plus";
        // The next stretch of 16 frames that starts with the charge low on its lead and the rotor
        // well inside the contact window.
        for (int guard = 0; guard < 3000; guard++) {
            const int at = plus ? scene.positronPlusPos : scene.positronMinusPos;
            float alpha = scene.MotorRotX;
            while (alpha > 180) {
                alpha -= 180;
            }
            if (at >= lead.low && at <= lead.high && alpha > 40 && alpha < 130) {
                break;
            }
            skipFrames(1);
        }
        auto centre = [&](int position, const Frame& f) {
            LeadPoint p = plus ? plusRoute(position, f.brush.k1) : minusRoute(position, f.brush.k2);
            return onScreen(f.fixed, scene.Bat1X1, p.y, p.z);
        };
        std::string pixel;
        const Frame before = draw(std::string(lead.name) + "-0");
        const int from = plus ? before.plus : before.minus;
        EXPECT_EQ(colorAt(centre(from, before), pixel), "red") << "the charge at " << from << ", " << pixel;
        skipFrames(14);
        const Frame after = draw(std::string(lead.name) + "-1");
        const int to = plus ? after.plus : after.minus;
        EXPECT_EQ(to, from + 30);
        EXPECT_EQ(colorAt(centre(to, after), pixel), "red") << "the charge at " << to << ", " << pixel;
        // Where it was, the bare golden lead shows.
        EXPECT_EQ(colorAt(centre(from, after), pixel), "golden") << "the lead at " << from << ", " << pixel;
        ScreenPoint a = centre(from, before), b = centre(to, after);
        EXPECT_GT(plus ? a.y - b.y : b.y - a.y, 20) << "moves along the lead on the screen";
    }
}

TEST_F(Motion, TheCoilMagnetsAreTurnedRoundEveryHalfTurnSoTheFieldKeepsItsDirection) {
    // Two frames 555 rotor steps apart: the rotor has turned by half a turn (less the float sums' rounding),
    // and the contact has ended once in between.
    skipTo(10, 199);
    const int swapBefore = scene.enableSwapMagnet[0];
    // The outer ends of the two coil magnets, beyond the ends of the coil, on the side that
    // faces the camera and off the straight leads along the rotor's z axis.
    const double endZ = 5.95;
    std::string pixel;
    const Frame first = draw("magnets-0");
    const std::string firstPlus = colorAt(first.rotor, 1.1, 0.6, endZ, pixel);
    EXPECT_TRUE(firstPlus == "red" || firstPlus == "green") << pixel;
    const std::string firstMinus = colorAt(first.rotor, 1.1, 0.6, -endZ, pixel);
    EXPECT_TRUE(firstMinus == "red" || firstMinus == "green") << pixel;
    EXPECT_NE(firstPlus, firstMinus);

    skipFrames(554);
    const Frame second = draw("magnets-1");
    EXPECT_NEAR(second.angle - first.angle, 180, 0.01);
    EXPECT_NE(scene.enableSwapMagnet[0], swapBefore);
    EXPECT_EQ(scene.enableMagnet[0], 1);
    EXPECT_EQ(scene.enableMagnet[1], 1);
    // In the rotor's frame the poles have changed places ...
    EXPECT_EQ(colorAt(second.rotor, 1.1, 0.6, endZ, pixel), firstMinus) << pixel;
    EXPECT_EQ(colorAt(second.rotor, 1.1, 0.6, -endZ, pixel), firstPlus) << pixel;
    // ... so that on the screen, where the rotor has brought the other end, the same pole shows.
    ScreenPoint was = onScreen(first.rotor, 1.1, 0.6, endZ);
    ScreenPoint now = onScreen(second.rotor, 1.1, -0.6, -endZ);
    EXPECT_LE(std::abs(was.x - now.x) + std::abs(was.y - now.y), 2);
    EXPECT_EQ(colorAt(now, pixel), firstPlus) << pixel;
}

} // namespace
