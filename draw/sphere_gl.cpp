// OpenGL emission of the lit sphere.
#include "draw/sphere.h"

#include "draw/gl_state.h"

#include <GL/gl.h> // Required for: immediate-mode triangles and quadrilaterals

namespace {

// Scratch grid of fixed capacity, refilled by every call: nothing is allocated per sphere.
SphereGrid grid;

} // namespace

void emitSphereGL(float x, float y, float z, double sphereRadius, int slices, int stacks) {
    glPushMatrix();
    glTranslatef(x, y, z);
    fillSphereGrid(grid, sphereRadius, slices, stacks);
    int faces = sphereFaceCount(grid.slices, grid.stacks);
    for (int index = 0; index < faces; index++) {
        SphereFace face = sphereFace(grid.slices, grid.stacks, index);
        // Each face has its own begin/end pair.
        glBegin(face.corners == 3 ? GL_TRIANGLES : GL_QUADS);
        for (int corner = 0; corner < face.corners; corner++) {
            glNormal3fv(grid.normal[face.s[corner]][face.h[corner]]);
            glVertex3fv(grid.position[face.s[corner]][face.h[corner]]);
        }
        glEnd();
    }
    glPopMatrix();

    // State left for what is drawn next; the sphere itself used the polygon mode in force.
    glSetShapeState();
}
