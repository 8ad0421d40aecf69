// The immediate path: the seam's calls as fixed-function OpenGL on the current context, one by one.
#include "draw/immediate_backend.h"

#include "draw/cylinder.h"
#include "draw/gl_state.h"
#include "draw/sphere.h"

#include <GL/gl.h> // Required for: the model-view matrix, lights

namespace {

// Forwards drawing calls to OpenGL or its helpers in the order they arrive. The object has no
// fields: matrices and lights live in the current context, so one must be current first, and a
// shape is drawn under whatever earlier calls left set. A single static instance serves every
// caller through the DrawBackend interface.
class GlBackend final : public DrawBackend {
  public:
    bool draws() const override { return true; }
    void beginFrame() override { glStartFrame(); }
    void frameDrawingState() override { glSetFrameDrawingState(); }
    void endFrame() override { glEndFrame(); }

    // Like the four calls below, this acts on whichever matrix mode is current, so shapes move
    // only while that is model-view.
    void loadIdentity() override { glLoadIdentity(); }
    void translate(float x, float y, float z) override { glTranslatef(x, y, z); }
    // The angle is in degrees, and the turn applies before earlier transforms: translate then
    // rotate spins a shape about its shifted origin.
    void rotate(float angle, float x, float y, float z) override { glRotatef(angle, x, y, z); }
    void pushMatrix() override { glPushMatrix(); }
    void popMatrix() override { glPopMatrix(); }

    void lightColor(const ColorRGBA& color) override { glSetLightColor(color); }
    // GL numbers its lights consecutively, so light 1 becomes GL_LIGHT1.
    void enableLight(int light) override { glEnable(GLenum(GL_LIGHT0 + light)); }
    void disableLight(int light) override { glDisable(GLenum(GL_LIGHT0 + light)); }

    void sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) override {
        emitSphereGL(x, y, z, sphereRadius, slices, stacks);
    }

    void cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) override {
        emitCylinderGL(x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
    }

    void resize(unsigned width, unsigned height, int ortho) override { glSetView(width, height, ortho); }

    bool readPixels(int& width, int& height, std::vector<unsigned char>& rgb) override {
        return glReadViewport(width, height, rgb);
    }
    void overlay(int x, int y, int width, int height, const unsigned char* rgba) override {
        glDrawOverlay(x, y, width, height, rgba);
    }
};

GlBackend immediateBackend;

} // namespace

// The reference is to a static object, so callers must not delete it.
DrawBackend& glImmediateBackend() {
    return immediateBackend;
}
