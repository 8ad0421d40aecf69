// The cylinder between two points: a GLU tube, optionally closed by disks.
#pragma once

// Draws a cylinder (or cone) from (x1, y1, z1) to (x2, y2, z2) through the drawing back end.
void drawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps);

// OpenGL emission of the cylinder, used by the OpenGL back end.
void emitCylinderGL(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                    float topRadius, int slices, int caps);
