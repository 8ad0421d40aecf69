// The cylinder between two points: its pose, and the call through the drawing back end.
#include "draw/cylinder.h"

#include "draw/backend.h"

#include <cmath> // Required for: sqrtf, acos

CylinderPose cylinderPose(float x1, float y1, float z1, float x2, float y2, float z2) {
    CylinderPose pose{};
    float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    // A height difference of at least 0.001 in magnitude: an exactly horizontal cylinder is
    // tilted upward by that much.
    if (dz < 0.001f && dz > 0) {
        dz = 0.001f;
    }
    if (dz > -0.001f && dz < 0) {
        dz = -0.001f;
    }
    if (dz == 0) {
        dz = 0.001f;
    }
    pose.dz = dz;
    pose.length = std::sqrt(dx * dx + dy * dy + dz * dz);
    float ratio = (dz * 1000) / (pose.length * 1000);
    pose.angle = float(std::acos(double(ratio)) * 57.2957795);
    if (dz < 0) {
        pose.angle = -pose.angle;
    }
    // The factor dz turns the axis round when the cylinder goes down, which the negated angle
    // makes good; the small z part keeps the axis from vanishing when dx and dy are both 0.
    pose.axisX = -dy * dz * 1000;
    pose.axisY = dx * dz * 1000;
    pose.axisZ = 0.000001f;
    // Straight down, that small z part would be the whole axis, and a turn about +z leaves +z
    // where it is: the tube would go up from the first point. A half turn about x goes down.
    if (dz < 0 && pose.axisX == 0 && pose.axisY == 0) {
        pose.axisX = 1;
        pose.axisZ = 0;
    }
    return pose;
}

void drawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) {
    gfx().cylinder(x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
}
