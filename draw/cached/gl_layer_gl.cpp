// The kept layer's framebuffer object.
//
// The window's back buffer and the offscreen pbuffer run their rows the other way from a
// framebuffer object, so a copy between them row for row is a flipped copy, which llvmpipe draws
// as a textured rectangle (about 13 ms of CPU for colour and as much for depth at 1920x1080). The
// copy is therefore kept upside down: the flip asked for and the surface's own cancel, and the
// copy is one of memory, when the two sides have formats it can copy between. For depth both are
// 32-bit (or both 24) unsigned; for colour the copy is a texture made from GL_BGRA bytes, which
// llvmpipe holds as BGRA, and a BGRA copy goes into the surfaces' BGRX as it is. (The other way,
// BGRX into BGRA, is still drawn: that is the copy made once a still stretch.)
#include "draw/cached/gl_layer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>    // Required for: glGetIntegerv, glGetError, textures
#include <GL/glext.h> // Required for: framebuffer and renderbuffer objects

namespace {

bool failureForced = false;

} // namespace

// A depth copy needs the same format on both sides: the window's and the offscreen surface's have
// 32 bits here.
unsigned frameDepthFormat() {
    GLint bits = 24;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    if (bits <= 16) {
        return GL_DEPTH_COMPONENT16;
    }
    return bits >= 32 ? GL_DEPTH_COMPONENT32 : GL_DEPTH_COMPONENT24;
}

void GlLayerBuffers::forceFailure(bool fail) {
    failureForced = fail;
}

bool GlLayerBuffers::prepare(int wantedWidth, int wantedHeight) {
    if (failureForced) {
        release();
        return false;
    }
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
    GLint drawn = 0, read = 0, texture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    GLuint name = 0;
    glGenTextures(1, &name);
    colorTexture = name;
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, wantedWidth, wantedHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // The glyph texture bound before stays bound: texturing is on outside the shapes.
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glGenRenderbuffers(1, &name);
    depthRenderbuffer = name;
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, frameDepthFormat(), wantedWidth, wantedHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &name);
    keptName = name;
    glBindFramebuffer(GL_FRAMEBUFFER, keptName);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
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

void GlLayerBuffers::release() {
    if (keptName != 0) {
        GLuint name = keptName;
        glDeleteFramebuffers(1, &name);
    }
    if (colorTexture != 0) {
        GLuint name = colorTexture;
        glDeleteTextures(1, &name);
    }
    if (depthRenderbuffer != 0) {
        GLuint name = depthRenderbuffer;
        glDeleteRenderbuffers(1, &name);
    }
    forget();
}

void GlLayerBuffers::forget() {
    keptName = 0;
    colorTexture = depthRenderbuffer = 0;
    width = height = 0;
}

void blitLayer(unsigned from, unsigned to, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
}
