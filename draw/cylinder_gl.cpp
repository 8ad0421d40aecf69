// OpenGL emission of the cylinder between two points.
#include "draw/cylinder.h"

#include <GL/gl.h>  // Required for: the model-view matrix
#include <GL/glu.h> // Required for: quadric cylinder and disks

void emitCylinderGL(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                    float topRadius, int slices, int caps) {
    CylinderPose pose = cylinderPose(x1, y1, z1, x2, y2, z2);
    GLUquadric* quadric = gluNewQuadric();
    if (quadric == nullptr) {
        return;
    }
    gluQuadricNormals(quadric, GLU_SMOOTH);
    glPushMatrix();
    glTranslatef(x1, y1, z1);
    glRotatef(pose.angle, pose.axisX, pose.axisY, pose.axisZ);
    gluCylinder(quadric, baseRadius, topRadius, pose.length, slices, 1);
    gluQuadricOrientation(quadric, GLU_INSIDE);
    if (caps == 1) {
        // The base disk faces away from the tube, along -z; the top disk faces +z.
        gluDisk(quadric, 0, baseRadius, slices, 1);
        glTranslatef(0, 0, pose.length);
        gluQuadricOrientation(quadric, GLU_OUTSIDE);
        gluDisk(quadric, 0, topRadius, slices, 1);
    }
    glPopMatrix();
    gluDeleteQuadric(quadric);
}
