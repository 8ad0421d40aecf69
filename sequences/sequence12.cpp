// Sequence 12: a green arrow beside a dark rod while the camera spins; no wire, no charges.
#include "sequences/sequence_list.h"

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

void scriptSequence12() {}
