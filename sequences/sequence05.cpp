// Sequence 5.
#include "sequences/sequence_list.h"

#include "scene/scene.h"

void setupSequence5() {}

void scriptSequence5() {}
