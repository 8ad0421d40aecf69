// The two-coil motor with blue charges played to its end: step lengths, paint front values and
// glides, what the first frames show, the lead covers, and what a pause holds and lets run.
#include "draw/record_backend.h"
#include "scene/scene.h"
#include "tests/support/child_program.h"
#include "tests/support/same_color.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <string> // Required for: captured output
#include <vector> // Required for: lines, step lengths

namespace {

// The camera of this sequence: looking along the rotor's axis from 190, turned by `rotX` about x.
bool cameraAt(float rotX) {
    return ::cameraAt({0, 0, 190, rotX, 90, 0});
}

class Sequence10 : public SequenceTest {
  protected:
    Sequence10() : SequenceTest(10, 5000) {}
};

TEST_F(Sequence10, TheSimulatorPlaysItTo2887FramesWithEightStepLines) {
    int status = -1;
    const std::string out = runProgram({QUARNEL_SIM, "10"}, "", "", status);
    EXPECT_EQ(status, 0);
    const std::vector<std::string> got = lines(out);
    const std::vector<std::string> setup = {"pathNumber at corner 0 = 108",
                                            "pathNumber at corner 1 = 392",
                                            "pathNumber at corner 2 = 432",
                                            "pathNumber at corner 3 = 6558",
                                            "pathNumber at corner 4 = 6763",
                                            "pathNumber at corner 5 = 13202",
                                            "pathNumber at corner 6 = 13243",
                                            "pathNumber at corner 7 = 13532",
                                            "pathNumber=13640",
                                            "pathNumber2=13637"};
    ASSERT_GT(got.size(), setup.size()) << out;
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + setup.size()), setup);
    EXPECT_EQ(got.back(), "frames=2887 done=1");
    std::vector<std::string> stepLines;
    for (const std::string& line : got) {
        if (line.rfind("animationStep set to ", 0) == 0) {
            stepLines.push_back(line);
        }
    }
    std::vector<std::string> expected;
    for (int step = 2; step <= 9; step++) {
        expected.push_back("animationStep set to " + std::to_string(step));
    }
    EXPECT_EQ(stepLines, expected);
}

TEST_F(Sequence10, StepsLastAsTheirPaintFrontsAndClocksSayWithBothGlidesLanding) {
    Scene& s = scene;
    std::vector<int> lengths;
    int frames = 0, stepStart = 0, paintBefore = s.paintPath;
    while (s.done == 0 && frames < 10000) {
        const int step = s.animationStep;
        frame();
        frames++;
        SCOPED_TRACE(testing::Message() << "frame " << frames << ", step " << step);
        if (s.animationStep == step) {
            // The second pose on clock 149 of step 3, the start pose again on clock 149 of step 4.
            if (step == 3 || step == 4) {
                EXPECT_EQ(cameraAt(step == 3 ? -90 : 0), s.animationFrames >= 149);
                EXPECT_EQ(gliding(), s.animationFrames < 149);
            }
            // The rotor stands at 90 degrees until the motor starts.
            if (step < 8) {
                EXPECT_EQ(s.MotorRotX, 90.0f);
            }
        } else {
            lengths.push_back(frames - stepStart);
            stepStart = frames;
            switch (step) {
            case 2:
                EXPECT_EQ(s.paintPath, 81);
                break;
            case 3:
                EXPECT_EQ(s.paintPath, 1077);
                break;
            case 4:
                // The last stroke passed the wire's end; the advance puts the front back on 1.
                EXPECT_EQ(paintBefore, 13677);
                EXPECT_EQ(s.paintPath, 1);
                EXPECT_EQ(s.enablePositrons, 1);
                EXPECT_EQ(s.enablePositronMovement, 0);
                EXPECT_EQ(s.enablePositronsAll, 0);
                break;
            case 5:
                EXPECT_EQ(s.enablePositronMovement, 1);
                EXPECT_EQ(s.enablePositronsAll, 1);
                EXPECT_EQ(s.enableMagnetsAll, 0);
                break;
            case 6:
                EXPECT_EQ(s.enableMagnetsAll, 1);
                EXPECT_EQ(s.enableMagnet[0], 1);
                EXPECT_EQ(s.enableMagnet[1], 1);
                EXPECT_EQ(s.enableSwapMagnet[0], 0);
                EXPECT_EQ(s.enableSwapMagnet[1], 0);
                break;
            case 7:
                EXPECT_EQ(s.enableSwapMagnet[4], 0);
                EXPECT_EQ(s.enableSwapMagnet[5], 0);
                EXPECT_EQ(s.enableSwapPolarity2, 1);
                EXPECT_EQ(s.enableMotorRot, 1);
                EXPECT_EQ(s.MotorRotSpeed, -0.3243243f);
                EXPECT_EQ(s.MotorRotX, 90.0f);
                break;
            case 8:
                EXPECT_EQ(s.done, 1);
                break;
            }
        }
        paintBefore = s.paintPath;
    }
    EXPECT_EQ(lengths, (std::vector<int>{31, 21, 250, 211, 31, 371, 371, 1601}));
    EXPECT_EQ(frames, 2887);
    EXPECT_EQ(s.animationStep, 9);
    // Backwards on every one of step 8's 1601 frames.
    EXPECT_NEAR(s.MotorRotX, 90 - 1601 * 0.3243243, 0.01);
}

