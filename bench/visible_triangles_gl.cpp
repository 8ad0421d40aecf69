// The numbered pass on the current GL context: a framebuffer of its own with the depth the frames
// are drawn with, the triangles in their numbers' colours, flat and unlit, and the read-back.
#include "bench/visible_triangles_gl.h"
#include "draw/cached/gl_layer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>    // Required for: fixed-function drawing, read-back
#include <GL/glext.h> // Required for: framebuffer and renderbuffer objects, buffer bindings
#include <algorithm>  // Required for: min, copy
#include <utility>    // Required for: move

namespace bench {

namespace {

// Vertices a draw call: a whole number of triangles.
constexpr GLint verticesACall = 3 * (1 << 18);

} // namespace

bool countNumberedPass(const NumberedTriangles& triangles, int width, int height, VisibleCount& count,
                       std::vector<unsigned char>* picture) {
    if (width <= 0 || height <= 0 || triangles.count() > largestTriangleNumber) {
        return false;
    }
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {
    }
    GLint drawn = 0, read = 0, arrayBuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    const GLenum depth = frameDepthFormat();

    // Saved while the context's own framebuffers are bound: the draw and read buffers it saves are theirs.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    GLuint renderbuffers[2] = {0, 0}, framebuffer = 0;
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, depth, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    std::vector<unsigned char> pixels;
    if (complete) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadMatrixf(triangles.projection.m);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixf(triangles.modelView.m);

        // Nothing but the number's colour reaches a pixel, and only where the depth test lets it.
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_DITHER);
        glDisable(GL_CULL_FACE);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_FOG);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_POLYGON_SMOOTH);
        glDisable(GL_MULTISAMPLE);
        glDisable(GL_COLOR_LOGIC_OP);
        glDisable(GL_COLOR_MATERIAL);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glShadeModel(GL_FLAT);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        // The frame's depth test (setFixedGlState).
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        // Each corner carries its triangle's colour, so flat shading gives it whichever corner leads.
        std::vector<unsigned char> colours(size_t(triangles.count()) * 9);
        for (uint32_t i = 0; i < triangles.count(); i++) {
            unsigned char rgb[3];
            colourOfTriangle(i + 1, rgb);
            for (int corner = 0; corner < 3; corner++) {
                std::copy(rgb, rgb + 3, colours.begin() + long(i) * 9 + corner * 3);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_INDEX_ARRAY);
        glDisableClientState(GL_EDGE_FLAG_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(4, GL_FLOAT, 0, triangles.corners.data());
        glColorPointer(3, GL_UNSIGNED_BYTE, 0, colours.data());
        const GLint vertices = GLint(triangles.count()) * 3;
        for (GLint first = 0; first < vertices; first += verticesACall) {
            glDrawArrays(GL_TRIANGLES, first, std::min(verticesACall, vertices - first));
        }

        pixels.assign(size_t(width) * size_t(height) * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        // A framebuffer object reads from its first colour attachment unless told otherwise.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    glPopClientAttrib();
    glPopAttrib();
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers);
    if (!complete || glGetError() != GL_NO_ERROR) {
        return false;
    }
    count = countVisibleTriangles(pixels.data(), long(width) * height, 4, triangles.count());
    if (picture != nullptr) {
        *picture = std::move(pixels);
    }
    return true;
}

} // namespace bench
