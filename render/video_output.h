// A render into one video file: each worker encodes its part as a segment beside the file, and
// the parent joins the segments without encoding again.
#pragma once

#include "render/output.h"

// The video output for options whose --out names a .mp4 or .webm file; its chapters are the
// steps of `steps` within each segment's frames.
std::unique_ptr<FrameOutput> makeVideoOutput(const RenderOptions& options,
                                             const std::vector<TimelineStep>& steps);

// The hidden name of the segment of frames first to last of the video `out` that the run marked
// `tag` writes, in its folder: ".NAME.segment-TAG-FIRST-LAST.EXT".
std::string videoSegmentName(const std::string& out, const std::string& tag, long first, long last);

// Removes what a run marked `tag` left of its video `out`: its segments, and the temporaries of
// the video and of its captions. For a run that died, whose lock was taken over.
void removeVideoLeftovers(const std::string& out, const std::string& tag);
