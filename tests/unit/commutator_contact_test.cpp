// The commutator contact update: which coils carry current at the rotor angle, its log lines, and
// the coil magnets it switches and swaps.
#include "draw/record_backend.h"
#include "frame/charges.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "tests/support/recording_test.h"

#include <gtest/gtest.h>

#include <string> // Required for: captured output

namespace {

// Drives the contact update by hand, one rotor angle at a time. The contact state lives in the
// scene and carries over between calls, so the lines returned for an angle depend on the angles
// given before it.
class CommutatorContact : public RecordingTest {
  protected:
    void SetUp() override {
        RecordingTest::SetUp();
        scene.enableCommutator = 1;
        scene.startPicNumber = 1000000;
    }

    // One commutator phase at rotor angle `motorRotX`; returns what it printed.
    std::string contactAt(float motorRotX) {
        scene.MotorRotX = motorRotX;
        testing::internal::CaptureStdout();
        commutatorPhase();
        return testing::internal::GetCapturedStdout();
    }
};

// Contact begins between 30 and 31 and ends between 150 and 151. The entering frame counts as 1,
// so 31, 32, 40 and 150 make the 4 that the leaving frame prints before the count returns to 0.
// Polarity flips on leaving, not on entering, and enablePositrons remains 1 outside the contact as
// well.
TEST_F(CommutatorContact, OneCoilEntersWithOneLineAndLeavesWithTwoFlippingPolarityAndMagnets) {
    struct Frame {
        float motorRotX;
        const char* printed;
        int contact, contactFrames, polarity, coilCarries;
    };
    // The angles stay on one side of 46..134, where coil 2's logic prints too (tested below).
    const Frame frames[] = {
        {30, "", 0, 0, 0, 0},  {31, "CommutatorAlpha=31.000000\n", 1, 1, 0, 1},
        {32, "", 1, 2, 0, 1},  {40, "", 1, 3, 0, 1},
        {150, "", 1, 4, 0, 1}, {151, "CommutatorAlpha=151.000000\ncontactFrames=4\n", 0, 0, 1, 0},
        {160, "", 0, 0, 1, 0},
    };
    // Both start at 1, so the 0 expected at the end can only come from the swap on leaving.
    scene.enableSwapMagnet[0] = scene.enableSwapMagnet[1] = 1;
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << "MotorRotX " << f.motorRotX);
        EXPECT_EQ(contactAt(f.motorRotX), f.printed);
        EXPECT_EQ(scene.isCommutatorContact, f.contact);
        EXPECT_EQ(scene.contactFrames, f.contactFrames);
        EXPECT_EQ(scene.enableSwapPolarity, f.polarity);
        EXPECT_EQ(scene.enablePositrons, 1);
        EXPECT_EQ(scene.enablePositronMovement, f.coilCarries);
        EXPECT_EQ(scene.enableMagnet[0], f.coilCarries);
        EXPECT_EQ(scene.enableMagnet[1], f.coilCarries);
    }
    // Unpainted, the coil's magnets take the opposite of the new polarity.
    EXPECT_EQ(scene.enableSwapMagnet[0], 0);
    EXPECT_EQ(scene.enableSwapMagnet[1], 0);
}

