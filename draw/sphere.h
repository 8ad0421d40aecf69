// The lit sphere: a grid of positions and unit normals, sent as caps and body.
#pragma once

// Draws a sphere of the given radius centred on (x, y, z) through the drawing back end.
void drawSphere(float x, float y, float z, double sphereRadius, int slices, int stacks);

// OpenGL emission of the sphere, used by the OpenGL back end.
void emitSphereGL(float x, float y, float z, double sphereRadius, int slices, int stacks);
