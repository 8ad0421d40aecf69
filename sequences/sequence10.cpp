// Sequence 10: the two-coil motor of sequence 7 with wire 1 painted and blue charges, running
// backwards.
#include "sequences/sequence_list.h"

#include "frame/script.h"
#include "scene/scene.h"
#include "sequences/crossed_coils.h"
#include "sequences/script_common.h"

void setupSequence10() {
    // The set-up of sequence 7, but here the painted wire 1 prints its corners' counts.
    setupCrossedCoils(WireLines::cornersAndTotal, WireLines::total);
    Scene& s = scene;
    // Paint mode from the start, and blue charges.
    s.paintPath = 1;
    s.enableBluePositrons = 1;
    // Coil 2's polarity plain and the rotor at rest at 90 degrees, as in sequence 7.
    s.enableSwapPolarity2 = 0;
    s.MotorRotX = 90;
    s.enableMotorRot = 0;
    s.MotorRotSpeed = 0;
}

namespace {

// Keeps every charge and coil magnet out of sight, and takes from the commutator the two switches
// that would show them again on the next frame.
void hideChargesAndCoilMagnets() {
    Scene& s = scene;
    s.enablePositrons = 0;
    s.enablePositronMovement = 0;
    s.enablePositronMovement2 = 0;
    s.enableMagnet[0] = 0;
    s.enableMagnet[1] = 0;
    s.enablePositronsAll = 0;
    s.enableMagnetsAll = 0;
}

// Puts the camera on its targets and stops the glide, if a glide is still under way. Step 4 ends on
// its paint front, which goes on while paused, and no later step finishes a glide: a pause during
// step 4 would otherwise let it end before the glide's 149th frame and leave the camera turning for
// the rest of the sequence. Without a pause the glide is over by then and this changes nothing.
void landGlideStillUnderWay() {
    const Scene& s = scene;
    const bool gliding = s.translateXdiff != 0 || s.translateYdiff != 0 || s.translateZdiff != 0 ||
                         s.rotXdiff != 0 || s.rotYdiff != 0 || s.rotZdiff != 0;
    if (gliding) {
        landCameraOnTargets();
    }
}

// Steps 2 to 4 test their bound instead of painting, so each advances on the frame after the one
// that reaches it: 81 after 20 strokes of 4, 1077 after 249 more, 13677 after 210 strokes of 60.
const ScriptStep steps[] = {
    // 1: everything but the wires hidden for 31 frames.
    {hideChargesAndCoilMagnets, framesPast<30>},
    // 2: paint front to 81; the camera turns to the second pose.
    {nullptr, [] { return scene.paintPath > 79; }, [] { startCameraTransition(0, 0, 190, -90, 90, 0); },
     [] {
         if (scene.paintPath <= 79) {
             scene.paintPath += 4;
         }
     }},
    // 3: glide, painting on the step clock, then back to the start pose.
    {finishCameraTransition, framesPast<249>, [] { startCameraTransition(0, 0, 190, 0, 90, 0); },
     [] {
         if (scene.animationFrames <= 249) {
             scene.paintPath += 4;
         }
     }},
    // 4: glide back, painting fast to the end of wire 1; then the charges appear and the paint
    // front goes back to 1, which keeps the paint colouring on.
    {finishCameraTransition, [] { return scene.paintPath >= scene.pathNumber; },
     [] {
         landGlideStillUnderWay();
         scene.enablePositrons = 1;
         scene.enableSwapPolarity = 0;
         scene.paintPath = 1;
     },
     [] {
         if (scene.paintPath < scene.pathNumber) {
             scene.paintPath += 60;
         }
     }},
    // 5: the charges start moving, the commutator drives them again.
    {nullptr, framesPast<30>,
     [] {
         scene.enablePositronMovement = 1;
         scene.enablePositronsAll = 1;
     }},
    // 6: the coil magnets appear, the commutator drives them again.
    {nullptr, framesPast<370>,
     [] {
         Scene& s = scene;
         s.enableMagnetsAll = 1;
         s.enableMagnet[0] = 1;
         s.enableMagnet[1] = 1;
         s.enableSwapMagnet[0] = 0;
         s.enableSwapMagnet[1] = 0;
     }},
    // 7: the motor starts, backwards.
    {nullptr, framesPast<370>,
     [] {
         Scene& s = scene;
         s.enableSwapMagnet[4] = 0;
         s.enableSwapMagnet[5] = 0;
         s.enableSwapPolarity2 = 1;
         turnRotorAt(-motorRunSpeed);
     }},
    // 8: the motor runs.
    {nullptr, framesPast<1600>, endSequence},
};

} // namespace

void scriptSequence10() {
    // Wire 1's white covers only once the painting is over (from step 5); wire 2's on every frame.
    if (scene.animationStep > 4) {
        coverFirstCoilLeads();
    }
    coverSecondCoilLeads();
    runScriptSteps(steps);
}
