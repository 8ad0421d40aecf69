// The set-up of the two-coil motor of sequences 6, 7 and 10: two rotor coils at right angles on the
// shaft, fed through the four-segment commutator from the fixed supply battery.
#pragma once

// The wire that prints the count at each of its corners as the set-up records them; both wires
// print their totals.
enum class CornerLines { none, firstWire, secondWire };

// From the prologue to the epilogue (camera at (0, 0, 190), turned (0, 90, 0)): axis, commutator and
// second wire on, charges at 165 and 95 moving 2 segments a frame, the commutator bars at
// (5.7, 0, ∓0.4) with the supply beside them, orthographic projection, 8 corners per wire, both
// coils' magnet slots and the stationary pair at ∓9.5, and the two wires with 74 charges each.
// The rotor and coil 2's polarity are left to the sequence.
void setupCrossedCoils(CornerLines cornerLines);
