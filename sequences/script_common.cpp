// The script operations that several sequences share.
#include "sequences/script_common.h"

#include "frame/script.h"

void transitionTo(const CameraPose& pose) {
    startCameraTransition(pose.translateX, pose.translateY, pose.translateZ, pose.rotX, pose.rotY, pose.rotZ);
}
