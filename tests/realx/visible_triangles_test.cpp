// The bench's numbered pass on the window's context: known quadrilaterals counted right (hidden,
// overlapping, equal in depth, beyond the view), and frames of real sequences, whose numbered
// pictures cover the pixels the program's own frame draws.
#include "tests/realx/window_fixture.h"

#include "bench/draw_compare.h"
#include "bench/visible_triangles_gl.h"
#include "draw/backend_gl.h"
#include "frame/frame.h"
#include "scene/scene.h"

#include <set>    // Required for: the numbers seen
#include <vector> // Required for: pictures, corners

namespace {

using bench::NumberedTriangles;
using bench::TriangleGatherer;
using bench::VisibleCount;

class VisibleTrianglesTest : public WindowTest {
  protected:
    VisibleTrianglesTest() : WindowTest(1920, 1080) {}
};

// A square from (x0, y0) to (x1, y1) in normalised device coordinates at depth z, as two triangles.
void addSquare(NumberedTriangles& triangles, float x0, float y0, float x1, float y1, float z) {
    const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
    for (const auto& corner : corners) {
        triangles.corners.insert(triangles.corners.end(), {corner[0], corner[1], z, 1});
    }
}

// Passes every call on to the program's drawing path and to a gatherer, and reads the frame back
// just before it ends, as the capture does.
class GatheringReader final : public NullBackend {
  public:
    GatheringReader(DrawBackend& path, TriangleGatherer& gatherer) : inner(path), also(gatherer) {}
    DrawBackend& inner;
    TriangleGatherer& also;
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;

