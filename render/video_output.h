// A render into one video file: each worker encodes its part as a segment beside the file, and
// the parent joins the segments without encoding again.
#pragma once

#include "render/output.h"

// The video output for options whose --out names a .mp4 or .webm file; its chapters are the
// steps of `steps` within each segment's frames.
std::unique_ptr<FrameOutput> makeVideoOutput(const RenderOptions& options,
                                             const std::vector<TimelineStep>& steps);

// The hidden name of the segment of frames first to last of the video `out`, in its folder:
// ".NAME.segment-FIRST-LAST.EXT".
std::string videoSegmentName(const std::string& out, long first, long last);
