// The fixed elements of the circuit.
#include "frame/circuit.h"

#include "draw/backend.h"
#include "scene/scene.h"

void drawStationaryMagnets() {}
void drawSecondBatterySigns() {}

void turnRotor() {
    if (scene.enableMotorRot != 0) {
        scene.MotorRotX += scene.MotorRotSpeed;
    }
    gfx().rotate(scene.MotorRotX, 1, 0, 0);
}

void drawWiresAndCorners() {}
void drawRotorAxis() {}
void drawCommutatorBars() {}
void drawFirstBatterySigns() {}
void drawRotorMagnets() {}
