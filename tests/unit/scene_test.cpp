// The scene record's load values and its reset.
#include "scene/scene.h"
#include "scene/start_values.h"

#include <gtest/gtest.h>

// Both tests work on the one global scene, so each calls resetScene() first and does not depend on
// what ran before it.
TEST(Scene, LoadValuesAndReset) {
    resetScene();
    EXPECT_EQ(scene.firstStart, 10);
    EXPECT_EQ(scene.maxPathCorners, 5);
    EXPECT_EQ(scene.pathStep, 0.025f);
    EXPECT_EQ(scene.MotorRotSpeed, 0.1f);
    EXPECT_EQ(scene.enablePositronsAll, 1);
    EXPECT_EQ(scene.enableMagnetsAll, 1);
    EXPECT_EQ(scene.positronStep, 1);
    EXPECT_EQ(scene.Bat1Y1, 2.0f);
    EXPECT_EQ(scene.Bat2Z1, -0.5f);
    EXPECT_EQ(scene.ArrowZ, 4.5f);

    // Dirties a counter, high indexes of two large arrays and a string's first character, so a
    // reset that skipped one of them would leave a nonzero value behind.
    scene.pathNumber = 12;
    scene.path[99999].end.z = 3;
    scene.positron[9999] = 4;
    scene.SavePath[0] = 'x';
    resetScene();
    EXPECT_EQ(scene.pathNumber, 0);
    EXPECT_EQ(scene.path[99999].end.z, 0.0f);
    EXPECT_EQ(scene.positron[9999], 0);
    EXPECT_EQ(scene.SavePath[0], '\0');
}

TEST(Scene, ProgramStartValues) {
    resetScene();
    setProgramStartValues();
    // No sequence is chosen yet: -1 stands until prepareSequence() writes a number such as 7.
    EXPECT_EQ(scene.animation, -1);
    EXPECT_EQ(scene.startPicNumber, 1000000);
    EXPECT_EQ(scene.MagnetD[0], 1.1f);
    EXPECT_EQ(scene.MagnetL[0], 6.0f);
    EXPECT_EQ(scene.MagnetD[1], 2.6f);
    EXPECT_EQ(scene.MagnetL[1], 0.7f);
    EXPECT_EQ(scene.enableMagnet[0], 0);
    EXPECT_EQ(scene.enableMagnet[1], 0);
}