// With a paintPath above 0 the magnets take the new polarity, otherwise its opposite. Polarity 0
// becomes 1, which gives swap 0 unpainted and swap 1 with paintPath 5. The case of -3 shows that a
// negative paintPath counts as unpainted.
TEST_F(CommutatorContact, TheEndOfAContactSwapsTheMagnetsByPolarityAndPaint) {
    struct Case {
        int paintPath, polarity, newPolarity, swap;
    };
    const Case cases[] = {{0, 0, 1, 0}, {0, 1, 0, 1}, {5, 0, 1, 1}, {5, 1, 0, 0}, {-3, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paintPath " << c.paintPath << ", polarity " << c.polarity);
        resetScene();
        scene.paintPath = c.paintPath;
        scene.enableSwapPolarity = c.polarity;
        // 7 is neither of the two results, so a swap that did not happen would be noticed.
        scene.enableSwapMagnet[0] = scene.enableSwapMagnet[1] = 7;
        // Puts coil 1 in contact first; 170 is then a leaving frame with a count of 1.
        contactAt(100);
        EXPECT_EQ(contactAt(170), "CommutatorAlpha=170.000000\ncontactFrames=1\n");
        EXPECT_EQ(scene.enableSwapPolarity, c.newPolarity);
        EXPECT_EQ(scene.enableSwapMagnet[0], c.swap);
        EXPECT_EQ(scene.enableSwapMagnet[1], c.swap);
    }
}

TEST_F(CommutatorContact, TheAngleIsReducedWithPeriod180And180ItselfIsOutOfContact) {
    struct Case {
        float motorRotX;
        const char* printed;
    };
    // Each angle is reached from a contact at 100. The reduction turns 200 into 20 and -170 into
    // 10, but the multiples differ: 180, 360 and 540 all become 180, whereas -180 becomes 0. The
    // value 30.15f is just outside the window, and 30.16f below is inside.
    const Case leaving[] = {
        {200, "CommutatorAlpha=20.000000\n"},    {180, "CommutatorAlpha=180.000000\n"},
        {-170, "CommutatorAlpha=10.000000\n"},   {540, "CommutatorAlpha=180.000000\n"},
        {360, "CommutatorAlpha=180.000000\n"},   {-180, "CommutatorAlpha=0.000000\n"},
        {30.15f, "CommutatorAlpha=30.150000\n"}, {150.16f, "CommutatorAlpha=150.160004\n"},
    };
    for (const Case& c : leaving) {
        SCOPED_TRACE(testing::Message() << "MotorRotX " << c.motorRotX);
        // Clears the contact and the count left by the previous case, which would otherwise change
        // both printed lines.
        resetScene();
        contactAt(100);
        EXPECT_EQ(contactAt(c.motorRotX), std::string(c.printed) + "contactFrames=1\n");
        EXPECT_EQ(scene.isCommutatorContact, 0);
    }

    // Entering prints the angle widened from float; 150.15 in float (150.1499939) is still inside
    // the window, whose bounds are compared as written.
    const Case entering[] = {
        {30.2f, "CommutatorAlpha=30.200001\n"},
        {30.16f, "CommutatorAlpha=30.160000\n"},
        {150.15f, "CommutatorAlpha=150.149994\n"},
        {-30, "CommutatorAlpha=150.000000\n"},
    };
    for (const Case& c : entering) {
        SCOPED_TRACE(testing::Message() << "MotorRotX " << c.motorRotX);
        resetScene();
        EXPECT_EQ(contactAt(c.motorRotX), c.printed);
        EXPECT_EQ(scene.isCommutatorContact, 1);
    }
}

// The first frame judges contact at 30, which is outside, and then turns the rotor to 31. The
// second frame sees 31 and prints the entering line, so the report comes one frame after the turn
// that caused it.
TEST_F(CommutatorContact, TheFrameReadsTheRotorAngleBeforeItsTurn) {
    scene.enableMotorRot = 1;
    scene.MotorRotSpeed = 1;
    scene.MotorRotX = 30;
    testing::internal::CaptureStdout();
    drawGLScene();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(scene.MotorRotX, 31.0f);
    testing::internal::CaptureStdout();
    drawGLScene();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CommutatorAlpha=31.000000\n");
}

// Around 45 and again around 134 to 136 both coils carry current. The count follows coil 1: coil 2
// leaving at 50 prints 2 but does not clear it, so it goes on to 4 and returns to 0 when coil 1
// leaves at 136. Coil 2 entering, as at 134, prints nothing.
TEST_F(CommutatorContact, TwoCoilsHaveTheirOwnWindowsAndCoilTwoKeepsTheCount) {
    struct Frame {
        float motorRotX;
        const char* printed;
        int movement, movement2, polarity, polarity2, swap2, contactFrames;
    };
    const Frame frames[] = {
        {40, "", 0, 1, 0, 0, 7, 0},
        {45, "CommutatorAlpha=45.000000\n", 1, 1, 0, 0, 7, 1},
        {50, "CommutatorAlpha=50.000000\ncontactFrames=2\n", 1, 0, 0, 1, 1, 2},
        {133.9f, "", 1, 0, 0, 1, 1, 3},
        {134, "", 1, 1, 0, 1, 1, 4},
        {136, "CommutatorAlpha=136.000000\ncontactFrames=4\n", 0, 1, 1, 1, 1, 0},
        {226, "CommutatorAlpha=46.000000\n", 1, 1, 1, 1, 1, 1}, // reduced to 46
        {227, "CommutatorAlpha=47.000000\ncontactFrames=2\n", 1, 0, 1, 0, 0, 2},
    };
    scene.enablePath2 = 1;
    // The 7 has to survive until coil 2 first leaves, at 50. From then on slots 4 and 5 hold its
    // new polarity: 1 at 50, and 0 at 227.
    scene.enableSwapMagnet[4] = scene.enableSwapMagnet[5] = 7;
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << "MotorRotX " << f.motorRotX);
        EXPECT_EQ(contactAt(f.motorRotX), f.printed);
        EXPECT_EQ(scene.enablePositronMovement, f.movement);
        EXPECT_EQ(scene.enablePositronMovement2, f.movement2);
        EXPECT_EQ(scene.enableMagnet[4], f.movement2);
        EXPECT_EQ(scene.enableMagnet[5], f.movement2);
        EXPECT_EQ(scene.enableSwapPolarity, f.polarity);
        EXPECT_EQ(scene.enableSwapPolarity2, f.polarity2);
        EXPECT_EQ(scene.enableSwapMagnet[4], f.swap2);
        EXPECT_EQ(scene.enableSwapMagnet[5], f.swap2);
        EXPECT_EQ(scene.contactFrames, f.contactFrames);
    }

    // Painted, coil 2's magnets take the opposite of its new polarity, the reverse of coil 1's rule.
    resetScene();
    scene.enablePath2 = 1;
    scene.paintPath = 1;
    // 40 brings coil 2 into contact and 50 takes it out, which is the moment its polarity and
    // magnets change.
    contactAt(40);
    contactAt(50);
    EXPECT_EQ(scene.enableSwapPolarity2, 1);
    EXPECT_EQ(scene.enableSwapMagnet[4], 0);
    EXPECT_EQ(scene.enableSwapMagnet[5], 0);
}

