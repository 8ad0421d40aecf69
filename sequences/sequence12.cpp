// Sequence 12.
#include "sequences/sequence_list.h"

#include "scene/scene.h"

void setupSequence12() {}

void scriptSequence12() {}
