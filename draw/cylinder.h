// The cylinder between two points: a GLU tube, optionally closed by disks. Its pose (length,
// turn angle and axis) is plain arithmetic here; GL sees it in cylinder_gl.cpp.
#pragma once

// Where the tube goes: after a translation to the first point and a rotation by `angle`
// degrees about the axis, the local +z axis points towards the second point, and the tube
// is `length` long.
struct CylinderPose {
    float dz;                  // height difference, kept at least 0.001 away from zero
    float length;              // single precision, from the adjusted height difference
    float angle;               // degrees
    float axisX, axisY, axisZ; // rotation axis, not normalised
};

CylinderPose cylinderPose(float x1, float y1, float z1, float x2, float y2, float z2);

// Draws a cylinder (or cone) from (x1, y1, z1) to (x2, y2, z2) through the drawing back end.
// caps = 1 closes both ends with disks.
void drawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps);

// OpenGL emission of the cylinder, used by the OpenGL back end. The model-view matrix is the
// same afterwards.
void emitCylinderGL(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                    float topRadius, int slices, int caps);
