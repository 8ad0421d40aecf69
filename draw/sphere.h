// The lit sphere: a grid of positions and unit normals, sent as two caps of triangles and a body
// of quadrilaterals. The grid and the faces are plain numbers here; GL sees them in sphere_gl.cpp.
#pragma once

// Divisions are capped at 128 because the scratch grids hold 129 x 129 entries.
constexpr int sphereDivisionCapacity = 128;

// The divisions actually used for a requested number: at most 128, and at least 2, the fewest
// that still make two caps.
int sphereDivisions(int requested);

// Positions and unit normals of the grid, entry [s][h] for longitude index s (0 to slices) and
// latitude index h (0 to stacks, h = 0 on the +z pole). Single precision, as sent to GL.
struct SphereGrid {
    int slices, stacks; // divisions in use, already capped
    float position[sphereDivisionCapacity + 1][sphereDivisionCapacity + 1][3];
    float normal[sphereDivisionCapacity + 1][sphereDivisionCapacity + 1][3];
};

// Fills the grid of a sphere of radius `sphereRadius` centred on the origin.
void fillSphereGrid(SphereGrid& grid, double sphereRadius, int slices, int stacks);

// One face: three or four grid entries (s, h), counter-clockwise seen from outside.
struct SphereFace {
    int corners;
    int s[4], h[4];
};

// Faces in the order they are sent: the north cap's triangles, the south cap's triangles, then
// the body's quadrilaterals, longitude by longitude. Divisions as in SphereGrid (capped).
int sphereFaceCount(int slices, int stacks);
SphereFace sphereFace(int slices, int stacks, int index);

// Draws a sphere of the given radius centred on (x, y, z) through the drawing back end.
void drawSphere(float x, float y, float z, double sphereRadius, int slices, int stacks);

// OpenGL emission of the sphere, used by the OpenGL back end. Leaves filled polygons on both
// sides, blending off, depth test on and the current colour white.
void emitSphereGL(float x, float y, float z, double sphereRadius, int slices, int stacks);
