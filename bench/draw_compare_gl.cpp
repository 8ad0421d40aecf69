// Same pictures: one frame drawn through both OpenGL paths from the same scene state and the same
// light state, and the two read-backs compared pixel by pixel.
#include "bench/draw_compare.h"

#include "app/window.h"
#include "draw/backend.h"
#include "draw/backend_gl.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "sequences/runner.h"

#include <algorithm> // Required for: max, min
#include <cmath>     // Required for: log10, INFINITY
#include <cstdio>    // Required for: fopen, fprintf
#include <cstdlib>   // Required for: abs
#include <cstring>   // Required for: memcmp
#include <memory>    // Required for: the saved scene

namespace {

// The light state a context keeps from frame to frame: which lights are on and light 1's colour.
struct LightState {
    bool enabled[4] = {false, true, false, false}; // as a new context's fixed state has them
    ColorRGBA color = lightWhite1;
};

// Passes every call on to the back end in use and notes the light state it leaves, so that the
// frame compared can start from it on either path.
class LightTracker final : public DrawBackend {
  public:
    DrawBackend* inner = nullptr;
    LightState lights;

    bool draws() const override { return inner->draws(); }
    void beginFrame() override { inner->beginFrame(); }
    void frameDrawingState() override { inner->frameDrawingState(); }
    void endFrame() override { inner->endFrame(); }
    void loadIdentity() override { inner->loadIdentity(); }
    void translate(float x, float y, float z) override { inner->translate(x, y, z); }
    void rotate(float angle, float x, float y, float z) override { inner->rotate(angle, x, y, z); }
    void pushMatrix() override { inner->pushMatrix(); }
    void popMatrix() override { inner->popMatrix(); }
    void lightColor(const ColorRGBA& color) override {
        lights.color = color;
        inner->lightColor(color);
    }
    void enableLight(int light) override {
        note(light, true);
        inner->enableLight(light);
    }
    void disableLight(int light) override {
        note(light, false);
        inner->disableLight(light);
    }
    void sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) override {
        inner->sphere(x, y, z, sphereRadius, slices, stacks);
    }
    void cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) override {
        inner->cylinder(x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
    }
    void magnet(float x, float y, float z, float halfLength, float bodyRadius, float angle) override {
        inner->magnet(x, y, z, halfLength, bodyRadius, angle);
    }
    void resize(unsigned width, unsigned height, int ortho) override { inner->resize(width, height, ortho); }
    bool readPixels(int& width, int& height, std::vector<unsigned char>& rgb) override {
        return inner->readPixels(width, height, rgb);
    }

  private:
    void note(int light, bool on) {
        if (light >= 0 && light < 4) {
            lights.enabled[light] = on;
        }
    }
};

// Puts `lights` in force through `backend`, as the frames before would have left them.
void applyLights(DrawBackend& backend, const LightState& lights) {
    for (int light = 0; light < 4; light++) {
        if (lights.enabled[light]) {
            backend.enableLight(light);
        } else {
            backend.disableLight(light);
        }
    }
    backend.lightColor(lights.color);
}

void savePpm(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    fprintf(file, "P6\n%d %d\n255\n", width, height);
    // Read back bottom row first; written top row first.
    for (int y = height - 1; y >= 0; y--) {
        fwrite(rgb.data() + size_t(y) * size_t(width) * 3, 1, size_t(width) * 3, file);
    }
    fclose(file);
}

// One frame through `path` from the saved state: no swap, so that the back buffer is read.
bool drawAndRead(DrawBackend& path, LightTracker& tracker, const Scene& saved, const LightState& lights,
                 std::vector<unsigned char>& rgb, int& width, int& height) {
    scene = saved;
    tracker.inner = &path;
    tracker.lights = lights;
    applyLights(path, lights);
    setGlFrameEnd(nullptr);
    drawGLScene();
    bool read = path.readPixels(width, height, rgb);
    setGlFrameEnd(swapWindowBuffers);
    return read;
}

// Starts `sequence` as a bench run does, its set-up drawn through `path` behind `tracker` (as in
// the program: an orthographic one sets the projection), under the projection a new window starts
// with, since an earlier sequence may have left the orthographic one.
void setUpThrough(int sequence, LightTracker& tracker, DrawBackend& path) {
    tracker.inner = &path;
    setDrawBackend(&tracker);
    // An earlier sequence of the same process leaves nothing behind.
    prepareSequence(sequence, benchStart(true));
    resizeGLScene(GLWin.width, GLWin.height);
    setUpSequence();
}

} // namespace

