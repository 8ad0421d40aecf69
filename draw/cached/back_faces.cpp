// A sphere's faces turned away from the viewer.
#include "draw/cached/back_faces.h"

namespace {

// Twice the signed area of a triangle in normalised device coordinates: positive when its corners
// run anticlockwise on the screen. In double precision, so that only triangles seen edge on (which
// cover no pixel centre or nearly none) can come out with the other sign than the GL's.
double screenArea(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const ClipView& view) {
    const double kx = view.clipScale[0], ky = view.clipScale[1], kw = view.clipScale[3];
    const double ax = a.position[0] * kx / (a.position[3] * kw),
                 ay = a.position[1] * ky / (a.position[3] * kw);
    const double bx = b.position[0] * kx / (b.position[3] * kw),
                 by = b.position[1] * ky / (b.position[3] * kw);
    const double cx = c.position[0] * kx / (c.position[3] * kw),
                 cy = c.position[1] * ky / (c.position[3] * kw);
    return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
}

} // namespace

size_t dropBackFaces(Mesh& mesh, size_t firstIndex, const ClipView& view) {
    // With clip x = P0 x, clip y = P5 y and clip w = r z + s (the clip view's form), a face turned
    // towards the centre of projection has a screen area of the sign of P0 P5 (-r): anticlockwise
    // under the window's perspective, clockwise under the projections that mirror the picture.
    // Without perspective (r = 0) nothing is left out.
    const GlMatrix& p = view.projection;
    const double towards = double(p.m[0]) * double(p.m[5]) * -double(p.m[11]);
    if (towards == 0) {
        return mesh.indices.size() - firstIndex;
    }
    size_t kept = firstIndex;
    for (size_t i = firstIndex; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        const double area = screenArea(mesh.vertices[a], mesh.vertices[b], mesh.vertices[c], view);
        if (towards > 0 ? area > 0 : area < 0) {
            mesh.indices[kept++] = a;
            mesh.indices[kept++] = b;
            mesh.indices[kept++] = c;
        }
    }
    mesh.indices.resize(kept);
    return kept - firstIndex;
}
