// The fixed elements of the circuit, each drawn at its place in the frame: magnets, battery
// signs, the rotor turn, wires with corners and paint front, rotor axis, commutator bars.
#pragma once

void drawStationaryMagnets();  // magnet slots of state 2, before the rotor turn
void drawSecondBatterySigns(); // the supply at the foot of the brush leads
void turnRotor();              // advances MotorRotX and turns the model-view matrix by it
void drawWiresAndCorners();    // path, then path2 and path3 when they exist
void drawRotorAxis();          //
void drawCommutatorBars();     // one, two or three bar pairs with their end markers
void drawFirstBatterySigns();  // in the rotor's frame
void drawRotorMagnets();       // magnet slots of state 1, in the rotor's frame