int startSequenceBefore(int sequence, int frame) {
    DrawBackend& path = gfx();
    NullBackend off;
    LightTracker tracker;
    setUpThrough(sequence, tracker, path);
    tracker.inner = &off;
    int framesRun = 0;
    for (; framesRun < frame - 4 && scene.done == 0; framesRun++) {
        drawGLScene();
    }
    applyLights(path, tracker.lights);
    setDrawBackend(&path);
    return framesRun;
}

std::vector<int> spreadFrames(int length, int count) {
    std::vector<int> frames;
    if (length < 1 || count < 1) {
        return frames;
    }
    // An early frame past the first few, then the run cut into equal parts up to its last frame.
    frames.push_back(std::min(length, 12));
    for (int part = 1; part < count; part++) {
        int frame = int((long(length) * part) / (count - 1));
        frame = std::max(frame, frames.back() + 1);
        if (frame > length) {
            break;
        }
        frames.push_back(frame);
    }
    return frames;
}

FrameComparison comparePictures(const std::vector<unsigned char>& expected,
                                const std::vector<unsigned char>& actual, int width, int height) {
    FrameComparison result{0, 0, 0, 0, INFINITY, long(width) * height};
    if (expected.size() != actual.size() || expected.size() != size_t(width) * size_t(height) * 3) {
        result.differingPixels = result.pixels;
        result.clearPixels = result.pixels;
        result.largestDifference = 255;
        result.psnr = 0;
        return result;
    }
    double squares = 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            size_t at = (size_t(y) * width + x) * 3;
            if (memcmp(&expected[at], &actual[at], 3) == 0) {
                continue;
            }
            result.differingPixels++;
            int largest = 0;
            for (int c = 0; c < 3; c++) {
                int difference = std::abs(int(expected[at + c]) - int(actual[at + c]));
                largest = std::max(largest, difference);
                squares += double(difference) * difference;
            }
            result.largestDifference = std::max(result.largestDifference, largest);
            if (largest > 2) {
                result.clearPixels++;
            }
        }
    }
    if (squares > 0) {
        double meanSquare = squares / (double(result.pixels) * 3);
        result.psnr = 10 * std::log10(255.0 * 255.0 / meanSquare);
    }
    return result;
}

std::vector<FrameComparison> compareSequence(int sequence, const std::vector<int>& frames,
                                             const ComparisonOptions& options) {
    std::vector<FrameComparison> results;
    DrawBackend& before = gfx();
    DrawBackend& immediate = glImmediateBackend();
    DrawBackend& cached = glCachedBackend();
    NullBackend off;
    LightTracker tracker;
    setUpThrough(sequence, tracker, cached);

    // The scene is large: kept off the stack.
    std::unique_ptr<Scene> saved(new Scene);
    int framesRun = 0;
    std::vector<unsigned char> expected, actual;
    for (int target : frames) {
        if (options.beforeFrames && options.beforeFrames(framesRun)) {
            tracker.lights = LightState();
        }
        for (; framesRun < target - 1 && scene.done == 0; framesRun++) {
            tracker.inner = framesRun < target - 3 ? static_cast<DrawBackend*>(&off) : &cached;
            drawGLScene();
        }
        if (scene.done != 0 || GLWin.context == nullptr) {
            break;
        }
        *saved = scene;
        const LightState lights = tracker.lights;
        int width = 0, height = 0, cachedWidth = 0, cachedHeight = 0;
        if (!drawAndRead(immediate, tracker, *saved, lights, expected, width, height) ||
            !drawAndRead(cached, tracker, *saved, lights, actual, cachedWidth, cachedHeight)) {
            break;
        }
        framesRun++;
        FrameComparison result = cachedWidth == width && cachedHeight == height
                                     ? comparePictures(expected, actual, width, height)
                                     : comparePictures(expected, std::vector<unsigned char>(), width, height);
        result.frame = target;
        results.push_back(result);
        if (!options.saveFolder.empty() && result.differingPixels > 0) {
            std::string stem = options.saveFolder + "/sequence" + std::to_string(sequence) + "_frame" +
                               std::to_string(target);
            savePpm(stem + "_immediate.ppm", expected, width, height);
            savePpm(stem + "_cached.ppm", actual, cachedWidth, cachedHeight);
        }
    }
    tracker.inner = &cached;
    setDrawBackend(&before);
    return results;
}
