// Sequence 6.
#include "sequences/sequence_list.h"

#include "scene/scene.h"

void setupSequence6() {}

void scriptSequence6() {}
