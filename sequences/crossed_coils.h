// The set-up of the two-coil motor of sequences 6, 7 and 10: two rotor coils at right angles on the
// shaft, fed through the four-segment commutator from the fixed supply battery.
#pragma once

#include "sequences/setup_common.h"

// From the prologue to the epilogue (camera at (0, 0, 190), turned (0, 90, 0)): axis, commutator and
// second wire on; positronPlusPos 165, positronMinusPos 95, positronStep 2; the commutator bars at
// (5.7, 0, ∓0.4) with the supply beside them; orthographic projection; 8 corners per wire; both
// coils' magnet slots and the stationary pair at ∓9.5; the two wires with 74 charges each.
// `firstWireLines` and `secondWireLines` are the lines each wire prints as it is built. The rotor
// and coil 2's polarity are left to the sequence.
void setupCrossedCoils(WireLines firstWireLines, WireLines secondWireLines);
