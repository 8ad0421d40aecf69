// Everything that moves with the current: the commutator contact, the brush arms with their
// leads and lead charges, and the charge streams on the wires.
#pragma once

// Contact update, brush arms and leads, lead charges (only while the commutator is shown).
void commutatorPhase();
// Charge colour, drawing and motion of the streams, charges leaving and entering.
void wireChargePhase();

// --- Brush geometry, as plain numbers ---

// One coil while neither path2 nor path3 exists, two with path2, three with path3.
enum class CommutatorMode { oneCoil, twoCoil, threeCoil };
CommutatorMode commutatorMode();

// The brushes of one frame, all single precision.
struct BrushGeometry {
    float alpha;  // commutator angle: MotorRotX reduced to 0..180, or 0..360 with three coils
    float h1, h2; // tip heights of the upper and lower arm, never below 0.4
    float t1, t2; // y of the arm tips (the lower one is drawn at 0.0001 - t2)
    float k1, k2; // rise of each arm from its joint to the rotor axis
};
// The brushes at commutator angle `alpha`.
BrushGeometry brushGeometry(float alpha, CommutatorMode mode);

// Centre of a lead charge in the plane x = const.
struct LeadPoint {
    float y, z;
};
LeadPoint plusRoute(int p, float k1);          // up the upper lead, along the upper arm
LeadPoint reversedPlusRoute(int s, float k1);  // up the lower lead, along the lower arm
LeadPoint minusRoute(int m, float k2);         // along the lower arm, down the lower lead
LeadPoint reversedMinusRoute(int m, float k1); // along the upper arm, down the upper lead