// Spheres drawn at the start points of the segments that the charges of both wires stood on when
// the frame began: the wire charges, told apart from the lead charges.
int wireChargesDrawn(const RecordBackend& recorder, const std::vector<Point3>& places) {
    int drawn = 0;
    for (const DrawCall& sphere : recorder.only(DrawCall::Sphere)) {
        for (const Point3& p : places) {
            if (sphere.value[3] == 0.3 && float(sphere.value[0]) == p.x && float(sphere.value[1]) == p.y &&
                float(sphere.value[2]) == p.z) {
                drawn++;
                break;
            }
        }
    }
    return drawn;
}

std::vector<Point3> chargePlaces() {
    const Scene& s = scene;
    std::vector<Point3> places;
    for (int i = 0; i < s.lastPositronActive; i++) {
        places.push_back(s.path[s.positron[i]].start);
    }
    for (int i = 0; i < s.lastPositronActive2; i++) {
        places.push_back(s.path2[s.positron2[i]].start);
    }
    return places;
}

TEST_F(Sequence10, OnlyTheFirstFrameShowsChargesAndCoilMagnetsBeforeTheChargesAppear) {
    Scene& s = scene;
    RecordBackend recorder;
    setDrawBackend(&recorder);
    const int wire1Lead = s.positron[0], wire2Lead = s.positron2[0];

    // Frame 1: the commutator, before the script, shows both wires' charges, moves wire 1's (coil 1
    // has contact at 90 degrees, coil 2 none) and shows coil 1's magnets.
    std::vector<Point3> places = chargePlaces();
    frame();
    EXPECT_EQ(wireChargesDrawn(recorder, places), 74 + 74);
    EXPECT_EQ(recorder.only(DrawCall::Magnet).size(), 2u + 2u);
    EXPECT_EQ(s.positron[0], wire1Lead + 2);
    EXPECT_EQ(s.positron2[0], wire2Lead);

    // Frame 2: only the stationary pair.
    recorder.clear();
    places = chargePlaces();
    frame();
    EXPECT_EQ(wireChargesDrawn(recorder, places), 0);
    EXPECT_EQ(recorder.only(DrawCall::Magnet).size(), 2u);
    setDrawBackend(nullptr);

    // To the end of step 4 nothing switches them on again and no charge moves.
    const std::vector<int> standing(s.positron, s.positron + s.lastPositronActive);
    while (s.animationStep <= 4) {
        ASSERT_EQ(s.enablePositrons, 0) << s.animationStep;
        for (int slot : {0, 1, 4, 5}) {
            ASSERT_NE(s.enableMagnet[slot], 1) << slot;
        }
        frame();
    }
    EXPECT_EQ(std::vector<int>(s.positron, s.positron + s.lastPositronActive), standing);

    // Step 5: the charges are shown but stand for its 31 frames.
    setDrawBackend(&recorder);
    recorder.clear();
    places = chargePlaces();
    frame();
    EXPECT_EQ(wireChargesDrawn(recorder, places), 74 + 74);
    EXPECT_EQ(recorder.only(DrawCall::Magnet).size(), 2u);
    EXPECT_EQ(std::vector<int>(s.positron, s.positron + s.lastPositronActive), standing);
}

