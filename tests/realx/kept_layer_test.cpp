// The cached path's kept layer in a window of this process and on quarnel-render's offscreen
// surface (whose rows run the other way from the layer's framebuffer, as the window's do): across
// the frames where what stands still begins, ends or changes (a still stretch starting and ending,
// a paint front moving, a camera glide, the rotor starting, F1 in a still stretch, a resize),
// frames started from the layer are the frames drawn whole byte for byte, read back before the
// swap as the capture reads them, and they stay as close to the immediate path's as the cached
// path is; no memory for the layer is one line, and frames are drawn whole from then on.
#include "tests/realx/window_fixture.h"

#include "app/keyboard.h"
#include "app/window.h"
#include "bench/draw_compare.h"
#include "draw/backend_gl.h"
#include "draw/gl_state.h"
#include "frame/frame.h"
#include "render/offscreen.h"
#include "scene/scene.h"
#include "text/fonts.h"

#include <X11/keysym.h> // Required for: XK_F1
#include <functional>   // Required for: the hook between frames
#include <set>          // Required for: how the frames started
#include <string>       // Required for: the fall-back line
#include <vector>       // Required for: the frames' pixels

namespace {

// Passes every call on to `inner` and reads the frame back just before it ends, as the capture
// does: the back buffer before the swap.
class FrameReader final : public NullBackend {
  public:
    explicit FrameReader(DrawBackend& path) : inner(path) {}
    DrawBackend& inner;
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;

    bool draws() const override { return true; }
    void beginFrame() override { inner.beginFrame(); }
    void frameDrawingState() override { inner.frameDrawingState(); }
    void endFrame() override {
        inner.readPixels(width, height, rgb);
        inner.endFrame();
    }
    void loadIdentity() override { inner.loadIdentity(); }
    void translate(float x, float y, float z) override { inner.translate(x, y, z); }
    void rotate(float angle, float x, float y, float z) override { inner.rotate(angle, x, y, z); }
    void pushMatrix() override { inner.pushMatrix(); }
    void popMatrix() override { inner.popMatrix(); }
    void lightColor(const ColorRGBA& color) override { inner.lightColor(color); }
    void enableLight(int light) override { inner.enableLight(light); }
    void disableLight(int light) override { inner.disableLight(light); }
    void sphere(float x, float y, float z, double radius, int slices, int stacks) override {
        inner.sphere(x, y, z, radius, slices, stacks);
    }
    void cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) override {
        inner.cylinder(x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
    }
    void resize(unsigned width, unsigned height, int ortho) override { inner.resize(width, height, ortho); }
    bool readPixels(int& w, int& h, std::vector<unsigned char>& pixels) override {
        return inner.readPixels(w, h, pixels);
    }
};

struct DrawnFrame {
    int frame;
    std::vector<unsigned char> rgb;
    int width, height;
    int layerStart; // as CachedDrawStatistics has it; -1 on the immediate path
    bool cleared;   // as CachedDrawStatistics has it
    bool wholeView; // the view (read back) is the whole surface
};

// Where the frames are drawn.
enum class Surface { window, renderSurface };

const char* surfaceName(Surface surface) {
    return surface == Surface::window ? "the window" : "the render surface";
}

// A stretch of a sequence: frames `first` to `last`, and what happens before a frame is drawn.
struct Stretch {
    const char* what;
    int sequence, first, last;
    // Called before frame `frame` is drawn (F1, a resize); nullptr: nothing.
    std::function<void(int frame)> before;
    bool windowOnly; // F1 opens the window anew: not on the render surface
};

class KeptLayerTest : public WindowTest {
  protected:
    KeptLayerTest() : WindowTest(1920, 1080) {}

    void TearDown() override {
        forceCachedLayerFailure(false);
        useCachedLayer(true);
        closeRenderSurface();
        WindowTest::TearDown();
    }

