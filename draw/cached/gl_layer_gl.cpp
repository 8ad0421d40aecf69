// The kept layer's framebuffer object.
#include "draw/cached/gl_layer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>    // Required for: glGetIntegerv, glGetError
#include <GL/glext.h> // Required for: framebuffer and renderbuffer objects

namespace {

bool failureForced = false;

// The depth format of the framebuffer frames are drawn in (a depth copy needs the same on both
// sides): the window's and the offscreen surface's have 32 bits here.
GLenum depthFormat() {
    // 24 stands if the query writes nothing, as when the GL refuses it.
    GLint bits = 24;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    if (bits <= 16) {
        return GL_DEPTH_COMPONENT16;
    }
    return bits >= 32 ? GL_DEPTH_COMPONENT32 : GL_DEPTH_COMPONENT24;
}

} // namespace

void GlLayerBuffers::forceFailure(bool fail) {
    failureForced = fail;
}

bool GlLayerBuffers::prepare(int wantedWidth, int wantedHeight) {
    // Tested before the reuse below, so that even a framebuffer already large enough is given up.
    if (failureForced) {
        release();
        return false;
    }
    // The size only has to suffice: with 800 x 600 held, 640 x 480 reuses it, while 640 x 700
    // fails on the height and is made anew at exactly 640 x 700.
    if (keptName != 0 && width >= wantedWidth && height >= wantedHeight) {
        return true;
    }
    release();
    if (wantedWidth <= 0 || wantedHeight <= 0) {
        return false;
    }
    // Errors noted before belong to others.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {
    }
    GLint drawn = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    // Asked while the caller's framebuffer is still bound: GL_DEPTH_BITS answers for the one bound
    // for drawing, which the binding further down replaces.
    const GLenum depth = depthFormat();
    glGenRenderbuffers(2, renderbuffers);
    glGenFramebuffers(1, &keptName);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, wantedWidth, wantedHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, depth, wantedWidth, wantedHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, keptName);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Binding to GL_FRAMEBUFFER replaced both the drawing and the reading binding, so each is put
    // back by itself, on failure too.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    if (!complete || glGetError() == GL_OUT_OF_MEMORY) {
        release();
        return false;
    }
    width = wantedWidth;
    height = wantedHeight;
    return true;
}

// The names are tested one by one and zeroed at the end, so calling this with nothing held, or
// twice in a row, deletes nothing.
void GlLayerBuffers::release() {
    if (keptName != 0) {
        GLuint name = keptName;
        glDeleteFramebuffers(1, &name);
    }
    if (renderbuffers[0] != 0) {
        GLuint names[2] = {renderbuffers[0], renderbuffers[1]};
        glDeleteRenderbuffers(2, names);
    }
    forget();
}

// The size goes with the names, so that the next prepare() cannot take the old framebuffer for
// large enough.
void GlLayerBuffers::forget() {
    keptName = 0;
    renderbuffers[0] = renderbuffers[1] = 0;
    width = height = 0;
}

void blitLayer(unsigned from, unsigned to, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Both rectangles are the same, so nothing is scaled; the GL accepts no filter but GL_NEAREST
    // when depth is copied.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
}
