// The brushes riding on the commutator: tip heights, arms and leads, and the charges on the leads.
#include "draw/record_backend.h"
#include "frame/charges.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "tests/support/same_color.h"
#include "tests/support/recording_test.h"

#include <gtest/gtest.h>

#include <cmath>  // Required for: sin
#include <vector> // Required for: recorded calls

namespace {

// Works in double, so the expected values are computed apart from the float results under test;
// that is why they are compared with a tolerance.
double sinDegrees(double angle) {
    return std::sin(angle * M_PI / 180);
}

// The expected numbers fit one chain. At 90 degrees the height is 0.4 * 1 + 0.2 = 0.6, the tip
// lies 0.2 * 4.7 / 4 = 0.235 above 0.6, at 0.835, and 0.235 * 4 / 4.7 brings back 0.2 for k1.
TEST(CommutatorGeometry, TipHeightsPerMode) {
    // One coil at 90 degrees: the upper arm's height is exactly 0.6 and its tip at about 0.835.
    BrushGeometry brush = brushGeometry(90, CommutatorMode::oneCoil);
    EXPECT_EQ(brush.h1, 0.6f);
    EXPECT_EQ(brush.h2, 0.6f);
    EXPECT_NEAR(brush.t1, 0.835, 1e-6);
    EXPECT_EQ(brush.t2, brush.t1);
    EXPECT_NEAR(brush.k1, 0.2, 1e-6);
    EXPECT_EQ(brush.k2, brush.k1);

    // Both arms share the upper arm's height with one or two coils.
    for (CommutatorMode mode : {CommutatorMode::oneCoil, CommutatorMode::twoCoil}) {
        brush = brushGeometry(30.1f, mode);
        EXPECT_EQ(brush.h2, brush.h1);
        EXPECT_EQ(brush.t2, brush.t1);
    }
    // The tip is rounded to float after the 0.4 and again after the 0.2: at 30.1 a single
    // rounding would give 0.600710034.
    EXPECT_EQ(brushGeometry(30.1f, CommutatorMode::oneCoil).t1, 0.600710094f);

    // Two coils: the highest of the three bar pairs' candidates.
    EXPECT_EQ(brushGeometry(0, CommutatorMode::twoCoil).h1, 0.6f);
    // At 45 degrees both modes agree on 0.4 * 0.7071 + 0.2, about 0.483. At 0 they differ: two
    // coils give 0.6, as checked above, while one coil gives the floor of 0.4 checked in the next
    // test.
    EXPECT_NEAR(brushGeometry(45, CommutatorMode::twoCoil).h1, 0.4 * sinDegrees(45) + 0.2, 1e-6);
    EXPECT_NEAR(brushGeometry(45, CommutatorMode::oneCoil).h1, 0.4 * sinDegrees(45) + 0.2, 1e-6);

    // Three coils: each arm its own six candidates of amplitude 0.6.
    brush = brushGeometry(70, CommutatorMode::threeCoil);
    // The arms differ here: at 70 degrees the first height is about 0.764, and the second, which
    // follows the sine of 50 degrees, about 0.660.
    EXPECT_NEAR(brush.h1, 0.6 * sinDegrees(70) + 0.2, 1e-6);
    EXPECT_NEAR(brush.h2, 0.6 * sinDegrees(50) + 0.2, 1e-6);
    EXPECT_NEAR(brush.k2, (brush.t2 - 0.6) * 4 / 4.7, 1e-6);
}

TEST(CommutatorGeometry, NoHeightBelowPointFourAndNoTipBelowPointSix) {
    for (CommutatorMode mode :
         {CommutatorMode::oneCoil, CommutatorMode::twoCoil, CommutatorMode::threeCoil}) {
        // The step of 0.25 is exact in float, so the sum gathers no rounding error and the sweep
        // includes 360 itself. The checks are fatal so that one wrong rule stops at its first
        // angle instead of reporting hundreds.
        for (float alpha = 0; alpha <= 360; alpha += 0.25f) {
            BrushGeometry brush = brushGeometry(alpha, mode);
            ASSERT_GE(brush.h1, 0.4f) << alpha;
            ASSERT_GE(brush.h2, 0.4f) << alpha;
            ASSERT_GE(brush.t1, 0.6f) << alpha;
            ASSERT_GE(brush.t2, 0.6f) << alpha;
            ASSERT_GE(brush.k1, 0.0f) << alpha;
        }
    }
    // At the floor both come out exactly: tip 0.6, no rise.
    BrushGeometry floor = brushGeometry(0, CommutatorMode::oneCoil);
    EXPECT_EQ(floor.h1, 0.4f);
    EXPECT_EQ(floor.t1, 0.6f);
    EXPECT_EQ(floor.k1, 0.0f);
}

// The first argument counts steps along a lead and its rod, with the joint at 95. A plus route
// climbs at constant z from -2.5 to the joint, then moves to z = 0 while rising by k. At 142, 47
// steps past the joint, that gives y = 0.6 + 47 * 0.2 / 95, about 0.699, and z about -2.02. A
// minus route runs the other way, from z = 0 out to the joint and then down.
TEST(CommutatorGeometry, LeadRoutesJoinAtTheJointsAndTheAxis) {
    struct Case {
        const char* route;
        LeadPoint got;
        double y, z;
    };
    // The same rise that one coil gives at 90 degrees, so the routes meet z = 0 at 0.8 or -0.8.
    const float k = 0.2f;
    const Case cases[] = {
        {"plus 0", plusRoute(0, k), -2.5, -4},
        {"plus 94", plusRoute(94, k), 0.03263158 * 94 - 2.5, -4},
        {"plus 95", plusRoute(95, k), 0.6, -4},
        {"plus 142", plusRoute(142, k), 47 * 0.2 / 95 + 0.6, 47 * 4.0 / 95 - 4},
        {"plus 190", plusRoute(190, k), 0.8, 0},
        {"reversed plus 0", reversedPlusRoute(0, k), -2.5, 4},
        {"reversed plus 94", reversedPlusRoute(94, k), 0.02 * 94 - 2.5, 4},
        {"reversed plus 95", reversedPlusRoute(95, k), -0.6, 4},
        {"reversed plus 190", reversedPlusRoute(190, k), -0.8, 0},
        {"minus 0", minusRoute(0, k), -0.8, 0},
        {"minus 94", minusRoute(94, k), -(0.2 / 95 + 0.6), 94 * 4.0 / 95},
        {"minus 95", minusRoute(95, k), -0.6, 4},
        {"minus 184", minusRoute(184, k), -0.6 - 0.02 * 89, 4},
        {"reversed minus 0", reversedMinusRoute(0, k), 0.8, 0},
        {"reversed minus 95", reversedMinusRoute(95, k), 0.6, -4},
        {"reversed minus 184", reversedMinusRoute(184, k), 0.6 - 0.03263158 * 89, -4},
    };
    for (const Case& c : cases) {
        // The tolerance leaves room for the rounded float steps: 95 times 0.03263158 is slightly
        // more than 3.1.
        EXPECT_NEAR(c.got.y, c.y, 2e-6) << c.route;
        EXPECT_NEAR(c.got.z, c.z, 2e-6) << c.route;
    }
    // 95 climbs of 3.1 / 95 from -2.5 reach the joint at 0.6.
    EXPECT_EQ(0.03263158f, float(3.1 / 95));
    EXPECT_NEAR(plusRoute(94, k).y + 0.03263158f, 0.6, 1e-6);
}

class Brushes : public RecordingTest {
  protected:
    void SetUp() override {
        RecordingTest::SetUp();
        scene.enableCommutator = 1;
        scene.startPicNumber = 1000000;
        // Two different x values, so a recorded charge shows which of them it used: the tests
        // expect 6.2 for the minus charge of the swapped motor and 5.7 for the others.
        scene.Bat1X1 = 5.7f;
        scene.Bat1X2 = 6.2f;
    }

