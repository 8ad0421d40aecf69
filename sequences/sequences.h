// The twelve sequences: each has a set-up, run once after the window opens, and a step script,
// run at the end of every frame.
#pragma once

// Runs the set-up of sequence `animation`, and places its captions (`captionsAtTop`); nothing for
// a number outside 1 to 12.
void runSequenceSetup(int animation);
// The step script of sequence `animation`; null for a number outside 1 to 12.
using SequenceScript = void (*)();
SequenceScript sequenceScript(int animation);
