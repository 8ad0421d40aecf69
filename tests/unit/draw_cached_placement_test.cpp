// Shapes placed for the cached path, against the GL's vertex arithmetic done one vertex and one row
// at a time: a table of shapes (spheres under one model-view, a tube, a cone, a capped cylinder, a
// shape across a side of the view and one beyond it) under the window's perspective, the
// orthographic sequences' projection, a mirrored one and the plain view. Every byte must agree.
#include "draw/cached/clip_view.h"
#include "draw/cached/gl_matrix.h"
#include "draw/cached/glu_shapes.h"
#include "draw/cached/shape_key.h"
#include "tests/support/window_projection.h"

#include <gtest/gtest.h>

#include <cmath>   // Required for: nextafter, ldexp
#include <cstring> // Required for: memcmp
#include <random>  // Required for: the normals at random
#include <string>  // Required for: the cases' names
#include <vector>  // Required for: the table

namespace {

// The shape as the GL's vertex stage takes it, vertex by vertex: each clip coordinate a sum of four
// products in order, divided by the view's scale; each normal turned by the part's matrix and put
// through factorFor; the indices as sent, cut into triangles by cutIntoTriangles where asked.
Mesh oneByOne(const ShapeModel& model, const ClipView& view, MeshForm form, ShapePlace& place) {
    Mesh mesh;
    uint32_t any = 0, all = ~0u;
    for (int p = 0; p < model.partCount; p++) {
        const ShapePart& part = model.parts[p];
        const GlMatrix clip = glProduct(view.projection, part.matrix);
        const float* c = clip.m;
        const float* s = part.matrix.m;
        for (uint32_t i = part.firstVertex; i < part.firstVertex + part.vertexCount; i++) {
            const ShapeVertex& in = model.vertices[i];
            MeshVertex vertex{};
            float coordinates[4];
            for (int row = 0; row < 4; row++) {
                coordinates[row] = in.position[0] * c[row] + in.position[1] * c[4 + row] +
                                   in.position[2] * c[8 + row] + c[12 + row];
                vertex.position[row] = coordinates[row] / view.clipScale[row];
            }
            uint32_t sides = 0;
            for (int axis = 0; axis < 3; axis++) {
                sides |= (coordinates[axis] >= -coordinates[3] ? 0u : 1u) << (2 * axis);
                sides |= (coordinates[axis] <= coordinates[3] ? 0u : 1u) << (2 * axis + 1);
            }
            any |= sides;
            all &= sides;
            for (int row = 0; row < 3; row++) {
                const float turned =
                    in.normal[0] * s[row] + in.normal[1] * s[4 + row] + in.normal[2] * s[8 + row];
                vertex.normal[row] = factorFor(view.normalScale[row], turned);
            }
            mesh.vertices.push_back(vertex);
        }
    }
    mesh.outsideAny = any;
    mesh.outsideAll = all;
    place = model.vertexCount == 0 ? ShapePlace::inside
            : any == 0             ? ShapePlace::inside
            : all != 0             ? ShapePlace::unseen
                                   : ShapePlace::acrossTheEdge;
    if (form == MeshForm::byPlace) {
        if (place == ShapePlace::unseen) {
            mesh.vertices.clear();
            return mesh;
        }
        form = place == ShapePlace::inside ? MeshForm::triangles : MeshForm::asSent;
    }
    if (model.vertexCount > 0) {
        mesh.indices = model.topology->sent;
        mesh.pieces = model.topology->pieces;
    }
    if (form == MeshForm::triangles) {
        cutIntoTriangles(mesh, 0);
    }
    return mesh;
}

bool sameBytes(const Mesh& a, const Mesh& b) {
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices ||
        a.pieces.size() != b.pieces.size() || a.outsideAny != b.outsideAny || a.outsideAll != b.outsideAll) {
        return false;
    }
    for (size_t i = 0; i < a.pieces.size(); i++) {
        if (a.pieces[i].mode != b.pieces[i].mode || a.pieces[i].firstIndex != b.pieces[i].firstIndex ||
            a.pieces[i].indexCount != b.pieces[i].indexCount) {
            return false;
        }
    }
    return a.vertices.empty() ||
           memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(MeshVertex)) == 0;
}