    bool draws() const override { return true; }
    void beginFrame() override {
        inner.beginFrame();
        also.beginFrame();
    }
    void frameDrawingState() override { inner.frameDrawingState(); }
    void endFrame() override {
        inner.readPixels(width, height, rgb);
        inner.endFrame();
    }
    void loadIdentity() override {
        inner.loadIdentity();
        also.loadIdentity();
    }
    void translate(float x, float y, float z) override {
        inner.translate(x, y, z);
        also.translate(x, y, z);
    }
    void rotate(float angle, float x, float y, float z) override {
        inner.rotate(angle, x, y, z);
        also.rotate(angle, x, y, z);
    }
    void pushMatrix() override {
        inner.pushMatrix();
        also.pushMatrix();
    }
    void popMatrix() override {
        inner.popMatrix();
        also.popMatrix();
    }
    void lightColor(const ColorRGBA& color) override { inner.lightColor(color); }
    void enableLight(int light) override { inner.enableLight(light); }
    void disableLight(int light) override { inner.disableLight(light); }
    void sphere(float x, float y, float z, double radius, int slices, int stacks) override {
        inner.sphere(x, y, z, radius, slices, stacks);
        also.sphere(x, y, z, radius, slices, stacks);
    }
    void cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) override {
        inner.cylinder(x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
        also.cylinder(x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
    }
    void resize(unsigned w, unsigned h, int ortho) override {
        inner.resize(w, h, ortho);
        also.resize(w, h, ortho);
    }
    bool readPixels(int& w, int& h, std::vector<unsigned char>& pixels) override {
        return inner.readPixels(w, h, pixels);
    }
};

} // namespace

TEST_F(VisibleTrianglesTest, KnownSquaresAreCountedRight) {
    openWindow();
    struct Square {
        float x0, y0, x1, y1, z;
    };
    struct Case {
        const char* what;
        std::vector<Square> squares; // drawn in this order; square i is triangles 2i+1 and 2i+2
        std::set<uint32_t> visible;
    };
    const Case cases[] = {
        {"side by side", {{-0.9f, -0.5f, -0.1f, 0.5f, 0}, {0.1f, -0.5f, 0.9f, 0.5f, 0}}, {1, 2, 3, 4}},
        {"the nearer one drawn first hides the farther one",
         {{-0.8f, -0.8f, 0.8f, 0.8f, -0.5f}, {-0.4f, -0.4f, 0.4f, 0.4f, 0.5f}},
         {1, 2}},
        {"the nearer one drawn last hides the farther one",
         {{-0.4f, -0.4f, 0.4f, 0.4f, 0.5f}, {-0.8f, -0.8f, 0.8f, 0.8f, -0.5f}},
         {3, 4}},
        {"overlapping in part: all four show",
         {{-0.6f, -0.6f, 0.2f, 0.2f, 0.5f}, {-0.2f, -0.2f, 0.6f, 0.6f, -0.5f}},
         {1, 2, 3, 4}},
        // The frame's depth test lets a later shape of equal depth through.
        {"equal in depth: the later one",
         {{-0.5f, -0.5f, 0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0.5f, 0.5f, 0}},
         {3, 4}},
        {"one beyond the view's right side and one beyond its far side",
         {{1.1f, -0.5f, 1.9f, 0.5f, 0}, {-0.5f, -0.5f, 0.5f, 0.5f, 1.5f}, {-0.2f, -0.2f, 0.2f, 0.2f, 0}},
         {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NumberedTriangles triangles;
        triangles.projection = glIdentityMatrix();
        triangles.modelView = glIdentityMatrix();
        for (const Square& square : c.squares) {
            addSquare(triangles, square.x0, square.y0, square.x1, square.y1, square.z);
        }
        VisibleCount count;
        std::vector<unsigned char> picture;
        ASSERT_TRUE(bench::countNumberedPass(triangles, 320, 240, count, &picture));
        ASSERT_EQ(picture.size(), size_t(320 * 240 * 4));
        std::set<uint32_t> seen;
        for (size_t i = 0; i < picture.size(); i += 4) {
            const uint32_t number = bench::triangleOfColour(&picture[i]);
            if (number != 0) {
                seen.insert(number);
            }
        }
        EXPECT_EQ(seen, c.visible);
        EXPECT_EQ(count.visibleTriangles, long(c.visible.size()));
        EXPECT_EQ(count.strayPixels, 0);
    }
}

TEST_F(VisibleTrianglesTest, NumberedFramesCoverWhatTheProgramDraws) {
    openWindow();
    struct Case {
        const char* what;
        int sequence, frame;
    };
    const Case cases[] = {
        {"two turning coils, a million triangles", 6, 1200},
        {"the orthographic, mirrored view", 5, 1697},
        {"a wire leaving the top of the view", 1, 41},
    };
    DrawBackend& path = gfx();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int frame = startSequenceBefore(c.sequence, c.frame) + 1;
        for (; frame < c.frame && scene.done == 0; frame++) {
            drawGLScene();
        }
        TriangleGatherer gatherer;
        GatheringReader reader(path, gatherer);
        setDrawBackend(&reader);
        drawGLScene();
        setDrawBackend(&path);
        ASSERT_TRUE(gatherer.usable());
        ASSERT_EQ(reader.width, 1920);
        ASSERT_EQ(reader.height, 1080);

        VisibleCount count;
        std::vector<unsigned char> numbered;
        ASSERT_TRUE(bench::countNumberedPass(gatherer.triangles, 1920, 1080, count, &numbered));
        EXPECT_EQ(count.strayPixels, 0);
        EXPECT_GT(count.visibleTriangles, 0);
        EXPECT_LT(count.visibleTriangles, gatherer.submittedTriangles);
        // Covered in one picture and not in the other: at most where a shape across the view's
        // side is clipped as other primitives than the pass's triangles.
        long onlyOne = 0, drawn = 0;
        for (size_t i = 0; i < size_t(1920 * 1080); i++) {
            const bool lit =
                reader.rgb[i * 3] != 0 || reader.rgb[i * 3 + 1] != 0 || reader.rgb[i * 3 + 2] != 0;
            const bool numberedHere = bench::triangleOfColour(&numbered[i * 4]) != 0;
            drawn += lit;
            onlyOne += lit != numberedHere;
        }
        EXPECT_GT(drawn, 10000);
        EXPECT_LE(onlyOne, 1920 * 1080 / 10000) << drawn << " pixels drawn";
    }
}
