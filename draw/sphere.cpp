// The lit sphere.
#include "draw/sphere.h"

#include "draw/backend.h"

void drawSphere(float x, float y, float z, double sphereRadius, int slices, int stacks) {
    gfx().sphere(x, y, z, sphereRadius, slices, stacks);
}
