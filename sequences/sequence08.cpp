// Sequence 8.
#include "sequences/sequence_list.h"

#include "scene/scene.h"

void setupSequence8() {}

void scriptSequence8() {}
