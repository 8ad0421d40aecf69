// Start values written by the program before it reads its command line.
#include "scene/start_values.h"

#include "scene/scene.h"

void setProgramStartValues() {
    scene.animation = -1;
    scene.startPicNumber = 1000000;
    scene.slowDownMS = 0;

    // Slot 0: a long thin bar that fits inside a coil; slot 1: a short wide magnet.
    scene.MagnetX[0] = 0;
    scene.MagnetY[0] = 0;
    scene.MagnetZ[0] = 0;
    scene.MagnetD[0] = 1.1f;
    scene.MagnetL[0] = 6.0f;
    scene.MagnetRot[0] = 0;
    scene.MagnetX[1] = 0;
    scene.MagnetY[1] = 0;
    scene.MagnetZ[1] = 0;
    scene.MagnetD[1] = 2.6f;
    scene.MagnetL[1] = 0.7f;
    scene.MagnetRot[1] = 0;
}
