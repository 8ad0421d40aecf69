// The table of sequences.
#include "sequences/sequences.h"

#include "scene/scene.h"
#include "sequences/sequence_list.h"

namespace {

enum CaptionPlace { bottom, top };

struct Sequence {
    void (*setup)();
    void (*script)();
    // Where the captions hide the least of the scene, judged on rendered frames through each
    // sequence: at the bottom, unless the subject sits low. In the coil-and-battery sequences
    // (1, 2, 3, 8) the battery the captions speak of sits at the bottom centre, and the top of
    // the coil's windings, which the box covers instead, repeats the rest of them; the rotors,
    // the turning coil and the arrow sit in the middle.
    CaptionPlace captions;
};

const Sequence sequences[12] = {
    {setupSequence1, scriptSequence1, top},      {setupSequence2, scriptSequence2, top},
    {setupSequence3, scriptSequence3, top},      {setupSequence4, scriptSequence4, bottom},
    {setupSequence5, scriptSequence5, bottom},   {setupSequence6, scriptSequence6, bottom},
    {setupSequence7, scriptSequence7, bottom},   {setupSequence8, scriptSequence8, top},
    {setupSequence9, scriptSequence9, bottom},   {setupSequence10, scriptSequence10, bottom},
    {setupSequence11, scriptSequence11, bottom}, {setupSequence12, scriptSequence12, bottom},
};

} // namespace

void runSequenceSetup(int animation) {
    if (animation >= 1 && animation <= 12) {
        sequences[animation - 1].setup();
        scene.captionsAtTop = sequences[animation - 1].captions == top ? 1 : 0;
    }
}

SequenceScript sequenceScript(int animation) {
    // Hands back the function uncalled, so the caller tests for null before running it.
    return animation >= 1 && animation <= 12 ? sequences[animation - 1].script : nullptr;
}
