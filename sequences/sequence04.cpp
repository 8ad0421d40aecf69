// Sequence 4.
#include "sequences/sequence_list.h"

#include "scene/scene.h"

void setupSequence4() {}

void scriptSequence4() {}