    // The lead charges one commutator phase draws: spheres of radius 0.3.
    std::vector<DrawCall> leadCharges() {
        recorder.clear();
        // The phase may print contact lines, which would clutter the test output. Every capture
        // has to be closed by GetCapturedStdout, since googletest allows one stdout capture at a
        // time.
        testing::internal::CaptureStdout();
        commutatorPhase();
        testing::internal::GetCapturedStdout();
        std::vector<DrawCall> charges;
        for (const DrawCall& sphere : recorder.only(DrawCall::Sphere)) {
            // The radius separates the charges from the joints, which are spheres of radius 0.2.
            if (sphere.value[3] == 0.3) {
                charges.push_back(sphere);
            }
        }
        return charges;
    }
};

TEST_F(Brushes, ArmsJointsAndLeadsAreGoldenInTheFixedFrame) {
    scene.MotorRotX = 90;
    scene.enableMotorRot = 1;
    // The brushes are placed for the angle before the frame's turn, while the rotor is drawn with
    // the angle after it. Hence the geometry below is taken at 90 and the rotation found in the
    // recording is 90.1.
    drawGLScene();
    BrushGeometry brush = brushGeometry(90, CommutatorMode::oneCoil);

    // What the frame draws before the rotor turn, its fourth rotation after the camera's three.
    std::vector<DrawCall> rods, spheres;
    int rotations = 0;
    for (const DrawCall& call : recorder.calls) {
        // Counting rotations finds the border between fixed and turning parts. The loop stops at
        // the fourth, so rods and spheres of the rotor do not reach the lists.
        rotations += call.kind == DrawCall::Rotate ? 1 : 0;
        if (rotations == 4) {
            EXPECT_EQ(call.value[0], 90.1f);
            break;
        }
        if (call.kind == DrawCall::Cylinder) {
            rods.push_back(call);
        } else if (call.kind == DrawCall::Sphere) {
            spheres.push_back(call);
        }
    }
    ASSERT_EQ(rods.size(), 4u);
    // One row per rod, start point and then end point: upper arm, upper lead, lower arm, lower
    // lead. An arm runs from its joint to its tip, a lead from the same joint down to y = -2.5.
    // The lower tip is 0.0001 less deep than -t2.
    const double expected[4][6] = {
        {5.7f, 0.6f, -4, 5.7f, brush.t1, 0.7f},
        {5.7f, 0.6f, -4, 5.7f, -2.5f, -4},
        {5.7f, -0.6f, 4, 5.7f, 0.0001f - brush.t2, -0.7f},
        {5.7f, -0.6f, 4, 5.7f, -2.5f, 4},
    };
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        for (int v = 0; v < 6; v++) {
            EXPECT_EQ(rods[i].value[v], expected[i][v]) << v;
        }
        EXPECT_EQ(rods[i].value[6], 0.2f);
        EXPECT_EQ(rods[i].value[7], 0.2f);
        EXPECT_EQ(rods[i].count[0], 16);
        EXPECT_EQ(rods[i].count[1], 1);
        EXPECT_TRUE(sameColor(rods[i].color, lightGolden1));
        // Drawn before the rotor turn: the camera pose alone, here the identity.
        EXPECT_EQ(rods[i].modelView, identityMatrix());
    }
    // The order matters to the checks below, which take the first two spheres as the upper and the
    // lower joint.
    ASSERT_EQ(spheres.size(), 4u); // two joints, one plus and one minus lead charge
    EXPECT_EQ(spheres[0].value[1], 0.6f);
    EXPECT_EQ(spheres[0].value[2], -4);
    EXPECT_EQ(spheres[1].value[1], -0.6f);
    EXPECT_EQ(spheres[1].value[2], 4);
    for (int i : {0, 1}) {
        EXPECT_EQ(spheres[i].value[3], 0.2);
        EXPECT_EQ(spheres[i].count[0], 20);
        EXPECT_TRUE(sameColor(spheres[i].color, lightGolden1));
    }
    EXPECT_EQ(scene.MotorRotX, 90.1f);
}

