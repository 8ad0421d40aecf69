// Sequence 3.
#include "sequences/sequence_list.h"

#include "scene/scene.h"

void setupSequence3() {}

void scriptSequence3() {}
