// The cylinder's pose: the clamped height difference, length, angle and axis, and where the
// turned tube ends, for every kind of direction.
#include "draw/cylinder.h"
#include "draw/record_backend.h"

#include <gtest/gtest.h>

#include <cmath> // Required for: sqrtf, acos

namespace {

// Where the tube's far end lands: translate to the first point, turn, go `length` along +z.
Point3 farEnd(const Point3& first, const CylinderPose& pose) {
    RecordBackend recorder;
    recorder.translate(first.x, first.y, first.z);
    recorder.rotate(pose.angle, pose.axisX, pose.axisY, pose.axisZ);
    return transformPoint(recorder.modelView(), 0, 0, pose.length);
}

} // namespace

TEST(DrawCylinder, PoseTable) {
    struct Case {
        const char* name;
        Point3 first, second;
        float dz;     // after the clamp
        float length; // exact single-precision value expected
        double angle; // degrees
        Point3 end;   // where the tube ends (the second point, moved by the clamp)
    };
    const float horizontalLength = sqrtf(1.0f + 0.001f * 0.001f);
    const Case cases[] = {
        {"horizontal", {0, 0, 0}, {1, 0, 0}, 0.001f, horizontalLength, 89.9427, {1, 0, 0.001f}},
        {"identical points", {1, 2, 3}, {1, 2, 3}, 0.001f, 0.001f, 0, {1, 2, 3.001f}},
        {"straight up", {0, 0, 0}, {0, 0, 1}, 1, 1, 0, {0, 0, 1}},
        {"straight down", {0, 0, 0}, {0, 0, -1}, -1, 1, -180, {0, 0, -1}},
        {"down a wire step", {4, 2, 0.5f}, {4, 2, 0.47f}, 0.47f - 0.5f, 0.5f - 0.47f, -180, {4, 2, 0.47f}},
        {"lower, dx not 0", {0, 0, 0}, {1, 0, -1}, -1, sqrtf(2), -135, {1, 0, -1}},
        {"lower, dy not 0", {1, 1, 1}, {1, 3, 0}, -1, sqrtf(5), -116.565, {1, 3, 0}},
        {"slightly up", {0, 0, 0}, {1, 0, 0.0004f}, 0.001f, horizontalLength, 89.9427, {1, 0, 0.001f}},
        {"slightly down", {0, 0, 0}, {1, 0, -0.0004f}, -0.001f, horizontalLength, -90.0573, {1, 0, -0.001f}},
        {"up and across", {-1, 2, 0}, {1, 4, 1}, 1, 3, 70.5288, {1, 4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CylinderPose pose = cylinderPose(c.first.x, c.first.y, c.first.z, c.second.x, c.second.y, c.second.z);
        EXPECT_EQ(pose.dz, c.dz);
        EXPECT_FLOAT_EQ(pose.length, c.length);
        EXPECT_NEAR(pose.angle, c.angle, 1e-3);
        Point3 end = farEnd(c.first, pose);
        EXPECT_NEAR(end.x, c.end.x, 2e-6);
        EXPECT_NEAR(end.y, c.end.y, 2e-6);
        EXPECT_NEAR(end.z, c.end.z, 2e-6);
    }
}

TEST(DrawCylinder, AngleAndAxisAsComputedInSinglePrecision) {
    // The exact numbers: dz clamped, length in single precision, the angle from the quotient
    // of the two values times 1000, the axis scaled by dz so that it turns round going down.
    CylinderPose up = cylinderPose(0, 0, 0, 0.3f, -0.4f, 0);
    EXPECT_EQ(up.length, sqrtf(0.3f * 0.3f + -0.4f * -0.4f + 0.001f * 0.001f));
    EXPECT_EQ(up.angle, float(std::acos(double((0.001f * 1000) / (up.length * 1000))) * 57.2957795));
    EXPECT_EQ(up.axisX, 0.4f * 0.001f * 1000);
    EXPECT_EQ(up.axisY, 0.3f * 0.001f * 1000);
    EXPECT_EQ(up.axisZ, 0.000001f);

    CylinderPose down = cylinderPose(0, 0, 0, 1, 0, -1);
    EXPECT_EQ(down.axisX, 0);
    EXPECT_EQ(down.axisY, -1000);
    EXPECT_EQ(down.axisZ, 0.000001f);
    EXPECT_EQ(down.angle, -135);

    // Straight up needs no turn at all; straight down is a half turn about x, not about z.
    CylinderPose straightUp = cylinderPose(2, 2, 0, 2, 2, 5);
    EXPECT_EQ(straightUp.angle, 0);
    CylinderPose straightDown = cylinderPose(2, 2, 5, 2, 2, 0);
    EXPECT_EQ(straightDown.angle, -180);
    EXPECT_EQ(straightDown.axisX, 1);
    EXPECT_EQ(straightDown.axisY, 0);
    EXPECT_EQ(straightDown.axisZ, 0);
}

TEST(DrawCylinder, GoesThroughTheBackEndWithItsArguments) {
    // The cone widening towards the second point: base radius with the first point.
    RecordBackend recorder;
    setDrawBackend(&recorder);
    drawCylinder(0, 0, 0, 0, 0, 2, 0.01f, 0.35f, 16, 1);
    drawCylinder(1, 2, 3, 4, 5, 6, 0.2f, 0.2f, 32, 0);
    setDrawBackend(nullptr);
    std::vector<DrawCall> cylinders = recorder.only(DrawCall::Cylinder);
    ASSERT_EQ(cylinders.size(), 2u);
    EXPECT_EQ(cylinders[0].value[5], 2);
    EXPECT_EQ(cylinders[0].value[6], double(0.01f));
    EXPECT_EQ(cylinders[0].value[7], double(0.35f));
    EXPECT_EQ(cylinders[0].count[0], 16);
    EXPECT_EQ(cylinders[0].count[1], 1);
    EXPECT_EQ(cylinders[1].value[0], 1);
    EXPECT_EQ(cylinders[1].value[3], 4);
    EXPECT_EQ(cylinders[1].count[0], 32);
    EXPECT_EQ(cylinders[1].count[1], 0);
}