    // quarnel-render's surface in this process, in place of the window: the offscreen context of
    // the window's size, set up as a worker sets it up.
    void openRenderSurface() {
        killGLWindow();
        std::string error;
        ASSERT_EQ(openOffscreenContext(windowWidth, windowHeight, error), OffscreenFailure::none) << error;
        ASSERT_TRUE(LoadFonts());
        setFixedGlState();
        setGlSurfaceSize(unsigned(windowWidth), unsigned(windowHeight));
        resizeGLScene(unsigned(windowWidth), unsigned(windowHeight));
        setGlFrameEnd(nullptr);
        glContextOpened();
        onRenderSurface = true;
    }
    void closeRenderSurface() {
        if (onRenderSurface) {
            glContextClosing();
            unloadFonts();
            closeOffscreenContext();
            onRenderSurface = false;
        }
    }

    // Draws the stretch through `path` in the window or on the render surface, the frames before
    // it with drawing off (the last three before it through `path` as well), each frame read back
    // before its swap.
    std::vector<DrawnFrame> drawStretch(const Stretch& stretch, DrawBackend& path) {
        // F1 leaves the program's own window size behind: each run starts in the fixture's.
        if (!onRenderSurface &&
            (GLWin.width != unsigned(windowWidth) || GLWin.height != unsigned(windowHeight))) {
            killGLWindow();
            openWindow();
        }
        setDrawBackend(&path);
        int frame = startSequenceBefore(stretch.sequence, stretch.first) + 1;
        if (onRenderSurface) {
            // The set-up's view is the window's: the surface's is put back, as a worker does.
            resizeGLScene(unsigned(windowWidth), unsigned(windowHeight));
        }
        FrameReader reader(path);
        setDrawBackend(&reader);
        std::vector<DrawnFrame> frames;
        for (; frame <= stretch.last && scene.done == 0; frame++) {
            if (stretch.before) {
                stretch.before(frame);
            }
            drawGLScene();
            if (frame >= stretch.first) {
                const bool cached = &path == &glCachedBackend();
                const int surfaceWidth = onRenderSurface ? windowWidth : int(GLWin.width);
                const int surfaceHeight = onRenderSurface ? windowHeight : int(GLWin.height);
                frames.push_back({frame, reader.rgb, reader.width, reader.height,
                                  cached ? cachedDrawStatistics().layerStart : -1,
                                  cached && cachedDrawStatistics().cleared,
                                  reader.width == surfaceWidth && reader.height == surfaceHeight});
            }
        }
        setDrawBackend(&path);
        return frames;
    }

    bool onRenderSurface = false;
};

} // namespace

