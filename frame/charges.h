// Everything that moves with the current: the commutator contact, the brush arms with their
// leads and lead charges, and the charge streams on the wires.
#pragma once

// Contact update, brush arms and leads, lead charges (only while the commutator is shown).
void commutatorPhase();
// Charge colour, drawing and motion of the streams, charges leaving and entering.
void wireChargePhase();
