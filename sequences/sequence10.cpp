// Sequence 10.
#include "sequences/sequence_list.h"

#include "scene/scene.h"

void setupSequence10() {}

void scriptSequence10() {}
