// The script operations that several sequences share.
#include "sequences/script_common.h"

#include "draw/backend.h"
#include "draw/cylinder.h"
#include "frame/script.h"

#include <utility> // Required for: std::swap

namespace {

// A cover over a lead from x - 0.5 to x = 3 at (y, z).
void coverLead(float x, float y, float z) {
    drawCylinder(x - 0.5f, y, z, 3, y, z, 0.2001f, 0.2001f, 16, 1);
}

} // namespace

void transitionTo(const CameraPose& pose) {
    startCameraTransition(pose.translateX, pose.translateY, pose.translateZ, pose.rotX, pose.rotY, pose.rotZ);
}

// Only the stored end coordinates change, so a second call restores them; callers set
// `enableSwapPolarity` themselves.
void swapBattery() {
    Scene& s = scene;
    std::swap(s.Bat1X1, s.Bat1X2);
    std::swap(s.Bat1Y1, s.Bat1Y2);
    std::swap(s.Bat1Z1, s.Bat1Z2);
}

void paintAfter30Frames() {
    if (scene.animationFrames > 30) {
        scene.paintPath += 4;
    }
}
bool paintPast50() {
    return scene.paintPath > 50;
}
// Entered at 52, the count takes 337 additions of 4 and lands exactly on 1400.
void paintTowards1400() {
    if (scene.paintPath < 1400) {
        scene.paintPath += 4;
    }
}
bool paintReached1400() {
    return scene.paintPath >= 1400;
}
// The bound follows the built wire's `pathNumber`; steps of 4 can end up to 3 past it.
void paintTowardsWireEnd() {
    if (scene.paintPath < scene.pathNumber + 120) {
        scene.paintPath += 4;
    }
}
bool paintReachedWireEnd() {
    return scene.paintPath >= scene.pathNumber + 120;
}

void coverFirstCoilLeads() {
    const Scene& s = scene;
    gfx().lightColor(lightWhite1);
    coverLead(s.Bat1X1, s.Bat1Y1, s.Bat1Z1);
    coverLead(s.Bat1X2, s.Bat1Y2, s.Bat1Z2);
}

void coverSecondCoilLeads() {
    const Scene& s = scene;
    gfx().lightColor(lightBlue2);
    // Bat1Z1 goes in as y and Bat1Y1 as z: an end at y 0, z -0.4 is covered at y -0.4, z 0.
    coverLead(s.Bat1X1, s.Bat1Z1, s.Bat1Y1);
    coverLead(s.Bat1X2, s.Bat1Z2, s.Bat1Y2);
}

// A speed of 0 still sets `enableMotorRot`; sequence 4 starts so from rest and then adds 0.01 per
// frame.
void turnRotorAt(float speed) {
    scene.MotorRotSpeed = speed;
    scene.enableMotorRot = 1;
}