// A camera pose: back from the origin and turned, as the sequences' views are.
GlMatrix camera(float angle) {
    GlMatrix m = glIdentityMatrix();
    glTranslateMatrix(m, 0.3f, -0.2f, -9);
    glRotateMatrix(m, angle, 0.2f, 1, 0.1f);
    glRotateMatrix(m, 90, 1, 0, 0);
    return m;
}

// The views the cached path places shapes under: the plain one and the clip views of the window's
// projection, the orthographic sequences' and a mirrored one.
std::vector<std::pair<const char*, ClipView>> placementViews() {
    std::vector<std::pair<const char*, ClipView>> views = {{"plain", plainView()}};
    for (const NamedProjection& projection : viewProjections()) {
        ClipView view;
        if (makeClipView(projection.matrix, view)) {
            views.push_back({projection.name, view});
        }
    }
    return views;
}

} // namespace

// The normals' factors: the quotient where it is exact, or where no neighbouring float can come
// nearer; factorFor's search where the turned normal lies within a few units of the last place of
// a power of two (where it does find nearer ones), or is not a normal number.
TEST(CachedPlacement, NormalsNearAPowerOfTwoAreSearchedAsFactorForSearches) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_int_distribution<int> steps(-12, 12), exponents(-8, 2);
    auto nearPowerOfTwo = [&]() {
        float value = std::ldexp(1.0f, exponents(random)) * (unit(random) < 0 ? -1.0f : 1.0f);
        for (int step = steps(random); step != 0; step += step > 0 ? -1 : 1) {
            value = std::nextafter(value, step > 0 ? 10.0f : 0.0f);
        }
        return value;
    };
    ShapeTopology topology;
    std::vector<ShapeVertex> vertices;
    for (uint32_t i = 0; i < 3000; i++) {
        const bool edge = i % 3 != 0;
        const float denormal = i % 97 == 0 ? 1e-40f : 0.0f;
        vertices.push_back({{edge ? nearPowerOfTwo() : unit(random), edge ? nearPowerOfTwo() : unit(random),
                             denormal != 0 ? denormal : unit(random)},
                            {unit(random), unit(random), -5 + unit(random)}});
        topology.sent.push_back(i);
    }
    topology.pieces.push_back({MeshMode::triangles, 0, uint32_t(topology.sent.size())});
    topology.triangles = topology.sent;
    auto views = placementViews();
    // A scale for which the search finds a nearer factor than the quotient at powers of two.
    ClipView searching = plainView();
    for (float& scale : searching.normalScale) {
        scale = -3.35786676f;
    }
    ASSERT_NE(factorFor(-3.35786676f, 0.25f), 0.25f / -3.35786676f);
    views.push_back({"a scale the search improves on", searching});
    for (const auto& view : views) {
        for (const GlMatrix& matrix : {glIdentityMatrix(), camera(33)}) {
            SCOPED_TRACE(view.first);
            ShapeModel model;
            model.vertices = vertices.data();
            model.vertexCount = uint32_t(vertices.size());
            model.parts[0] = {matrix, 0, model.vertexCount};
            model.partCount = 1;
            model.topology = &topology;
            ShapePlace place;
            const Mesh expected = oneByOne(model, view.second, MeshForm::triangles, place);
            Mesh placed;
            appendModel(placed, model, view.second, MeshForm::triangles);
            ASSERT_EQ(placed.vertices.size(), expected.vertices.size());
            for (size_t i = 0; i < placed.vertices.size(); i++) {
                ASSERT_EQ(memcmp(placed.vertices[i].normal, expected.vertices[i].normal, sizeof(float[3])), 0)
                    << "vertex " << i;
            }
        }
    }
}