// A charge is drawn at its old position and then stepped, so a case starting at 10 with step 2 is
// drawn at 10 and leaves 12 in the scene. The plus charge still steps from 194 but rests at 195,
// where it stays visible. The minus charge steps from 184 to 186, and at 185 it neither moves nor
// is drawn.
TEST_F(Brushes, TheSingleLeadChargesStepAlongTheirRoutesUntilTheirEnds) {
    struct Case {
        int enablePath2, enablePath3, movement, swapMotor, step, plus, minus;
        int plusAfter, minusAfter;
        bool minusDrawn;
    };
    // With three coils the arms differ: the minus charge rides the lower arm's rise, the reversed
    // one the upper arm's.
    const Case cases[] = {
        {0, 0, 1, 0, 2, 10, 100, 12, 102, true},   {0, 0, 0, 0, 2, 10, 100, 10, 100, true},
        {0, 0, 1, 0, 2, 194, 184, 196, 186, true}, {0, 0, 1, 0, 2, 195, 185, 195, 185, false},
        {1, 0, 0, 0, 2, 0, 100, 0, 105, true},     {0, 0, 1, 1, 1, 10, 30, 11, 31, true},
        {0, 1, 1, 0, 1, 120, 50, 121, 51, true},   {0, 1, 1, 1, 1, 120, 50, 121, 51, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enablePath2 " << c.enablePath2 << ", movement " << c.movement
                                        << ", plus " << c.plus << ", minus " << c.minus);
        // Without this the contact update would set enablePositronMovement itself, since 90
        // degrees is inside the contact window, and the cases with movement 0 could not be held
        // still.
        scene.enablePositronsAll = 0;
        scene.enablePath2 = c.enablePath2;
        scene.enablePath3 = c.enablePath3;
        scene.enablePositronMovement = c.movement;
        scene.enableSwapMotor = c.swapMotor;
        scene.positronStep = c.step;
        scene.positronPlusPos = c.plus;
        scene.positronMinusPos = c.minus;
        scene.MotorRotX = 90;
        // Taken after the path switches are set, because the mode is derived from the scene.
        BrushGeometry brush = brushGeometry(90, commutatorMode());
        if (c.enablePath3 != 0) {
            // The choice of arm can be told from the drawn position when the two rises differ, so
            // the three-coil cases insist on that first.
            ASSERT_NE(brush.k1, brush.k2);
        }
        std::vector<DrawCall> charges = leadCharges();
        EXPECT_EQ(scene.positronPlusPos, c.plusAfter);
        EXPECT_EQ(scene.positronMinusPos, c.minusAfter);

        size_t plusCount = c.enablePath2 != 0 ? 0 : 1; // a train at 0 has no charge
        ASSERT_EQ(charges.size(), plusCount + (c.minusDrawn ? 1 : 0));
        if (plusCount == 1) {
            LeadPoint plus = plusRoute(c.plus, brush.k1);
            EXPECT_EQ(charges[0].value[0], 5.7f);
            EXPECT_EQ(charges[0].value[1], plus.y);
            EXPECT_EQ(charges[0].value[2], plus.z);
        }
        if (c.minusDrawn) {
            // The minus charge is drawn after the plus one, so it is the last in the list whether
            // or not a plus charge precedes it.
            const DrawCall& minus = charges.back();
            LeadPoint at =
                c.swapMotor != 0 ? reversedMinusRoute(c.minus, brush.k1) : minusRoute(c.minus, brush.k2);
            EXPECT_EQ(minus.value[0], c.swapMotor != 0 ? 6.2f : 5.7f);
            EXPECT_EQ(minus.value[1], at.y);
            EXPECT_EQ(minus.value[2], at.z);
        }
    }
}

