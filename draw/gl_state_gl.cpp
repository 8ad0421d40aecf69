// The OpenGL state both back ends set.
#include "draw/gl_state.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>  // Required for: fixed-function OpenGL, glWindowPos2i
#include <GL/glu.h> // Required for: gluPerspective
#include <cstddef>  // Required for: size_t

namespace {

void (*frameEndFunction)() = nullptr;
unsigned surfaceWidth = 0, surfaceHeight = 0;
// The part of the picture glSetView gives the view of, when one is set.
bool viewPartSet = false;
ViewPart viewPart{};

} // namespace

void setGlFrameEnd(void (*frameEnd)()) {
    frameEndFunction = frameEnd;
}

void setGlSurfaceSize(unsigned width, unsigned height) {
    surfaceWidth = width;
    surfaceHeight = height;
}

void glSurfaceSize(unsigned& width, unsigned& height) {
    width = surfaceWidth;
    height = surfaceHeight;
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

void glStartFrame(bool clear) {
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    if (clear) {
        glClearFrame();
    }
    // Given while the model-view matrix is still the identity (the previous frame ended by
    // loading it), so light 1 keeps its place relative to the viewer.
    glLightfv(GL_LIGHT1, GL_POSITION, lightPosition1);
    glLoadIdentity();
}

void glClearFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void glSetFrameDrawingState() {
    // No shape carries texture coordinates: with texturing on, every fragment would sample glyph
    // 255 at (0, 0), the mean of its four white corners, and be multiplied by exactly 1. The frame
    // end turns it on again.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glLineWidth(4.5f);
    glSetShapeState();
}

void glSetShapeState() {
    glPolygonMode(GL_BACK, GL_FILL);
    glPolygonMode(GL_FRONT, GL_FILL);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 1);
}

void glEndFrame() {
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

void glSetLightColor(const ColorRGBA& color) {
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    glLightfv(GL_LIGHT1, GL_AMBIENT, rgba);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, rgba);
    glLightfv(GL_LIGHT1, GL_SPECULAR, rgba);
}

void glSetViewPart(const ViewPart* part) {
    viewPartSet = part != nullptr;
    if (part != nullptr) {
        viewPart = *part;
    }
}

void glSetView(unsigned width, unsigned height, int ortho) {
    if (height == 0) {
        height = 1;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (viewPartSet && width > 0) {
        // The part's stretch of normalised device coordinates scaled and moved onto the whole of
        // them, in front of the whole picture's projection.
        const ViewPart& part = viewPart;
        glViewport(0, 0, GLsizei(part.width), GLsizei(part.height));
        glTranslated((double(width) - 2.0 * part.x - part.width) / part.width,
                     (double(height) - 2.0 * part.y - part.height) / part.height, 0);
        glScaled(double(width) / part.width, double(height) / part.height, 1);
    } else {
        glViewport(0, 0, GLsizei(width), GLsizei(height));
    }
    gluPerspective(45.0, double(width) / double(height), double(0.1f), 100.0);
    // Multiplied onto the perspective matrix, not loaded instead of it: the sequences that use
    // the orthographic view set their cameras for this combined, mirrored projection.
    if (ortho != 0) {
        glOrtho(-4, 4, -4, 4, 5, 100);
    }
    glMatrixMode(GL_MODELVIEW);
}

void glDrawOverlay(int x, int y, int width, int height, const unsigned char* rgba) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // The picture's own pixels, blended as burnCaption blends them: no depth, light or texture.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // Rows top first: drawn downwards from the picture's top edge.
    glPixelZoom(1.0f, -1.0f);
    glWindowPos2i(viewport[0] + x, viewport[1] + viewport[3] - y);
    glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPopClientAttrib();
    glPopAttrib();
}

bool glReadViewport(int& width, int& height, std::vector<unsigned char>& rgb) {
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