// The lead covers of one frame: the cylinders of radius 0.2001, drawn last.
std::vector<DrawCall> leadCovers(const RecordBackend& recorder) {
    const std::vector<DrawCall> cylinders = recorder.only(DrawCall::Cylinder);
    std::vector<DrawCall> covers;
    for (size_t i = 0; i < cylinders.size(); i++) {
        if (cylinders[i].value[6] == double(0.2001f)) {
            EXPECT_GE(i + 4, cylinders.size()) << "a cover before the frame's last cylinders";
            covers.push_back(cylinders[i]);
        }
    }
    return covers;
}

void expectCover(const DrawCall& c, const ColorRGBA& color, float y, float z) {
    EXPECT_TRUE(sameColor(c.color, color));
    const std::vector<double> want = {5.7f - 0.5f, y, z, 3, y, z, 0.2001f, 0.2001f};
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(c.value[k], want[k]) << "value " << k;
    }
    EXPECT_EQ(c.count[0], 16);
    EXPECT_EQ(c.count[1], 1);
}

TEST_F(Sequence10, WireTwosLeadsAreCoveredOnEveryFrameAndWireOnesOnlyFromStepFive) {
    RecordBackend recorder;
    setDrawBackend(&recorder);
    frame();
    std::vector<DrawCall> covers = leadCovers(recorder);
    ASSERT_EQ(covers.size(), 2u);
    expectCover(covers[0], lightBlue2, -0.4f, 0);
    expectCover(covers[1], lightBlue2, 0.4f, 0);

    // The frame that leaves step 4 draws its covers before the step change, the next one after it.
    setDrawBackend(nullptr);
    playTo(4, 210);
    setDrawBackend(&recorder);
    recorder.clear();
    frame();
    ASSERT_EQ(scene.animationStep, 5);
    EXPECT_EQ(leadCovers(recorder).size(), 2u);
    recorder.clear();
    frame();
    covers = leadCovers(recorder);
    ASSERT_EQ(covers.size(), 4u);
    expectCover(covers[0], lightWhite1, 0, -0.4f);
    expectCover(covers[1], lightWhite1, 0, 0.4f);
    expectCover(covers[2], lightBlue2, -0.4f, 0);
    expectCover(covers[3], lightBlue2, 0.4f, 0);
}

TEST_F(Sequence10, WhilePausedThePaintFrontsGoOnAndTheClockAndGlideStand) {
    Scene& s = scene;
    // Step 2 does not wait on the clock: paused, it paints to 81 and advances, starting a glide
    // that stands until the pause ends.
    playTo(2, 3);
    ASSERT_EQ(s.paintPath, 13);
    s.animationPause = 1;
    int pausedFrames = 0;
    while (s.animationStep == 2 && pausedFrames < 100) {
        frame();
        pausedFrames++;
    }
    // 17 strokes to 81, advancing on the frame after.
    EXPECT_EQ(pausedFrames, 18);
    EXPECT_EQ(s.paintPath, 81);
    EXPECT_TRUE(gliding());
    frames(10);
    EXPECT_EQ(s.animationFrames, 0);
    EXPECT_TRUE(cameraAt(0));
    EXPECT_EQ(s.paintPath, 81 + 10 * 4);

    // Step 3's painting is bounded by the clock, not paced by it: paused frames paint too, while the
    // frame-count exit and the glide wait.
    s.animationPause = 0;
    playTo(3, 100);
    const float rotX = s.rotX;
    const int paint = s.paintPath;
    s.animationPause = 1;
    frames(50);
    EXPECT_EQ(s.animationStep, 3);
    EXPECT_EQ(s.animationFrames, 100);
    EXPECT_EQ(s.rotX, rotX);
    EXPECT_EQ(s.paintPath, paint + 50 * 4);
}

TEST_F(Sequence10, APauseThatLetsStepFourEndBeforeItsGlideLandsTheCameraOnTheStartPose) {
    Scene& s = scene;
    playTo(4, 20);
    ASSERT_TRUE(gliding());
    // Paused, the front runs to the end of the wire in fewer frames than the glide has left.
    s.animationPause = 1;
    while (s.animationStep == 4) {
        frame();
    }
    EXPECT_EQ(s.animationFrames, 0);
    EXPECT_TRUE(cameraAt(0));
    EXPECT_FALSE(gliding());
    s.animationPause = 0;
    frames(300);
    EXPECT_EQ(s.animationStep, 6);
    EXPECT_TRUE(cameraAt(0));
}

} // namespace
