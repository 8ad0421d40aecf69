// One worker's render: its own offscreen context, the program's start and set-up, the frames
// before its part run with drawing off, then its part drawn, read back and handed to the output.
#pragma once

#include "frame/timeline.h"
#include "render/options.h"
#include "render/pool.h"
#include "scene/exit_status.h"

#include <vector> // Required for: the steps

// Renders the frames of `task` that --resume does not skip. `steps`: the sequence's whole step
// timeline, worked out once by the parent. Returns the worker's exit status.
int renderFrames(const RenderOptions& options, const std::vector<TimelineStep>& steps, const WorkerTask& task,
                 WorkerChannel& channel);
