// Same pictures: frames of a sequence drawn from the same state through the immediate and the
// cached path on the current window's context, the read-back pixels compared. Used by
// `quarnel-bench compare` and by the real-X tests.
#pragma once

#include <functional> // Required for: the hook between frames
#include <string>     // Required for: where differing pictures go
#include <vector>     // Required for: frame lists and results

// One frame drawn both ways.
struct FrameComparison {
    int frame;             // the frame number, 1 for the first frame after the set-up
    long differingPixels;  // pixels whose colour differs in any channel
    long clearPixels;      // of those, pixels that differ by more than 2 levels in a channel
    int largestDifference; // the largest difference of one channel, 0 to 255
    double psnr;           // dB over all channels; infinite when the pictures are the same
    long pixels;           // pixels compared
};

// The hooks and options of a comparison.
struct ComparisonOptions {
    // Called before the frames leading to each compared frame are run, with the number of frames
    // run so far; returns true when it re-created the context (F1), whose fixed state then holds.
    std::function<bool(int framesRun)> beforeFrames;
    // A folder where both pictures of a frame that differs are written as PPM files; empty: none.
    std::string saveFolder;
};

// Sets `sequence` up on the current context, the window's, runs frames 1 to `frame` - 4 with
// drawing off, then hands drawing back to the path in use with the light state those frames left:
// the caller draws from frame `frame` - 3 on. Returns the frames run; fewer when the sequence ends.
int startSequenceBefore(int sequence, int frame);

// `count` frames spread over a run of `length` frames: an early one, then evenly to the last.
std::vector<int> spreadFrames(int length, int count);

// Sets `sequence` up and draws the frames of `frames` (rising) through both paths on the current
// context, the window's. Frames before a compared one run with drawing off, the two just before it
// through the cached path (which then keeps its shapes). Ends early when the sequence does.
std::vector<FrameComparison> compareSequence(int sequence, const std::vector<int>& frames,
                                             const ComparisonOptions& options = {});

// Compares two pictures of the same size (3 bytes a pixel).
FrameComparison comparePictures(const std::vector<unsigned char>& expected,
                                const std::vector<unsigned char>& actual, int width, int height);
