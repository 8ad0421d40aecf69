// The state keeper: every call remembered where it leaves state for the next frame, passed on
// while drawing.
#include "render/state_keeper.h"

// Calls are handed straight to the current target, or dropped when there is none, but lights,
// light colour and the fact that a frame has ended are recorded either way. Switching targets
// replays that record onto the new one before it receives any call. Matrix operations, shapes and
// sizes are not recorded, so a switch belongs between frames: a translate or pushMatrix made
// earlier would be missing on the new target.
void StateKeeper::drawTo(DrawBackend* backend) {
    if (backend != nullptr && backend != target) {
        // Both states are sent, since the new back end's lights may differ from the record. After
        // enableLight(2) and disableLight(1) with no target, this sends off, off, on, off for
        // lights 0 to 3.
        for (int light = 0; light < 4; light++) {
            if (lightOn[light]) {
                backend->enableLight(light);
            } else {
                backend->disableLight(light);
            }
        }
        // Until a colour has been given, `color` holds only zeros, and replaying it would
        // overwrite the back end's own colour.
        if (colorGiven) {
            backend->lightColor(color);
        }
        // Texturing, blending and lighting as the last frame's end left them; the frame end
        // draws nothing.
        if (frameEnded) {
            backend->endFrame();
        }
    }
    target = backend;
}

void StateKeeper::beginFrame() {
    if (target != nullptr) {
        target->beginFrame();
    }
}

void StateKeeper::frameDrawingState() {
    if (target != nullptr) {
        target->frameDrawingState();
    }
}

void StateKeeper::endFrame() {
    // Set without a target too, and never cleared, so each later switch to another back end
    // replays the frame end.
    frameEnded = true;
    if (target != nullptr) {
        target->endFrame();
    }
}

void StateKeeper::loadIdentity() {
    if (target != nullptr) {
        target->loadIdentity();
    }
}

void StateKeeper::translate(float x, float y, float z) {
    if (target != nullptr) {
        target->translate(x, y, z);
    }
}

void StateKeeper::rotate(float angleDegrees, float x, float y, float z) {
    if (target != nullptr) {
        target->rotate(angleDegrees, x, y, z);
    }
}

void StateKeeper::pushMatrix() {
    if (target != nullptr) {
        target->pushMatrix();
    }
}

void StateKeeper::popMatrix() {
    if (target != nullptr) {
        target->popMatrix();
    }
}

void StateKeeper::lightColor(const ColorRGBA& newColor) {
    colorGiven = true;
    color = newColor;
    if (target != nullptr) {
        target->lightColor(newColor);
    }
}

void StateKeeper::enableLight(int light) {
    // Guards the four-entry array. A light outside 0 to 3 is still passed on, but a later switch
    // does not replay it.
    if (light >= 0 && light < 4) {
        lightOn[light] = true;
    }
    if (target != nullptr) {
        target->enableLight(light);
    }
}

void StateKeeper::disableLight(int light) {
    if (light >= 0 && light < 4) {
        lightOn[light] = false;
    }
    if (target != nullptr) {
        target->disableLight(light);
    }
}

void StateKeeper::sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) {
    if (target != nullptr) {
        target->sphere(x, y, z, sphereRadius, slices, stacks);
    }
}

void StateKeeper::cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                           float topRadius, int slices, int caps) {
    if (target != nullptr) {
        target->cylinder(x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
    }
}

void StateKeeper::magnet(float x, float y, float z, float halfLength, float bodyRadius, float angle) {
    if (target != nullptr) {
        target->magnet(x, y, z, halfLength, bodyRadius, angle);
    }
}

// The projection is made anew by whoever starts drawing, from the size and the ortho switch.
void StateKeeper::resize(unsigned width, unsigned height, int ortho) {
    if (target != nullptr) {
        target->resize(width, height, ortho);
    }
}

bool StateKeeper::readPixels(int& width, int& height, std::vector<unsigned char>& rgb) {
    // With no target this returns false and leaves width, height and rgb untouched.
    return target != nullptr && target->readPixels(width, height, rgb);
}
