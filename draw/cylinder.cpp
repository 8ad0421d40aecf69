// The cylinder between two points.
#include "draw/cylinder.h"

#include "draw/backend.h"

void drawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) {
    gfx().cylinder(x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
}
