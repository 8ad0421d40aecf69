// Sequence 7: two crossed rotor coils with the commutator; the second coil is traced, mirrored
// and traced again, and the rotor swings.
#include "sequences/sequence_list.h"

#include "frame/script.h"
#include "scene/scene.h"
#include "sequences/crossed_coils.h"
#include "sequences/script_common.h"

void setupSequence7() {
    // The two-coil motor; wire 2 prints its corners' counts.
    setupCrossedCoils(WireLines::total, WireLines::cornersAndTotal);
    Scene& s = scene;
    // Coil 2's polarity plain; the rotor at rest at 90 degrees, where coil 1 has contact.
    s.enableSwapPolarity2 = 0;
    s.MotorRotX = 90;
    s.enableMotorRot = 0;
    s.MotorRotSpeed = 0;
}

namespace {

// The swing about 135 degrees: the speed changes by the single-precision 0.001 per frame.
const float speedChange = 0.001f;
const float swingCentre = 135;

// Tracing coil 2: from frame 371 the paint front moves 60 segments a frame; it reaches the end of
// the wire on frame 598 (228 strokes cover 13637 segments).
bool paintFrontRuns() {
    return scene.animationFrames > 370 && scene.paintPath2 < scene.pathNumber2;
}
void advancePaintFront() {
    if (paintFrontRuns()) {
        scene.paintPath2 += 60;
    }
}
// Tested instead of painting; the step then waits for exactly frame 740.
bool tracingDone() {
    return scene.animationFrames > 370 && scene.paintPath2 >= scene.pathNumber2 &&
           scene.animationFrames == 740;
}
void clearPaintFront() {
    scene.paintPath2 = 0;
}

// Coil 2 wound the other way: every segment of wire 2 and its corners reflected in z = 0.
void mirrorSecondWire() {
    Scene& s = scene;
    for (int i = 0; i < s.pathNumber2; i++) {
        s.path2[i].start.z = -s.path2[i].start.z;
        s.path2[i].end.z = -s.path2[i].end.z;
    }
    for (int i = 0; i < s.maxPathCorners; i++) {
        s.pathCorners2[i].z = -s.pathCorners2[i].z;
    }
}

// The raw MotorRotX is compared, without reduceAngle: it stays between about 89 and 181. A speed
// change first moves the rotor on the next frame, since the rotor turns before the script.
void brakeAboveCentre() {
    if (scene.MotorRotX >= swingCentre) {
        scene.MotorRotSpeed -= speedChange;
    }
}
void accelerateBelowCentre() {
    if (scene.MotorRotX < swingCentre) {
        scene.MotorRotSpeed += speedChange;
    }
}
bool belowCentre() {
    return scene.MotorRotX < swingCentre;
}
bool atOrAboveCentre() {
    return scene.MotorRotX >= swingCentre;
}

// Swinging back: coil 2's poles and current are set as soon as the rotor turns backwards.
void setCoilTwoSwingingBack() {
    Scene& s = scene;
    if (s.enableSwapPolarity2 != 0 && s.MotorRotSpeed < 0) {
        s.enableSwapMagnet[4] = 1;
        s.enableSwapMagnet[5] = 1;
        s.enableSwapPolarity2 = 0;
    }
}
// Swinging forward: coil 1's poles and current are set as soon as the rotor turns forwards.
void setCoilOneSwingingForward() {
    Scene& s = scene;
    if (s.enableSwapPolarity != 0 && s.MotorRotSpeed > 0) {
        s.enableSwapMagnet[0] = 1;
        s.enableSwapMagnet[1] = 1;
        s.enableSwapPolarity = 0;
    }
}

const ScriptStep steps[] = {
    // 1: trace coil 2
    {nullptr, tracingDone, clearPaintFront, advancePaintFront},
    // 2
    {nullptr, framesPast<370>, mirrorSecondWire},
    // 3: trace the mirrored coil 2
    {nullptr, tracingDone, clearPaintFront, advancePaintFront},
    // 4
    {nullptr, framesPast<370>, [] { scene.enableMotorRot = 1; }},
    // 5: from 90 the rotor speeds up to 135 and slows down strictly above it; the frame on which the speed
    // first falls below 0 puts it to 0, so that the rotor rests at about 180 and never turns back.
    {[] {
         if (scene.MotorRotX > swingCentre) {
             scene.MotorRotSpeed -= speedChange;
         } else {
             scene.MotorRotSpeed += speedChange;
         }
     },
     [] { return scene.MotorRotSpeed < 0; }, [] { scene.MotorRotSpeed = 0; }},
    // 6: resting near 180; coil 1's poles and current are set for the swing
    {nullptr, framesPast<370>,
     [] {
         scene.enableSwapMagnet[0] = 1;
         scene.enableSwapMagnet[1] = 1;
         scene.enableSwapPolarity = 0;
     }},
    // 7: falls back through 135
    {nullptr, belowCentre, nullptr, brakeAboveCentre},
    // 8: swings back up to 135
    {setCoilTwoSwingingBack, atOrAboveCentre, nullptr, accelerateBelowCentre},
    // 9: falls back through 135 again
    {setCoilOneSwingingForward, belowCentre, nullptr, brakeAboveCentre},
    // 10
    {setCoilTwoSwingingBack, atOrAboveCentre, endSequence, accelerateBelowCentre},
};

} // namespace

void scriptSequence7() {
    // Over both coils' leads, on every frame before the step tests.
    coverFirstCoilLeads();
    coverSecondCoilLeads();
    runScriptSteps(steps);
}