TEST(CachedPlacement, EveryShapeIsTheGlsVertexArithmeticToTheByte) {
    struct Case {
        std::string name;
        ShapeKey key;
    };
    const GlMatrix turned = camera(33);
    std::vector<Case> cases = {
        {"a tube", ShapeKey::ofCylinder({0.1f, 0.2f, 0.3f, 0.12f, 0.23f, 0.33f, 0.2f, 0.2f, 16, 0}, turned)},
        {"a cone", ShapeKey::ofCylinder({-1, 0, 0.5f, -1, 0.8f, 1.2f, 0.4f, 0, 24, 1}, turned)},
        {"a capped cylinder", ShapeKey::ofCylinder({0, 0, -1, 0.5f, 1.5f, 1, 0.3f, 0.25f, 32, 1}, turned)},
        {"a cylinder along z", ShapeKey::ofCylinder({0, 0, 0, 0, 0, 2, 0.3f, 0.3f, 12, 1}, turned)},
        {"a cylinder of 239 slices", ShapeKey::ofCylinder({0, 0, 0, 1, 1, 1, 0.5f, 0.5f, 239, 1}, turned)},
        {"a cylinder of more slices than GLU makes",
         ShapeKey::ofCylinder({0, 0, 0, 1, 1, 1, 0.5f, 0.5f, 400, 1}, turned)},
        {"a tube with no base disk", ShapeKey::ofCylinder({0, 0, 0, 1, 0, 0, 0, 0.5f, 3, 1}, turned)},
        {"a cylinder GLU draws nothing of",
         ShapeKey::ofCylinder({0, 0, 0, 1, 0, 0, -0.5f, 0.5f, 8, 1}, turned)},
        {"across the top of the view",
         ShapeKey::ofCylinder({0, 3.2f, 0, 0, 4.5f, 0, 0.3f, 0.3f, 16, 1}, turned)},
        {"beyond the view", ShapeKey::ofCylinder({0, 0, 30, 0, 1, 31, 0.3f, 0.3f, 16, 1}, turned)},
        {"a sphere across the near side", ShapeKey::ofSphere({0, 0, 8.95f, 0.2, 20, 20}, turned)},
        {"a sphere of the finest grid", ShapeKey::ofSphere({0.5f, 0, 0, 1.5, 130, 130}, turned)},
    };
    // The charges: spheres of one size under one model-view, at many places.
    for (int i = 0; i < 6; i++) {
        const float x = -1.5f + 0.6f * float(i);
        cases.push_back({"charge " + std::to_string(i),
                         ShapeKey::ofSphere({x, 0.25f * float(i), -0.5f, 0.06, 20, 20}, turned)});
    }
    const auto views = placementViews();
    ASSERT_EQ(views.size(), 4u);
    const MeshForm forms[] = {MeshForm::triangles, MeshForm::asSent, MeshForm::byPlace};
    int across = 0, beyond = 0;
    for (const auto& [viewName, view] : views) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(viewName) + ", " + c.name);
            for (MeshForm form : forms) {
                ShapeModel model;
                modelOf(c.key, model);
                ShapePlace expectedPlace;
                const Mesh expected = oneByOne(model, view, form, expectedPlace);
                Mesh placed;
                EXPECT_EQ(appendModel(placed, model, view, form), expectedPlace);
                EXPECT_TRUE(sameBytes(placed, expected)) << "form " << int(form);
                across += expectedPlace == ShapePlace::acrossTheEdge ? 1 : 0;
                beyond += expectedPlace == ShapePlace::unseen ? 1 : 0;
            }
            // The same behind other shapes in the mesh: indices from its own first vertex on.
            Mesh behind;
            tessellateShape(cases[2].key, view, behind);
            const size_t verticesBefore = behind.vertices.size(), indicesBefore = behind.indices.size();
            tessellateShape(c.key, view, behind);
            Mesh alone;
            tessellateShape(c.key, view, alone);
            ASSERT_EQ(behind.indices.size() - indicesBefore, alone.indices.size());
            for (size_t i = 0; i < alone.indices.size(); i++) {
                ASSERT_EQ(behind.indices[indicesBefore + i], alone.indices[i] + verticesBefore);
            }
        }
    }
    // The table reaches the shapes the GL clips and the ones it leaves out.
    EXPECT_GT(across, 0);
    EXPECT_GT(beyond, 0);
}
