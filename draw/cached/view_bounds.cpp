// The bounding-sphere test of a shape against the six sides of the view volume, in double
// precision with a margin, so that it never leaves out a shape one of whose vertices is seen.
#include "draw/cached/view_bounds.h"

#include "draw/cylinder.h"

#include <algorithm> // Required for: max
#include <cmath>     // Required for: sqrt, fabs, isfinite

namespace {

// The margin over the roundings: a vertex's clip coordinates come from single-precision sums of
// products (the shape's matrix, the vertex through it, then the projection), together off by at
// most about eight times 2^-24 (5e-7) of the absolute terms they sum; this is eight times that.
constexpr double relativeMargin = 4e-6;

} // namespace

ViewSides viewSidesOf(const GlMatrix& projection, const GlMatrix& modelView) {
    // Rows of projection times model-view, in double precision, and of their absolute values: what
    // the GL's sums add up before anything cancels.
    double rows[4][4], absoluteRows[4][4];
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            double sum = 0, absoluteSum = 0;
            for (int k = 0; k < 4; k++) {
                const double p = projection.m[k * 4 + row], m = modelView.m[column * 4 + k];
                sum += p * m;
                absoluteSum += std::fabs(p) * std::fabs(m);
            }
            rows[row][column] = sum;
            absoluteRows[row][column] = absoluteSum;
        }
    }
    // Each side: w + x < 0, w - x < 0, and so for y and z.
    ViewSides sides{};
    for (int axis = 0; axis < 3; axis++) {
        for (int half = 0; half < 2; half++) {
            const double sign = half == 0 ? 1.0 : -1.0;
            const int side = 2 * axis + half;
            double* plane = sides.plane[side];
            double size = 0;
            for (int column = 0; column < 4; column++) {
                plane[column] = rows[3][column] + sign * rows[axis][column];
                size += absoluteRows[3][column] + absoluteRows[axis][column];
            }
            sides.size[side] = size;
            sides.gradient[side] = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        }
    }
    return sides;
}

bool beyondTheView(const ShapeKey& key, const GlMatrix& projection) {
    return beyondTheSides(key, viewSidesOf(projection, key.modelView));
}

bool beyondTheSides(const ShapeKey& key, const ViewSides& sides) {
    // The sphere in the coordinates of the call: a sphere's own; around a cylinder, every point of
    // its tube and disks lies within its length and its larger radius of its first point, however
    // the tube is turned.
    double centre[3], radius;
    if (key.kind == ShapeKind::sphere) {
        centre[0] = key.sphere.x;
        centre[1] = key.sphere.y;
        centre[2] = key.sphere.z;
        radius = std::fabs(key.sphere.radius);
    } else {
        const CylinderCall& c = key.cylinder;
        const CylinderPose pose = cylinderPose(c.x1, c.y1, c.z1, c.x2, c.y2, c.z2);
        centre[0] = c.x1;
        centre[1] = c.y1;
        centre[2] = c.z1;
        radius = std::fabs(double(pose.length)) +
                 std::max(std::fabs(double(c.baseRadius)), std::fabs(double(c.topRadius)));
    }
    if (!std::isfinite(radius)) {
        return false;
    }
    // Beyond a side when the largest value over the sphere, the centre's plus the radius times the
    // gradient's length, is below zero by more than the margin.
    const double reach = std::fabs(centre[0]) + std::fabs(centre[1]) + std::fabs(centre[2]) + 1 + radius;
    for (int side = 0; side < 6; side++) {
        const double* plane = sides.plane[side];
        const double atCentre = plane[0] * centre[0] + plane[1] * centre[1] + plane[2] * centre[2] + plane[3];
        const double margin = relativeMargin * sides.size[side] * reach;
        const double largest = atCentre + radius * sides.gradient[side] + margin;
        if (std::isfinite(largest) && largest < 0) {
            return true;
        }
    }
    return false;
}
