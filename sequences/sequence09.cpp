// Sequence 9.
#include "sequences/sequence_list.h"

#include "scene/scene.h"

void setupSequence9() {}

void scriptSequence9() {}
