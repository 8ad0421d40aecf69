// The frame cycle.
#include "frame/frame.h"

#include "draw/backend.h"
#include "frame/charges.h"
#include "frame/circuit.h"
#include "frame/live_captions.h"
#include "scene/scene.h"

#include <unistd.h> // Required for: usleep

namespace {

FrameCapture frameCapture = {nullptr, nullptr};

} // namespace

void setFrameCapture(const FrameCapture& capture) {
    frameCapture = capture;
}

int drawGLScene() {
    Scene& s = scene;
    DrawBackend& g = gfx();

    // Step clock and camera glide stand still while paused; nothing else looks at the pause.
    if (s.animationPause == 0) {
        s.animationFrames += 1;
        s.translateX += s.translateXdiff;
        s.translateY += s.translateYdiff;
        s.translateZ += s.translateZdiff;
        s.rotX += s.rotXdiff;
        s.rotY += s.rotYdiff;
        s.rotZ += s.rotZdiff;
    }

    // Per-frame sleep. A negative value would become a pause of about 71 minutes per frame
    // once converted to the unsigned microseconds of usleep; it sleeps not at all instead.
    if (s.slowDownMS > 0) {
        usleep(static_cast<useconds_t>(s.slowDownMS));
    }

    // Frame set-up and camera pose: translation, then rotations about x, y and z.
    g.beginFrame();
    g.translate(s.translateX, s.translateY, s.translateZ);
    g.rotate(s.rotX, 1, 0, 0);
    g.rotate(s.rotY, 0, 1, 0);
    g.rotate(s.rotZ, 0, 0, 1);
    g.frameDrawingState();

    // Fixed frame: stationary magnets, commutator with its brushes and lead charges, supply signs.
    drawStationaryMagnets();
    if (s.enableCommutator != 0) {
        commutatorPhase();
    }
    if (s.enableBattery2 != 0) {
        drawSecondBatterySigns();
    }

    // Rotor frame from here on, the script included.
    turnRotor();
    drawWiresAndCorners();
    if (s.enableAxis != 0) {
        drawRotorAxis();
    }
    if (s.enableCommutator != 0) {
        drawCommutatorBars();
    }
    if (s.enableBattery1 != 0) {
        drawFirstBatterySigns();
    }
    wireChargePhase();
    drawRotorMagnets();

    // The selected sequence's step script.
    if (s.stepScript != nullptr) {
        s.stepScript();
    }

    // The live captions (the C key), over the scene; off at start.
    drawLiveCaption();

    // A frame the capture rule below takes is read now, before the swap: after it, the back
    // buffer holds what the platform leaves there (the frame before last where drivers flip).
    // Capture is on only with a picture folder: off, startPicNumber holds 1000000 to be shown,
    // never a frame to start capturing at (a sequence without a script runs that far).
    const bool captured = s.firstStart <= 0 && s.SavePath[0] != '\0' && s.picNumber >= s.startPicNumber;
    if (captured && frameCapture.grab != nullptr) {
        frameCapture.grab();
    }

    // Frame end and buffer swap.
    g.endFrame();

    // Capture rule: skip the first frames, count up to the first picture number, then capture.
    if (s.firstStart > 0) {
        s.firstStart -= 1;
    } else if (captured) {
        if (frameCapture.write != nullptr) {
            frameCapture.write();
        }
    } else {
        s.picNumber += 1;
    }
    return 1;
}
