// What several sequence scripts share: the glide to a named pose, the poses that more than one
// sequence visits, the battery turned round, the painting of the wire in sequences 1 and 2, the
// covers over the commutator leads and the rotor's start.
#pragma once

#include "scene/path_builder.h"

// The views of sequence 1, which sequences 2 and 3 visit as well: A from above the battery, B and C
// from the coil's two sides.
constexpr CameraPose poseA{0, 1.50999904f, -10.6500015f, 38, -90, 0};
constexpr CameraPose poseB{0, 0, -10.6500015f, 0, -180, 0};
constexpr CameraPose poseC{0, 0, -10.6500015f, 0, 0, 0};
// The oblique view of the commutator motor in sequences 5 and 6.
constexpr CameraPose poseF{-1.97579896f, 1.75119901f, 65.765976f, -19.0349979f, 54.4350128f, 0};

// Starts the 150-frame glide to `pose` (startCameraTransition with its six values).
void transitionTo(const CameraPose& pose);

// Turns battery 1 round: its plus and minus ends change places.
void swapBattery();

// The painting of the wire in steps 1 to 3 of sequences 1 and 2, as every-frame actions, exit tests
// and actions tested instead. Step 1 paints from its 31st frame and ends on the 13th increment. The
// bounds of steps 2 and 3 are tested instead of painting, so each advances on the frame after the one
// that reaches its bound: 338 frames for step 2, 2952 for step 3.
void paintAfter30Frames();
bool paintPast50();
void paintTowards1400();
bool paintReached1400();
void paintTowardsWireEnd();
bool paintReachedWireEnd();

// Covers over the leads between the commutator bars and x = 3: closed cylinders of radius 0.2001,
// 0.0001 thicker than the wire so that they hide it, drawn in the rotor's frame. White over the first
// coil's leads; light blue over the second coil's, which lie a quarter turn on (y and z exchanged).
void coverFirstCoilLeads();
void coverSecondCoilLeads();

// The speed of the running motor in sequences 5, 6, 9 and 10 (backwards in 10), degrees per frame:
// the single-precision 0.32432431, about 519 degrees in 1600 frames and 240 in 740.
constexpr float motorRunSpeed = 0.3243243f;

// Switches the rotation on at `speed` degrees per frame; the sign gives the direction.
void turnRotorAt(float speed);
