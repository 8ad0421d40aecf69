// The lit sphere: its grid, its faces, and the call through the drawing back end.
#include "draw/sphere.h"

#include "draw/backend.h"

#include <cmath> // Required for: sin, cos

// Turns a sphere request into grid points and numbered faces, and hands the draw request itself to
// the back end. The grid and face functions all clamp their divisions here, and clamping twice
// changes nothing, so callers may pass requested or already clamped counts. Faces hold indices
// into the grid, so both must be given the same divisions.
int sphereDivisions(int requested) {
    if (requested > sphereDivisionCapacity) {
        return sphereDivisionCapacity;
    }
    return requested < 2 ? 2 : requested;
}

void fillSphereGrid(SphereGrid& grid, double sphereRadius, int slices, int stacks) {
    const double twoPi = 6.283185307179586;
    const double pi = 3.141592653589793;
    grid.slices = sphereDivisions(slices);
    grid.stacks = sphereDivisions(stacks);
    // Both ends are included: the last column repeats longitude 0 after a full turn, so faces can
    // use s + 1 without wrapping.
    for (int s = 0; s <= grid.slices; s++) {
        double longitude = s * twoPi / grid.slices;
        double cosLongitude = std::cos(longitude), sinLongitude = std::sin(longitude);
        for (int h = 0; h <= grid.stacks; h++) {
            double latitude = h * pi / grid.stacks;
            double sinLatitude = std::sin(latitude), cosLatitude = std::cos(latitude);
            float* normal = grid.normal[s][h];
            normal[0] = float(cosLongitude * sinLatitude);
            normal[1] = float(sinLongitude * sinLatitude);
            normal[2] = float(cosLatitude);
            float* position = grid.position[s][h];
            position[0] = float(cosLongitude * (sinLatitude * sphereRadius));
            position[1] = float(sinLongitude * (sinLatitude * sphereRadius));
            position[2] = float(cosLatitude * sphereRadius);
        }
    }
}

int sphereFaceCount(int slices, int stacks) {
    slices = sphereDivisions(slices);
    stacks = sphereDivisions(stacks);
    // With 8 slices and 4 stacks, 16 cap triangles and 8 * 2 body quadrilaterals make 32 faces.
    return 2 * slices + slices * (stacks - 2);
}

SphereFace sphereFace(int slices, int stacks, int index) {
    slices = sphereDivisions(slices);
    stacks = sphereDivisions(stacks);
    SphereFace face{};
    if (index < slices) {
        // North cap: the pole, then the first ring.
        int s = index;
        face = {3, {s, s, s + 1, 0}, {0, 1, 1, 0}};
    } else if (index < 2 * slices) {
        // South cap: the last ring and the pole.
        int s = index - slices, k = stacks - 1;
        face = {3, {s, s, s + 1, 0}, {k, k + 1, k, 0}};
    } else {
        // Body: bands 1 to stacks - 2 of each longitude.
        int band = index - 2 * slices;
        // With 8 slices and 4 stacks, index 19 is band 3, giving s = 1 and h = 2. With 2 stacks
        // the caps use up every valid index, so the zero divisor is not reached.
        int s = band / (stacks - 2), h = 1 + band % (stacks - 2);
        face = {4, {s, s, s + 1, s + 1}, {h, h + 1, h + 1, h}};
    }
    return face;
}

void drawSphere(float x, float y, float z, double sphereRadius, int slices, int stacks) {
    // The counts go on unclamped, so a recording shows the requested numbers.
    gfx().sphere(x, y, z, sphereRadius, slices, stacks);
}
