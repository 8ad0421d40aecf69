// Still and moving stretches of a sequence, found from the drawing calls themselves: a still frame
// draws everything but its spheres (the charges, and the corners, which move only with the wires)
// exactly as the frame before, under the same matrices and light colours; any other frame moves.
// The bench times a still and a moving stretch of each sequence on every drawing path, and the
// program's live pace over both.
#pragma once

#include "draw/record_backend.h"

#include <vector> // Required for: call lists and per-frame flags

namespace bench {

// True when `frame` draws what `before` drew, spheres apart: the same calls in the same order with
// the same arguments, light colour and model-view matrix.
bool sameApartFromSpheres(const std::vector<DrawCall>& before, const std::vector<DrawCall>& frame);

// A run of frames, numbered from 1 as quarnel-sim numbers them; `frames` 0: none.
struct Stretch {
    long first = 0;
    long frames = 0;
};

// The longest run of frames whose flag is `still`, among the frames from `from` on (`flags[0]` is
// frame 1); the earliest of equally long ones.
Stretch longestStretch(const std::vector<bool>& flags, bool still, long from);

// Runs `sequence` from its set-up to its end with drawing off and notes, frame by frame, whether
// it was still. What the set-up and the frames print goes to standard output.
std::vector<bool> stillFrames(int sequence);

// The live pace over frames `first` to `last` of a clock of buffer swaps (nanoseconds, frame 1
// first): frames a second from the first swap to the last, and the largest gap between two
// swaps, in ms. False (and nothing set) when fewer than two of those frames were seen.
bool paceOver(const std::vector<long long>& swaps, long first, long last, double& framesPerSecond,
              double& largestGapMs);

} // namespace bench
