// The table of sequences.
#include "sequences/sequences.h"

#include "sequences/sequence_list.h"

namespace {

// Turns a sequence number into its two functions through a constant table whose row order is the
// numbering. Both lookups check the range before they index, because numbers start at 1 and rows
// at 0: sequence 12 reads row 11, the last.
struct Sequence {
    void (*setup)();
    void (*script)();
};

const Sequence sequences[12] = {
    {setupSequence1, scriptSequence1},   {setupSequence2, scriptSequence2},
    {setupSequence3, scriptSequence3},   {setupSequence4, scriptSequence4},
    {setupSequence5, scriptSequence5},   {setupSequence6, scriptSequence6},
    {setupSequence7, scriptSequence7},   {setupSequence8, scriptSequence8},
    {setupSequence9, scriptSequence9},   {setupSequence10, scriptSequence10},
    {setupSequence11, scriptSequence11}, {setupSequence12, scriptSequence12},
};

} // namespace

void runSequenceSetup(int animation) {
    if (animation >= 1 && animation <= 12) {
        sequences[animation - 1].setup();
    }
}

SequenceScript sequenceScript(int animation) {
    // Hands back the function uncalled, so the caller tests for null before running it.
    return animation >= 1 && animation <= 12 ? sequences[animation - 1].script : nullptr;
}