TEST_F(CommutatorContact, CoilTwosLogicRunsInTheOneCoilModeToo) {
    // With one coil only slots 4 and 5 are turned off, whatever they held, and its lines printed.
    scene.enableMagnet[4] = scene.enableMagnet[5] = 2;
    contactAt(20);
    EXPECT_EQ(scene.enableMagnet[4], 2);
    EXPECT_EQ(scene.enablePositronMovement2, 0);
    // The first line is coil 1 entering; the repeated angle and the count belong to coil 2 leaving
    // in the same phase. The count is already 1 because coil 1 is handled first.
    EXPECT_EQ(contactAt(100), "CommutatorAlpha=100.000000\nCommutatorAlpha=100.000000\ncontactFrames=1\n");
    EXPECT_EQ(scene.enableMagnet[4], 0);
    EXPECT_EQ(scene.enableMagnet[5], 0);
    EXPECT_EQ(scene.enableSwapPolarity2, 1);
    EXPECT_EQ(scene.enableSwapPolarity, 0);
}

// The master switches guard what is written to the scene, not the contact logic. With
// enablePositronsAll at 0 the charge switches keep their 5, with enableMagnetsAll at 0 the magnets
// keep 3 and 7, and in both cases the lines appear and the polarity flips.
TEST_F(CommutatorContact, TheMasterSwitchesKeepTheirSwitchesButNotTheLinesOrThePolarity) {
    struct Case {
        int positronsAll, magnetsAll;
    };
    const Case cases[] = {{0, 1}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "enablePositronsAll " << c.positronsAll << ", enableMagnetsAll " << c.magnetsAll);
        resetScene();
        scene.enablePositronsAll = c.positronsAll;
        scene.enableMagnetsAll = c.magnetsAll;
        scene.enablePositrons = 5;
        scene.enablePositronMovement = 5;
        scene.enableMagnet[0] = scene.enableMagnet[1] = 3;
        scene.enableSwapMagnet[0] = scene.enableSwapMagnet[1] = 7;
        EXPECT_EQ(contactAt(100), "CommutatorAlpha=100.000000\n");
        // Saved here because the leaving call that follows may overwrite both, and the checks need
        // the state during contact as well as after it.
        int movementInContact = scene.enablePositronMovement;
        int magnetInContact = scene.enableMagnet[0];
        EXPECT_EQ(contactAt(170), "CommutatorAlpha=170.000000\ncontactFrames=1\n");
        EXPECT_EQ(scene.enableSwapPolarity, 1);
        if (c.positronsAll == 0) {
            EXPECT_EQ(scene.enablePositrons, 5);
            EXPECT_EQ(movementInContact, 5);
            EXPECT_EQ(scene.enablePositronMovement, 5);
        } else {
            EXPECT_EQ(scene.enablePositrons, 1);
            EXPECT_EQ(movementInContact, 1);
            EXPECT_EQ(scene.enablePositronMovement, 0);
        }
        if (c.magnetsAll == 0) {
            EXPECT_EQ(magnetInContact, 3);
            EXPECT_EQ(scene.enableMagnet[1], 3);
            EXPECT_EQ(scene.enableSwapMagnet[0], 7);
        } else {
            EXPECT_EQ(magnetInContact, 1);
            EXPECT_EQ(scene.enableMagnet[1], 0);
            EXPECT_EQ(scene.enableSwapMagnet[0], 0);
        }
    }
}

