// Sequence 1.
#include "sequences/sequence_list.h"

#include "scene/scene.h"

void setupSequence1() {}

void scriptSequence1() {}