TEST_F(KeptLayerTest, FramesFromTheLayerAreTheFramesDrawnWhole) {
    int resizedAt = 0;
    const Stretch stretches[] = {
        {"the first still frames after the set-up's moving ones", 3, 26, 38, nullptr, false},
        {"a still stretch ending as the rotor starts", 3, 428, 438, nullptr, false},
        {"the paint front moving along the coil", 1, 36, 46, nullptr, false},
        {"a camera glide starting as the paint front moves", 10, 28, 36, nullptr, false},
        {"a camera glide ending", 10, 449, 457, nullptr, false},
        {"the paint front ending and a still stretch starting", 10, 509, 519, nullptr, false},
        {"golden bands over a still coil, F1 twice in the stretch", 8, 30, 42,
         [](int frame) {
             if (frame == 34 || frame == 38) {
                 keyPressed(XK_F1);
             }
         },
         true},
        {"a still coil, the view resized and back", 8, 50, 58,
         [&](int frame) {
             if (frame == 53) {
                 resizeGLScene(1600, 900);
                 resizedAt = frame;
             } else if (frame == 56) {
                 resizeGLScene(unsigned(windowWidth), unsigned(windowHeight));
             }
         },
         false},
    };
    for (Surface surface : {Surface::window, Surface::renderSurface}) {
        SCOPED_TRACE(surfaceName(surface));
        if (surface == Surface::window) {
            openWindow();
        } else {
            openRenderSurface();
        }
        std::set<int> starts;
        int wholeAfterLayer = 0;
        resizedAt = 0;
        for (const Stretch& stretch : stretches) {
            if (stretch.windowOnly && surface != Surface::window) {
                continue;
            }
            SCOPED_TRACE(stretch.what);
            useCachedLayer(true);
            const std::vector<DrawnFrame> layered = drawStretch(stretch, glCachedBackend());
            // The same frames with no memory for the layer: every frame drawn whole.
            forceCachedLayerFailure(true);
            testing::internal::CaptureStderr();
            const std::vector<DrawnFrame> whole = drawStretch(stretch, glCachedBackend());
            testing::internal::GetCapturedStderr();
            forceCachedLayerFailure(false);
            const std::vector<DrawnFrame> immediate = drawStretch(stretch, glImmediateBackend());
            ASSERT_EQ(layered.size(), size_t(stretch.last - stretch.first + 1));
            ASSERT_EQ(whole.size(), layered.size());
            ASSERT_EQ(immediate.size(), layered.size());
            for (size_t i = 0; i < layered.size(); i++) {
                SCOPED_TRACE(testing::Message()
                             << "frame " << layered[i].frame << ", started " << layered[i].layerStart);
                starts.insert(layered[i].layerStart);
                if (i > 0 && layered[i - 1].layerStart == 1 && layered[i].layerStart != 1) {
                    wholeAfterLayer++;
                }
                EXPECT_EQ(whole[i].layerStart, 0);
                // A frame put back from the layer over the whole surface skips the clear it does not
                // need; one whose view is a part of the surface (resized) keeps it.
                EXPECT_EQ(layered[i].cleared, layered[i].layerStart != 1 || !layered[i].wholeView);
                EXPECT_TRUE(whole[i].cleared);
                EXPECT_TRUE(layered[i].rgb == whole[i].rgb);
                const FrameComparison c = comparePictures(immediate[i].rgb, layered[i].rgb,
                                                          immediate[i].width, immediate[i].height);
                EXPECT_LE(c.differingPixels, c.pixels * 5 / 10000);
                EXPECT_LE(c.clearPixels, c.pixels / 10000);
            }
        }
        EXPECT_GT(resizedAt, 0);
        // Every way a frame starts was seen (the layer made and put back), and frames went from the
        // layer back to drawing whole.
        EXPECT_EQ(starts, (std::set<int>{0, 1, 2}));
        EXPECT_GT(wholeAfterLayer, 0);
        closeRenderSurface();
    }
}

TEST_F(KeptLayerTest, StillFramesStartFromTheLayerUntilALightColourChanges) {
    openWindow();
    // Sequence 8 stands still but for its charges and golden bands: after two frames to find what
    // stands still and one to make the copy, its frames start from it.
    const std::vector<DrawnFrame> frames = drawStretch({"", 8, 30, 40, nullptr, false}, glCachedBackend());
    ASSERT_EQ(frames.size(), 11u);
    int fromLayer = 0;
    for (const DrawnFrame& frame : frames) {
        fromLayer += frame.layerStart == 1;
    }
    EXPECT_GE(fromLayer, 6);
}

TEST_F(KeptLayerTest, NoMemoryForTheLayerIsOneLineAndFramesDrawnWhole) {
    openWindow();
    forceCachedLayerFailure(true);
    testing::internal::CaptureStderr();
    const std::vector<DrawnFrame> frames = drawStretch({"", 8, 30, 40, nullptr, false}, glCachedBackend());
    const std::string output = testing::internal::GetCapturedStderr();
    const std::string line = "The kept layer could not be made";
    ASSERT_NE(output.find(line), std::string::npos) << output;
    EXPECT_EQ(output.find(line), output.rfind(line)) << output;
    for (const DrawnFrame& frame : frames) {
        EXPECT_EQ(frame.layerStart, 0);
    }
    EXPECT_TRUE(cachedDrawStatistics().layerFailed);
    EXPECT_FALSE(cachedDrawStatistics().fellBack);
    // A new context tries again.
    forceCachedLayerFailure(false);
    killGLWindow();
    openWindow();
    drawStretch({"", 8, 30, 36, nullptr, false}, glCachedBackend());
    EXPECT_FALSE(cachedDrawStatistics().layerFailed);
    EXPECT_EQ(cachedDrawStatistics().layerStart, 1);
}