// Two coils can carry current at once, with opposite polarity: at 70 coil 1 has 0 and coil 2 has
// 1. Half a turn later, at 250, the same two carry with the polarities exchanged. The period is
// 360 here, as 430 gives the result of 70. A carrying coil's swap is the opposite of its polarity.
TEST_F(CommutatorContact, ThreeCoilWindowsOverlapAndPrintNothing) {
    // Per coil: carries current, polarity, magnet state, swap; 7 marks a value left as it was.
    struct Coil {
        int carries, polarity, magnet, swap;
    };
    struct Case {
        float motorRotX;
        Coil coil1, coil2, coil3;
    };
    // A coil out of contact loses its current and its magnet, both of which start at 1, but keeps
    // its polarity and swap, which start at 7.
    const Coil none{0, 7, 0, 7};
    // The last rows close in on a border. At 6 coil 3 carries alone, at 11.5 coils 1 and 3
    // overlap, and at 12 coil 1 is alone.
    const Case cases[] = {
        {70, {1, 0, 1, 1}, {1, 1, 1, 0}, none},  {430, {1, 0, 1, 1}, {1, 1, 1, 0}, none},
        {250, {1, 1, 1, 0}, {1, 0, 1, 1}, none}, {310, none, {1, 0, 1, 1}, {1, 1, 1, 0}},
        {130, none, {1, 1, 1, 0}, {1, 0, 1, 1}}, {190, {1, 1, 1, 0}, none, {1, 0, 1, 1}},
        {5, none, none, {1, 1, 1, 0}},           {360, none, none, {1, 1, 1, 0}},
        {100, none, {1, 1, 1, 0}, none},         {0, none, none, {1, 1, 1, 0}},
        {12, {1, 0, 1, 1}, none, none},          {11.5f, {1, 0, 1, 1}, none, {1, 1, 1, 0}},
        {6, none, none, {1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "MotorRotX " << c.motorRotX);
        resetScene();
        scene.enablePath2 = 1;
        scene.enablePath3 = 1;
        scene.enablePositronMovement = scene.enablePositronMovement2 = scene.enablePositronMovement3 = 1;
        scene.enableSwapPolarity = scene.enableSwapPolarity2 = scene.enableSwapPolarity3 = 7;
        // In this mode coil 1 drives slot 0, coil 2 slot 1 and coil 3 slot 4, unlike the other
        // modes, where slots 0 and 1 belong together, as do 4 and 5.
        for (int slot : {0, 1, 4}) {
            scene.enableMagnet[slot] = 1;
            scene.enableSwapMagnet[slot] = 7;
        }
        // Slot 5 belongs to no coil here, so its 2 has to come through unchanged.
        scene.enableMagnet[5] = 2;
        EXPECT_EQ(contactAt(c.motorRotX), "");
        const Coil got[3] = {
            {scene.enablePositronMovement, scene.enableSwapPolarity, scene.enableMagnet[0],
             scene.enableSwapMagnet[0]},
            {scene.enablePositronMovement2, scene.enableSwapPolarity2, scene.enableMagnet[1],
             scene.enableSwapMagnet[1]},
            {scene.enablePositronMovement3, scene.enableSwapPolarity3, scene.enableMagnet[4],
             scene.enableSwapMagnet[4]},
        };
        const Coil expected[3] = {c.coil1, c.coil2, c.coil3};
        for (int coil = 0; coil < 3; coil++) {
            SCOPED_TRACE(testing::Message() << "coil " << coil + 1);
            EXPECT_EQ(got[coil].carries, expected[coil].carries);
            EXPECT_EQ(got[coil].polarity, expected[coil].polarity);
            EXPECT_EQ(got[coil].magnet, expected[coil].magnet);
            EXPECT_EQ(got[coil].swap, expected[coil].swap);
        }
        EXPECT_EQ(scene.enableMagnet[5], 2);
        // The three-coil update works from the angle alone: it leaves the contact flags and the
        // frame count of the other modes at 0.
        EXPECT_EQ(scene.isCommutatorContact, 0);
        EXPECT_EQ(scene.isCommutatorContact2, 0);
        EXPECT_EQ(scene.contactFrames, 0);
    }
}

} // namespace
