// The bounding-sphere test against the six sides of the view volume, as a table: spheres and
// cylinders just inside, across and just outside each side, under the window's perspective, the
// orthographic sequences' combined projection and a mirrored one, with and without a turned
// model-view. It may leave a shape out only where the test on its tessellated vertices does.
#include "draw/cached/view_bounds.h"

#include "draw/cached/clip_view.h"
#include "draw/cached/glu_shapes.h"
#include "tests/support/window_projection.h"

#include <gtest/gtest.h>

#include <cmath>  // Required for: sqrt, fabs
#include <string> // Required for: the cases' names

namespace {

// The inverse of a 4x4 matrix in double precision (Gauss-Jordan with pivoting), column-major.
void invert(const GlMatrix& matrix, double inverse[16]) {
    double a[4][8];
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            a[row][column] = matrix.m[column * 4 + row];
            a[row][4 + column] = row == column ? 1 : 0;
        }
    }
    for (int column = 0; column < 4; column++) {
        int pivot = column;
        for (int row = column + 1; row < 4; row++) {
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) {
                pivot = row;
            }
        }
        for (int k = 0; k < 8; k++) {
            std::swap(a[column][k], a[pivot][k]);
        }
        const double divisor = a[column][column];
        for (int k = 0; k < 8; k++) {
            a[column][k] /= divisor;
        }
        for (int row = 0; row < 4; row++) {
            if (row != column) {
                const double factor = a[row][column];
                for (int k = 0; k < 8; k++) {
                    a[row][k] -= factor * a[column][k];
                }
            }
        }
    }
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            inverse[column * 4 + row] = a[row][4 + column];
        }
    }
}

// `matrix` times (x, y, z, w), divided by its w.
void transform(const double matrix[16], const double in[4], double out[3]) {
    double r[4];
    for (int row = 0; row < 4; row++) {
        r[row] = 0;
        for (int k = 0; k < 4; k++) {
            r[row] += matrix[k * 4 + row] * in[k];
        }
    }
    for (int i = 0; i < 3; i++) {
        out[i] = r[i] / r[3];
    }
}

// What the cached path decides from the shape's tessellated vertices: all beyond one side.
bool verticesBeyondTheView(const ShapeKey& key, const ClipView& view) {
    Mesh mesh;
    mesh.asSent = true;
    tessellateShape(key, view, mesh);
    return !mesh.vertices.empty() && mesh.outsideAll != 0;
}

TEST(ViewBounds, NeverLeavesOutAShapeWhoseVerticesAreSeenAndLeavesOutWhatLiesWellBeyond) {
    const std::vector<NamedProjection> projections = viewProjections();
    const GlMatrix modelViews[] = {glIdentityMatrix(), turnedModelView()};
    // Along the side's outward normal, in units of the shape's reach: wholly inside, across, just
    // beyond, well beyond.
    const double offsets[] = {-1.5, 0, 1.05, 2};
    int cases = 0, leftOut = 0;
    for (const NamedProjection& projection : projections) {
        ClipView view;
        ASSERT_TRUE(makeClipView(projection.matrix, view)) << projection.name;
        view.projection = projection.matrix;
        double unproject[16];
        invert(projection.matrix, unproject);
        for (const GlMatrix& modelView : modelViews) {
            double toModel[16];
            invert(modelView, toModel);
            for (int axis = 0; axis < 3; axis++) {
                for (const double sign : {1.0, -1.0}) {
                    // A point on the side: the middle of the face in normalised device coordinates,
                    // deep in the view for the four sides around it.
                    double ndc[4] = {0, 0, 0.9, 1};
                    ndc[axis] = -sign;
                    double eye[3];
                    transform(unproject, ndc, eye);
                    // The side's function w + sign * coordinate grows inwards: its gradient.
                    double inward[3], length = 0;
                    for (int i = 0; i < 3; i++) {
                        inward[i] = projection.matrix.m[i * 4 + 3] + sign * projection.matrix.m[i * 4 + axis];
                        length += inward[i] * inward[i];
                    }
                    length = std::sqrt(length);
                    const double distance = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
                    const float radius = float(0.01 * distance + 0.001);
                    for (const bool sphere : {true, false}) {
                        const double reach = sphere ? radius : 3.0 * radius;
                        for (const double offset : offsets) {
                            double at[4], model[3];
                            for (int i = 0; i < 3; i++) {
                                at[i] = eye[i] - inward[i] / length * offset * reach;
                            }
                            at[3] = 1;
                            transform(toModel, at, model);
                            const float x = float(model[0]), y = float(model[1]), z = float(model[2]);
                            const ShapeKey key =
                                sphere ? ShapeKey::ofSphere({x, y, z, radius, 16, 16}, modelView)
                                       : ShapeKey::ofCylinder({x, y, z, x + radius, y + radius, z + radius,
                                                               radius, radius * 0.5f, 16, 1},
                                                              modelView);
                            SCOPED_TRACE(std::string(projection.name) + (sphere ? ", sphere" : ", cylinder") +
                                         ", side " + std::to_string(axis) + (sign > 0 ? "-" : "+") +
                                         ", offset " + std::to_string(offset) +
                                         (&modelView == &modelViews[0] ? "" : ", turned"));
                            const bool beyond = beyondTheView(key, projection.matrix);
                            if (beyond) {
                                EXPECT_TRUE(verticesBeyondTheView(key, view));
                            }
                            if (offset <= 0) {
                                EXPECT_FALSE(beyond);
                            }
                            // The far side's depth is the difference of two large numbers: its margin
                            // for the roundings is as wide as these shapes' reach, and it may keep them.
                            const bool farSide = axis == 2 && sign < 0;
                            if (offset >= 2 && !farSide) {
                                EXPECT_TRUE(beyond);
                            }
                            cases++;
                            leftOut += beyond;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(cases, 3 * 2 * 6 * 2 * 4);
    EXPECT_GE(leftOut, 3 * 2 * 5 * 2);
}

// Numbers that are not finite, and shapes of no size, are never left out by the sphere.
TEST(ViewBounds, InDoubtTheShapeIsKept) {
    const float nan = std::nanf("");
    EXPECT_FALSE(
        beyondTheView(ShapeKey::ofSphere({nan, 0, -10, 0.5, 8, 8}, glIdentityMatrix()), windowProjection()));
    EXPECT_FALSE(
        beyondTheView(ShapeKey::ofSphere({0, 0, -10, 1e300, 8, 8}, glIdentityMatrix()), windowProjection()));
    EXPECT_FALSE(
        beyondTheView(ShapeKey::ofSphere({0, 0, -10, 0, 8, 8}, glIdentityMatrix()), windowProjection()));
    // Behind the camera, the sphere is beyond the near side.
    EXPECT_TRUE(
        beyondTheView(ShapeKey::ofSphere({0, 0, 10, 0.5, 8, 8}, glIdentityMatrix()), windowProjection()));
}

} // namespace
