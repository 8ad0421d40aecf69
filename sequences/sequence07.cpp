// Sequence 7.
#include "sequences/sequence_list.h"

#include "scene/scene.h"

void setupSequence7() {}

void scriptSequence7() {}
