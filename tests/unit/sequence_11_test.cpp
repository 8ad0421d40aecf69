// The coil turning between two magnets played to its end: the step lengths, the rotor angles at
// the strict angle tests, the first frame that draws nothing of the circuit, and charges that move
// whatever the rotor does.
#include "draw/record_backend.h"
#include "frame/circuit.h"
#include "scene/scene.h"
#include "tests/support/child_program.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <string> // Required for: captured output
#include <vector> // Required for: step lengths, charge positions

namespace {

class Sequence11 : public SequenceTest {
  protected:
    Sequence11() : SequenceTest(11) {}
};

TEST_F(Sequence11, TheSimulatorPlaysItTo1404FramesPrintingOnlyTheStepLines) {
    int status = -1;
    const std::string out = runProgram({QUARNEL_SIM, "11"}, "", "", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "animationStep set to 2\n"
                   "animationStep set to 3\n"
                   "animationStep set to 4\n"
                   "animationStep set to 5\n"
                   "animationStep set to 6\n"
                   "frames=1404 done=1\n");
}

TEST_F(Sequence11, StepsLastAsLongAsTheRotorTakesToPassItsStrictBounds) {
    Scene& s = scene;
    EXPECT_EQ(printed, "");
    std::vector<int> lengths;
    int frames = 0, stepStart = 0;
    float rotorBefore = s.MotorRotX;
    while (s.done == 0 && frames < 5000) {
        const int step = s.animationStep;
        const int clockBefore = s.animationFrames;
        frame();
        frames++;
        SCOPED_TRACE(testing::Message() << "frame " << frames << ", step " << step);
        if (step == 4 && s.animationStep == 4 && clockBefore == 99) {
            // 100 steps of -0.1 from 190.00061 land exactly on 180, which is not below it.
            EXPECT_EQ(s.MotorRotX, 180.0f);
        }
        if (s.animationStep != step) {
            lengths.push_back(frames - stepStart);
            stepStart = frames;
            switch (step) {
            case 1:
                // Switched on by the advance: the rotor first moves on the next frame.
                EXPECT_EQ(s.MotorRotX, 180.0f);
                EXPECT_EQ(s.enableMotorRot, 1);
                EXPECT_EQ(s.MotorRotSpeed, 0.1f);
                break;
            case 2:
                EXPECT_LE(rotorBefore, 190.0f);
                EXPECT_GT(s.MotorRotX, 190.0f);
                EXPECT_NEAR(s.MotorRotX, 190.0006, 0.0001);
                EXPECT_EQ(s.enableMotorRot, 0);
                break;
            case 3:
                EXPECT_NEAR(s.MotorRotX, 190.0006, 0.0001);
                EXPECT_EQ(s.MotorRotSpeed, -0.1f);
                EXPECT_EQ(s.enableMotorRot, 1);
                break;
            case 4:
                // The rotor fell to 179.9 and is put back on 180 exactly.
                EXPECT_EQ(rotorBefore, 180.0f);
                EXPECT_EQ(s.MotorRotX, 180.0f);
                EXPECT_EQ(s.enableMotorRot, 0);
                break;
            case 5:
                EXPECT_EQ(s.MotorRotX, 180.0f);
                EXPECT_EQ(s.done, 1);
                break;
            }
        }
        rotorBefore = s.MotorRotX;
    }
    EXPECT_EQ(lengths, (std::vector<int>{401, 100, 401, 101, 401}));
    EXPECT_EQ(frames, 1404);
    EXPECT_EQ(s.animationStep, 6);
    EXPECT_EQ(printed, "animationStep set to 2\nanimationStep set to 3\nanimationStep set to 4\n"
                       "animationStep set to 5\nanimationStep set to 6\n");
}

TEST_F(Sequence11, TheFirstFrameDrawsNoBatteryChargesOrMagnetsAndTheSecondDrawsThemAll) {
    RecordBackend recorder;
    setDrawBackend(&recorder);
    const Scene& s = scene;
    const RodList ring = signRingRods(s.Bat1X1, s.Bat1Y1, s.Bat1Z1);
    struct Drawn {
        int magnets = 0, charges = 0;
        bool plusSign = false;
    };
    auto drawnByOneFrame = [&] {
        recorder.clear();
        frame();
        Drawn drawn;
        drawn.magnets = int(recorder.only(DrawCall::Magnet).size());
        for (const DrawCall& sphere : recorder.only(DrawCall::Sphere)) {
            drawn.charges += sphere.value[3] == 0.3 ? 1 : 0;
        }
        const Rod& rod = ring.rod[0];
        for (const DrawCall& c : recorder.only(DrawCall::Cylinder)) {
            drawn.plusSign |= float(c.value[0]) == rod.from.x && float(c.value[1]) == rod.from.y &&
                              float(c.value[2]) == rod.from.z && float(c.value[3]) == rod.to.x &&
                              float(c.value[4]) == rod.to.y && float(c.value[5]) == rod.to.z;
        }
        return drawn;
    };
    const Drawn first = drawnByOneFrame();
    EXPECT_EQ(first.magnets, 0);
    EXPECT_EQ(first.charges, 0);
    EXPECT_FALSE(first.plusSign);
    const Drawn second = drawnByOneFrame();
    EXPECT_EQ(second.magnets, 4);
    EXPECT_EQ(second.charges, 71);
    EXPECT_TRUE(second.plusSign);

    // Bars in the coil halves turn with the coil, the wide pair beyond the ends stands still.
    const int states[4] = {1, 1, 2, 2};
    const float centres[4] = {-3.25f, 3.25f, -7.5f, 7.5f};
    for (int slot = 0; slot < 4; slot++) {
        EXPECT_EQ(s.enableMagnet[slot], states[slot]) << slot;
        EXPECT_EQ(s.MagnetZ[slot], centres[slot]) << slot;
    }
    EXPECT_EQ(s.enableSwapMagnet[0], 1);
    EXPECT_EQ(s.enableSwapMagnet[1], 1);
    EXPECT_EQ(s.enableSwapMagnet[2], 0);
    EXPECT_EQ(s.enableSwapMagnet[3], 0);
}

TEST_F(Sequence11, ChargesMoveOneSegmentOnEveryFrameFromTheSecondWhateverTheRotorDoes) {
    Scene& s = scene;
    const std::vector<int> atStart(s.positron, s.positron + s.lastPositronActive);
    frame();
    EXPECT_EQ(std::vector<int>(s.positron, s.positron + s.lastPositronActive), atStart);

    int frames = 1, left = 0, entered = 0;
    while (s.done == 0 && frames < 5000) {
        const std::vector<int> before(s.positron, s.positron + s.lastPositronActive);
        frame();
        frames++;
        SCOPED_TRACE(testing::Message() << "frame " << frames);
        // Charge k after the frame is charge k before it, or charge k + 1 when the leading one left.
        const int shift = s.positron[0] == before[0] + 1 ? 0 : 1;
        left += shift;
        entered += s.lastPositronActive - (int(before.size()) - shift);
        for (int k = 0; k + shift < int(before.size()); k++) {
            ASSERT_EQ(s.positron[k], before[k + shift] + 1) << "charge " << k;
        }
    }
    EXPECT_EQ(frames, 1404);
    // 1403 moves: the leading charge (13070) leaves after 89 of them and every 185 after; the trailing
    // one (120) lets a charge in after 65 and every 185 after.
    EXPECT_EQ(left, 8);
    EXPECT_EQ(entered, 8);
}

} // namespace
