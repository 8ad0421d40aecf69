// The script operations that several sequences share.
#include "sequences/script_common.h"

#include "frame/script.h"

#include <utility> // Required for: std::swap

void transitionTo(const CameraPose& pose) {
    startCameraTransition(pose.translateX, pose.translateY, pose.translateZ, pose.rotX, pose.rotY, pose.rotZ);
}

void swapBattery() {
    Scene& s = scene;
    std::swap(s.Bat1X1, s.Bat1X2);
    std::swap(s.Bat1Y1, s.Bat1Y2);
    std::swap(s.Bat1Z1, s.Bat1Z2);
}