// The charges of a train follow the head at distances of 25 while their position is above 0: a
// head at 95 gives 95, 70, 45 and 20, and a head at 25 gives just itself. The expected heads fit
// one step per charge drawn, with 165 as the end: four charges move 95 to 99, seven move 160 to
// 165.
TEST_F(Brushes, ATrainOfLeadChargesFeedsTwoCoils) {
    struct Case {
        int swapMotor, head;
        std::vector<int> drawnAt;
        int headAfter;
    };
    const Case cases[] = {
        {1, 95, {95, 70, 45, 20}, 99},
        {0, 95, {95, 70, 45, 20}, 99},
        {0, 160, {160, 135, 110, 85, 60, 35, 10}, 165},
        {0, 165, {165, 140, 115, 90, 65, 40, 15}, 165},
        {0, 25, {25}, 26},
        {0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enableSwapMotor " << c.swapMotor << ", head " << c.head);
        scene.enablePath2 = 1;
        scene.enableSwapMotor = c.swapMotor;
        scene.positronPlusPos = c.head;
        // At 185 the minus charge is past its last drawn position, so the list holds the plus
        // train and nothing else.
        scene.positronMinusPos = 185;
        scene.MotorRotX = 60;
        BrushGeometry brush = brushGeometry(60, CommutatorMode::twoCoil);
        std::vector<DrawCall> charges = leadCharges();
        EXPECT_EQ(scene.positronPlusPos, c.headAfter);
        ASSERT_EQ(charges.size(), c.drawnAt.size());
        for (size_t i = 0; i < charges.size(); i++) {
            int s = c.drawnAt[i];
            LeadPoint at = c.swapMotor != 0 ? reversedPlusRoute(s, brush.k1) : plusRoute(s, brush.k1);
            EXPECT_EQ(charges[i].value[0], 5.7f) << s;
            EXPECT_EQ(charges[i].value[1], at.y) << s;
            EXPECT_EQ(charges[i].value[2], at.z) << s;
        }
        // The reversed display's charge at 95 sits on the lower arm's joint.
        if (c.swapMotor != 0) {
            EXPECT_EQ(charges[0].value[1], -0.6f);
            EXPECT_EQ(charges[0].value[2], 4);
        }
    }
}

// Any paintPath above 0 is enough for blue, which 1 shows at the border. The scene is not reset
// between the rounds, so the two charges move on from round to round.
TEST_F(Brushes, LeadChargesAreBlueOnAPaintedCircuit) {
    for (int paintPath : {0, 1, 500}) {
        scene.paintPath = paintPath;
        std::vector<DrawCall> charges = leadCharges();
        ASSERT_EQ(charges.size(), 2u);
        for (const DrawCall& charge : charges) {
            EXPECT_TRUE(sameColor(charge.color, paintPath > 0 ? lightBlue1 : lightRed1)) << paintPath;
        }
    }
}

} // namespace
