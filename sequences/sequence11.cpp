// Sequence 11.
#include "sequences/sequence_list.h"

#include "scene/scene.h"

void setupSequence11() {}

void scriptSequence11() {}
