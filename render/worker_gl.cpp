// One worker's render: context and fixed state in the window's order, the fast-forward with
// drawing off, the drawn frames read back and written.
#include "render/worker.h"

#include "draw/backend.h"
#include "draw/backend_gl.h"
#include "draw/gl_state.h"
#include "frame/frame.h"
#include "render/antialias.h"
#include "render/caption_burner.h"
#include "render/offscreen.h"
#include "render/output.h"
#include "render/state_keeper.h"
#include "scene/camera_keys.h"
#include "scene/scene.h"
#include "sequences/runner.h"
#include "text/fonts.h"

#include <GL/gl.h>   // Required for: glFlush
#include <algorithm> // Required for: min
#include <climits>   // Required for: INT_MAX
#include <cstdlib>   // Required for: getenv, strtol
#include <memory>    // Required for: unique_ptr
#include <vector>    // Required for: the pixels

namespace {

// The window's initGL, in its order, on the offscreen context.
bool initContext(int width, int height) {
    if (!LoadFonts()) {
        return false;
    }
    setFixedGlState();
    resizeGLScene(unsigned(width), unsigned(height));
    glFlush();
    // Offscreen, a frame ends with the flush alone: the pbuffer keeps what was drawn.
    setGlFrameEnd(nullptr);
    glContextOpened();
    return true;
}

void closeContext() {
    glContextClosing();
    unloadFonts();
    closeOffscreenContext();
}

// The largest side of a part of a supersampled picture that QUARNEL_RENDER_TILE asks for (to see
// that parts join without a seam), or the context's own limit when it is not set.
int largestPartSide() {
    const char* given = getenv("QUARNEL_RENDER_TILE");
    const long side = given != nullptr ? strtol(given, nullptr, 10) : 0;
    return side > 0 && side < INT_MAX ? int(side) : INT_MAX;
}

// Opens the context for the picture, at `antialias` times its size, in parts when the context
// cannot be that large.
OffscreenFailure openForPicture(const RenderOptions& options, SupersamplePlan& plan, std::string& error) {
    const int factor = options.antialias;
    const int side = factor > 1 ? largestPartSide() : INT_MAX;
    plan = planSupersampling(options.width, options.height, factor, side, side);
    int largest[2] = {0, 0};
    OffscreenFailure failure = openOffscreenContext(plan.contextWidth, plan.contextHeight, error, largest);
    if (failure != OffscreenFailure::tooLarge || factor == 1) {
        return failure;
    }
    plan = planSupersampling(options.width, options.height, factor, std::min(side, largest[0]),
                             std::min(side, largest[1]));
    if (options.width > largest[0] || options.height > largest[1] || plan.parts.empty()) {
        error = "--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                " is larger than the OpenGL implementation allows (" + std::to_string(largest[0]) + "x" +
                std::to_string(largest[1]) + ")";
        return OffscreenFailure::tooLarge;
    }
    return openOffscreenContext(plan.contextWidth, plan.contextHeight, error);
}

} // namespace

int renderFrames(const RenderOptions& options, const std::vector<TimelineStep>& steps, const WorkerTask& task,
                 WorkerChannel& channel) {
    std::string error;
    SupersamplePlan plan;
    OffscreenFailure failure = openForPicture(options, plan, error);
    if (failure != OffscreenFailure::none) {
        channel.fail(failure == OffscreenFailure::tooLarge ? wrongUsageStatus : environmentStatus, error);
        return failure == OffscreenFailure::tooLarge ? wrongUsageStatus : environmentStatus;
    }
    // The parent's run to the sequence's end left its scene behind (`done` among it, which stops
    // the glyph loading).
    resetScene();
    DrawBackend& gl = glDrawBackend();
    StateKeeper keeper;
    keeper.drawTo(&gl);
    setDrawBackend(&keeper);
    // A picture in parts has the view of each part; the first one is the context's own size.
    const bool inParts = plan.parts.size() > 1;
    glSetViewPart(inParts ? &plan.parts[0] : nullptr);
    setGlSurfaceSize(unsigned(plan.contextWidth), unsigned(plan.contextHeight));
    if (!initContext(plan.largeWidth, plan.largeHeight)) {
        channel.fail(environmentStatus,
                     "cannot load the glyph bitmaps Data/font_NNN.bmp (run from the folder "
                     "that holds Data/)");
        closeOffscreenContext();
        return environmentStatus;
    }

    std::unique_ptr<FrameOutput> output = makeFrameOutput(options, steps);
    if (!output->begin(task.first, task.last, options.width, options.height, error)) {
        channel.fail(environmentStatus, error);
        closeContext();
        return environmentStatus;
    }

    CaptionBurner captions;
    if (!captions.begin(options, steps, error)) {
        channel.fail(environmentStatus, error);
        output->abort();
        closeContext();
        return environmentStatus;
    }

    // The set-up draws, as in the program (an orthographic one rebuilds the projection, at the
    // program's size); the picture's size is put back after it.
    startSequence(options.sequence, renderStart());
    resizeGLScene(unsigned(plan.largeWidth), unsigned(plan.largeHeight));

    std::vector<unsigned char> pixels;
    // A supersampled picture is filtered down into this one; the scene as a frame begins, for the
    // parts after the first, which draw the same frame again.
    std::vector<unsigned char> picture(options.antialias > 1 ? size_t(options.width) * options.height * 3
                                                             : 0);
    const std::unique_ptr<Scene> frameStart(inParts ? new Scene() : nullptr);
    int status = 0;
    long frame = 1;
    for (; frame <= task.last && scene.done == 0; frame++) {
        // --keys: pressed between the frame before the range and its first, as the program's
        // event loop handles keys between two frames, in every worker, whichever part it draws.
        if (frame == options.from) {
            for (CameraKey key : options.keys) {
                moveCamera(key);
            }
        }
        const bool wanted = frame >= task.first && !(options.resume && output->present(frame));
        // The two frames before a wanted one are drawn too (and not kept): the cached path draws
        // what stands still since the frame before first, once the frame before had enough of
        // it, so a frame's pixels depend on those two frames' calls as well as its own.
        auto wantedFrame = [&](long later) {
            return later >= task.first && later <= task.last && !(options.resume && output->present(later));
        };
        const bool nextWanted = wantedFrame(frame + 1) || wantedFrame(frame + 2);
        const bool drawn = wanted || nextWanted;
        if (drawn && !keeper.drawing()) {
            keeper.drawTo(&gl);
            resizeGLScene(unsigned(plan.largeWidth), unsigned(plan.largeHeight));
        } else if (!drawn && keeper.drawing()) {
            keeper.drawTo(nullptr);
        }
        if (!wanted) {
            drawGLScene();
            continue;
        }
        if (inParts) {
            *frameStart = scene;
        }
        bool read = true;
        for (size_t part = 0; part < plan.parts.size() && read; part++) {
            const ViewPart& where = plan.parts[part];
            if (inParts) {
                scene = *frameStart;
                glSetViewPart(&where);
                resizeGLScene(unsigned(plan.largeWidth), unsigned(plan.largeHeight));
            }
            drawGLScene();
            int width = 0, height = 0;
            read = gl.readPixels(width, height, pixels) && width == int(where.width) &&
                   height == int(where.height);
            if (read && options.antialias > 1) {
                filterPartDown(pixels.data(), where, options.antialias, picture.data(), options.width);
            }
        }
        if (!read) {
            error = "cannot read frame " + std::to_string(frame) + " back from the OpenGL context";
            status = environmentStatus;
            break;
        }
        // The caption goes on the picture at its final size, after the filter down, last
        // before it is written.
        unsigned char* finished = options.antialias > 1 ? picture.data() : pixels.data();
        if (!captions.burn(frame, finished, options.width, options.height, error) ||
            !output->write(frame, finished, error)) {
            status = environmentStatus;
            break;
        }
        channel.frameDone(frame);
        if (WorkerChannel::stopSignal() != 0) {
            break;
        }
    }
    // The parent ends the range where the sequence ends: an earlier end is a fault to report.
    if (status == 0 && WorkerChannel::stopSignal() == 0 && frame <= task.last) {
        error = "sequence " + std::to_string(options.sequence) + " ended at frame " +
                std::to_string(frame - 1) + ", before frame " + std::to_string(task.last);
        status = environmentStatus;
    }
    if (status == 0 && WorkerChannel::stopSignal() != 0) {
        output->abort();
        closeContext();
        return signalStatusBase + WorkerChannel::stopSignal();
    }
    if (status == 0 && !output->finish(error)) {
        status = environmentStatus;
    }
    if (status != 0) {
        output->abort();
        channel.fail(status, error);
    }
    closeContext();
    return status;
}
