// Sequence 12: a green arrow beside a dark rod while the camera spins; no wire, no charges.
#include "sequences/sequence_list.h"

#include "draw/backend.h"
#include "draw/cylinder.h"
#include "frame/script.h"
#include "scene/scene.h"
#include "sequences/setup_common.h"

void setupSequence12() {
    Scene& s = scene;
    // The charge array, its counter and `radius` stay as they are.
    setupPrologue(false);

    s.maxPathCorners = -1;
    s.enableAxis = 0;
    switchOrthoOn();
    setupEpilogue({0, 0, 95, 0, 90, 0});
    // The rotor's frame stays turned by 180 degrees: the rotor never turns here.
    s.MotorRotX = 180;
}

namespace {

// One frame of the only step, in the rotor's frame turned by 180 degrees about x: the arrow lit by
// lights 1 and 2, then the rod with every light off, so that only the scene's ambient light shows it
// (nearly black). The camera turn is no glide: it goes on while paused, and so does the arrow's
// creep, while the end waits for the step clock.
void arrowBesideDarkRod() {
    Scene& s = scene;
    DrawBackend& g = gfx();
    g.enableLight(1);
    g.enableLight(2);
    g.lightColor(lightGreen1);
    // Shaft, then the head: a cone whose tip points towards -y.
    drawCylinder(3, -0.5f, s.ArrowZ, 3, 0.5f, s.ArrowZ, 0.15f, 0.15f, 16, 1);
    drawCylinder(3, -0.9f, s.ArrowZ, 3, -0.5f, s.ArrowZ, 0.01f, 0.35f, 16, 1);
    g.disableLight(0);
    g.disableLight(1);
    g.disableLight(2);
    drawCylinder(0, 0, 0, 0, 0, 5, 1.5f, 1.5f, 16, 0);
    s.rotX += 1.5f;
    s.ArrowZ -= 0.002f;
    if (s.animationFrames > 2000) {
        endSequence();
    }
}

// One step that never advances: no step line, the end comes from the frame count alone.
const ScriptStep steps[] = {
    {arrowBesideDarkRod},
};

} // namespace

void scriptSequence12() {
    runScriptSteps(steps);
}
