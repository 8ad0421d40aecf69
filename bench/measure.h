// quarnel-bench's measurements, one function a mode of its command line. Each appends its raw
// sample lines (see bench/report.h) to the results file RESULTS and returns the exit status.
#pragma once

#include <vector> // Required for: the sequences compared

namespace bench {

// Ends a run that cannot measure with one line and the environment's status; a window still open gives back
// the desktop mode first.
[[noreturn]] void fail(const char* message);

// `frames` timed frames of `sequence` after the frames the capture rule skips, with drawing (on
// the path QUARNEL_DRAW chooses) or without, with capture or without.
int runFrames(int sequence, int frames, bool drawing, bool capture, const char* results);
// The floor of the display path: frames that only clear and swap.
int runFloor(int frames, const char* results);
// `pictures` captured pictures taken apart into read-back, BMP and converter.
int runPicture(int sequence, int pictures, const char* results);
// Start-up: from launch of a child (runFirstFrame) to its first frame on the screen.
int runStartup(int sequence, const char* results);
// The child of runStartup: the program's start, one frame, its parts' times on standard output.
int runFirstFrame(int sequence);
// The live pace: the program itself (quarnel, beside this one) run with QUARNEL_FPS set over the
// still and the moving stretch of `sequence`, its buffer swaps noted by a preloaded library; the
// frames a second and the largest gap between two swaps over each stretch.
int runPace(int sequence, int framesPerSecond, const char* results);
// quarnel-sim over the whole sequence, frames a second.
int runSimulator(int sequence, const char* results);
// The longest still and the longest moving stretch of `sequence` after its first frames, found
// from its drawing calls with drawing off: lines "stretch still FIRST FRAMES" and "stretch moving
// FIRST FRAMES" on standard output (FRAMES 0: none), and samples of both in RESULTS.
int runStretches(int sequence, const char* results);
// `frames` frames of `sequence` from frame `first` on, timed one by one on the path QUARNEL_DRAW
// chooses, kept as samples of `name`: frames before run with drawing off but the three before
// `first`, drawn untimed so that the path keeps what stands still.
int runStretch(int sequence, int first, int frames, const char* name, const char* results);
// Frames up to `frame` for a tracer to count the GL calls of the last one.
int runCalls(int sequence, int frame, const char* results);
// The limit of frame `frame` of `sequence`: the triangles its shapes make, those handed to the GL
// (not wholly beyond the view) and those that reach a pixel, by the numbered pass; with
// `picturePath`, the numbered picture in false colours as a PPM file there.
int runLimit(int sequence, int frame, const char* results, const char* picturePath);
// `frames` frames spread over each sequence drawn through both paths and compared.
int runCompare(int frames, const char* results, const char* saveFolder, const std::vector<int>& sequences);
// The raw file RAW turned into the CSV file CSV and the plain table on standard output; without a
// CSV file, the limit's table alone.
int runReport(const char* rawPath, const char* csvPath);

} // namespace bench
