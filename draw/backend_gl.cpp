// The OpenGL back end: the immediate path, every primitive sent call by call, and the choice
// of path; the fixed state every new context starts from. The cached path is in
// cached_backend_gl.cpp, with the context's coming and going.
#include "draw/backend_gl.h"

#include "draw/cylinder.h"
#include "draw/sphere.h"
#include "scene/scene.h"

#include <GL/gl.h>  // Required for: fixed-function OpenGL
#include <GL/glu.h> // Required for: gluPerspective
#include <cstdio>   // Required for: printf
#include <cstdlib>  // Required for: getenv
#include <cstring>  // Required for: strcmp

namespace {

void (*frameEndFunction)() = nullptr;
GlDrawPath drawPath = GlDrawPath::cached;

class GlBackend final : public DrawBackend {
  public:
    bool draws() const override { return true; }

    void beginFrame() override {
        glColor4f(1, 1, 1, 1);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Given while the model-view matrix is still the identity (the previous frame ended by
        // loading it), so light 1 keeps its place relative to the viewer.
        glLightfv(GL_LIGHT1, GL_POSITION, lightPosition1);
        glLoadIdentity();
    }

    void frameDrawingState() override {
        glEnable(GL_LIGHTING);
        glLineWidth(4.5f);
        glPolygonMode(GL_BACK, GL_FILL);
        glPolygonMode(GL_FRONT, GL_FILL);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
        glPolygonMode(GL_BACK, GL_FILL);
        glPolygonMode(GL_FRONT, GL_FILL);
    }

    void endFrame() override {
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glLoadIdentity();
        glColor3f(1, 1, 0);
        glFlush();
        if (frameEndFunction != nullptr) {
            frameEndFunction();
        }
    }

    void loadIdentity() override { glLoadIdentity(); }
    void translate(float x, float y, float z) override { glTranslatef(x, y, z); }
    void rotate(float angle, float x, float y, float z) override { glRotatef(angle, x, y, z); }
    void pushMatrix() override { glPushMatrix(); }
    void popMatrix() override { glPopMatrix(); }

    void lightColor(const ColorRGBA& color) override {
        const float rgba[4] = {color.r, color.g, color.b, color.a};
        glLightfv(GL_LIGHT1, GL_AMBIENT, rgba);
        glLightfv(GL_LIGHT1, GL_DIFFUSE, rgba);
        glLightfv(GL_LIGHT1, GL_SPECULAR, rgba);
    }

    void enableLight(int light) override { glEnable(GLenum(GL_LIGHT0 + light)); }
    void disableLight(int light) override { glDisable(GLenum(GL_LIGHT0 + light)); }

    void sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) override {
        emitSphereGL(x, y, z, sphereRadius, slices, stacks);
    }

    void cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) override {
        emitCylinderGL(x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
    }

    void resize(unsigned width, unsigned height, int ortho) override {
        if (height == 0) {
            height = 1;
        }
        glViewport(0, 0, GLsizei(width), GLsizei(height));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, double(width) / double(height), double(0.1f), 100.0);
        // Multiplied onto the perspective matrix, not loaded instead of it: the sequences that use
        // the orthographic view set their cameras for this combined, mirrored projection.
        if (ortho != 0) {
            glOrtho(-4, 4, -4, 4, 5, 100);
        }
        glMatrixMode(GL_MODELVIEW);
    }

    bool readPixels(int& width, int& height, std::vector<unsigned char>& rgb) override {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        width = viewport[2];
        height = viewport[3];
        if (width <= 0 || height <= 0) {
            return false;
        }
        rgb.assign(size_t(width) * size_t(height) * 3, 0);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return true;
    }
};

GlBackend immediateBackend;

} // namespace

bool chooseGlDrawPath(GlDrawPath& path) {
    const char* value = getenv("QUARNEL_DRAW");
    if (value == nullptr || strcmp(value, "cached") == 0) {
        path = GlDrawPath::cached;
    } else if (strcmp(value, "immediate") == 0) {
        path = GlDrawPath::immediate;
    } else {
        printf("QUARNEL_DRAW is \"%s\"; it can be \"cached\" or \"immediate\".\n", value);
        return false;
    }
    return true;
}

void setGlDrawPath(GlDrawPath path) {
    drawPath = path;
}

GlDrawPath glDrawPath() {
    return drawPath;
}

DrawBackend& glDrawBackend() {
    return drawPath == GlDrawPath::cached ? glCachedBackend() : immediateBackend;
}

DrawBackend& glImmediateBackend() {
    return immediateBackend;
}

void setGlFrameEnd(void (*frameEnd)()) {
    frameEndFunction = frameEnd;
}

void setFixedGlState() {
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Blending stays off here; the frame end turns it on when nothing is drawn any more.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glPolygonMode(GL_BACK, GL_LINE);
    glPolygonMode(GL_FRONT, GL_LINE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 80);
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient1);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse1);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition0);
    glLightfv(GL_LIGHT1, GL_AMBIENT, lightAmbient1);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, lightDiffuse1);
    glLightfv(GL_LIGHT1, GL_POSITION, lightPosition1);
    glLightfv(GL_LIGHT1, GL_SPECULAR, specular1);
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT2, GL_DIFFUSE, lightDiffuse2);
    glLightfv(GL_LIGHT3, GL_DIFFUSE, lightDiffuse3);
    glEnable(GL_LIGHTING);
}
