// The fixed elements of the circuit, each drawn at its place in the frame: magnets, battery
// signs, the rotor turn, wires with corners and paint front, rotor axis, commutator bars.
#pragma once

#include "draw/rods.h"

void drawStationaryMagnets();  // magnet slots of state 2, before the rotor turn
void drawSecondBatterySigns(); // the supply at the foot of the brush leads
void turnRotor();              // advances MotorRotX and turns the model-view matrix by it
void drawWiresAndCorners();    // path, then path2 and path3 when they exist
void drawRotorAxis();          // grey rod along x, in the rotor's frame
void drawCommutatorBars();     // one, two or three bar pairs with their end markers
void drawFirstBatterySigns();  // in the rotor's frame
void drawRotorMagnets();       // magnet slots of state 1, in the rotor's frame

// The ring of a battery sign around (x, y, z) in the plane x = const: radius 0.4, 126 rods.
RodList signRingRods(float x, float y, float z);

// Whether the paint front of `path` has passed corner `corner` in sequence `animation`.
// Corners without a threshold in that sequence never do.
bool paintPassedCorner(int animation, int paintPath, int corner);
// The same for `path2`, whose thresholds are the same in every sequence.
bool paint2PassedCorner(int paintPath2, int corner);

// Base colour of `path` and its unpainted corners: white, blue, or golden (golden wins).
ColorRGBA baseWireColor();
