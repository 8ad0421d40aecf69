// One worker's render: context and fixed state in the window's order, the fast-forward with
// drawing off, the drawn frames read back and written.
#include "render/worker.h"

#include "draw/backend.h"
#include "draw/backend_gl.h"
#include "frame/frame.h"
#include "render/caption_burner.h"
#include "render/offscreen.h"
#include "render/output.h"
#include "render/state_keeper.h"
#include "scene/scene.h"
#include "text/fonts.h"

#include <GL/gl.h> // Required for: glFlush
#include <vector>  // Required for: the pixels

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

} // namespace

int renderFrames(const RenderOptions& options, const WorkerTask& task, WorkerChannel& channel) {
    std::string error;
    OffscreenFailure failure = openOffscreenContext(options.width, options.height, error);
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
    if (!initContext(options.width, options.height)) {
        channel.fail(environmentStatus,
                     "cannot load the glyph bitmaps Data/font_NNN.bmp (run from the folder "
                     "that holds Data/)");
        closeOffscreenContext();
        return environmentStatus;
    }

    std::unique_ptr<FrameOutput> output = makeFrameOutput(options);
    if (!output->begin(task.first, task.last, options.width, options.height, error)) {
        channel.fail(environmentStatus, error);
        closeContext();
        return environmentStatus;
    }

    CaptionBurner captions;
    if (!captions.begin(options, error)) {
        channel.fail(environmentStatus, error);
        output->abort();
        closeContext();
        return environmentStatus;
    }

    // The set-up draws, as in the program (an orthographic one rebuilds the projection, at the
    // program's size); the picture's size is put back after it.
    startSequence(options.sequence);
    resizeGLScene(unsigned(options.width), unsigned(options.height));

    std::vector<unsigned char> pixels;
    int status = 0;
    long frame = 1;
    for (; frame <= task.last && scene.done == 0; frame++) {
        const bool wanted = frame >= task.first && !(options.resume && output->present(frame));
        if (wanted && !keeper.drawing()) {
            keeper.drawTo(&gl);
            resizeGLScene(unsigned(options.width), unsigned(options.height));
        } else if (!wanted && keeper.drawing()) {
            keeper.drawTo(nullptr);
        }
        drawGLScene();
        if (!wanted) {
            continue;
        }
        int width = 0, height = 0;
        if (!gl.readPixels(width, height, pixels) || width != options.width || height != options.height) {
            error = "cannot read frame " + std::to_string(frame) + " back from the OpenGL context";
            status = environmentStatus;
            break;
        }
        // The caption goes on the picture at its final size, last before it is written.
        if (!captions.burn(frame, pixels.data(), width, height, error) ||
            !output->write(frame, pixels.data(), error)) {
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
