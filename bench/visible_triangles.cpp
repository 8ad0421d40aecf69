// The numbered pass's GL-free side: triangle numbers as colours and back, the count of a numbered
// picture, and the gathering of a frame's triangles as the cached path places them.
#include "bench/visible_triangles.h"

#include "draw/cached/back_faces.h"
#include "draw/cached/gl_matrix.h"
#include "draw/cached/shape_key.h"
#include "draw/web/gl_projection.h"
#include "scene/scene.h"

namespace bench {

void colourOfTriangle(uint32_t number, unsigned char rgb[3]) {
    rgb[0] = static_cast<unsigned char>(number & 0xFFu);
    rgb[1] = static_cast<unsigned char>((number >> 8) & 0xFFu);
    rgb[2] = static_cast<unsigned char>((number >> 16) & 0xFFu);
}

uint32_t triangleOfColour(const unsigned char* rgb) {
    return uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16;
}

VisibleCount countVisibleTriangles(const unsigned char* pixels, long pixelCount, int bytesPerPixel,
                                   uint32_t triangles) {
    VisibleCount count;
    std::vector<bool> seen(size_t(triangles) + 1, false);
    for (long i = 0; i < pixelCount; i++) {
        const uint32_t number = triangleOfColour(pixels + size_t(i) * size_t(bytesPerPixel));
        if (number == 0) {
            continue;
        }
        if (number > triangles) {
            count.strayPixels++;
            continue;
        }
        count.coveredPixels++;
        if (!seen[number]) {
            seen[number] = true;
            count.visibleTriangles++;
        }
    }
    return count;
}

void TriangleGatherer::useProjection(unsigned width, unsigned height, int ortho) {
    triangles.projection = glViewProjection(width, height, ortho);
    viewMade = makeClipView(triangles.projection, view);
    triangles.modelView = view.clipModelView;
}

void TriangleGatherer::beginFrame() {
    unsigned width = 0, height = 0;
    lastSceneSize(width, height);
    useProjection(width, height, scene.enableOrtho);
    // The frame start loads the identity, as glStartFrame does.
    modelView = glIdentityMatrix();
    stack.clear();
}

void TriangleGatherer::resize(unsigned width, unsigned height, int ortho) {
    useProjection(width, height, ortho);
}

void TriangleGatherer::loadIdentity() {
    modelView = glIdentityMatrix();
}

void TriangleGatherer::translate(float x, float y, float z) {
    glTranslateMatrix(modelView, x, y, z);
}

void TriangleGatherer::rotate(float angleDegrees, float x, float y, float z) {
    glRotateMatrix(modelView, angleDegrees, x, y, z);
}

void TriangleGatherer::pushMatrix() {
    stack.push_back(modelView);
}

void TriangleGatherer::popMatrix() {
    if (!stack.empty()) {
        modelView = stack.back();
        stack.pop_back();
    }
}

void TriangleGatherer::sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) {
    if (!viewMade) {
        return;
    }
    shape.clear();
    tessellateShape(ShapeKey::ofSphere({x, y, z, sphereRadius, slices, stacks}, modelView), view, shape);
    gather(true);
}

void TriangleGatherer::cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                                float topRadius, int slices, int caps) {
    if (!viewMade) {
        return;
    }
    shape.clear();
    tessellateShape(
        ShapeKey::ofCylinder({x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps}, modelView), view,
        shape);
    gather(false);
}

void TriangleGatherer::gather(bool closed) {
    shapes++;
    frameTriangles += long(shape.indices.size() / 3);
    // Every vertex beyond the same side: the GL would clip it all away, the cached path leaves it out.
    if (shape.outsideAll != 0) {
        return;
    }
    // A sphere wholly in view: the cached path leaves out the faces it turns away, which lie
    // behind its front ones.
    if (closed && shape.outsideAny == 0) {
        dropBackFaces(shape, 0, view);
    }
    submittedTriangles += long(shape.indices.size() / 3);
    std::vector<float>& corners = triangles.corners;
    for (size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
        for (size_t corner = 0; corner < 3; corner++) {
            const float* position = shape.vertices[shape.indices[i + corner]].position;
            corners.insert(corners.end(), position, position + 4);
        }
    }
}

} // namespace bench
