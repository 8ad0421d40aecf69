// Charges and commutator contact.
#include "frame/charges.h"

#include "draw/backend.h"
#include "scene/scene.h"

void commutatorPhase() {}
void wireChargePhase() {}
