// Sequence 2.
#include "sequences/sequence_list.h"

#include "scene/scene.h"

void setupSequence2() {}

void scriptSequence2() {}
