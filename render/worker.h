// One worker's render: its own offscreen context, the program's start and set-up, the frames
// before its part run with drawing off, then its part drawn, read back and handed to the output.
#pragma once

#include "render/options.h"
#include "render/pool.h"
#include "scene/exit_status.h"

// Renders the frames of `task` that --resume does not skip. Returns the worker's exit status.
int renderFrames(const RenderOptions& options, const WorkerTask& task, WorkerChannel& channel);

// The program's own start of a sequence: load values, start values, capture off, set-up through
// the back end in use.
void startSequence(int sequence);

// The frame on which the sequence ends by itself, counting from 1 as quarnel-sim does, run with
// drawing off; `limit` when it has not ended by then.
long sequenceEnd(int sequence, long limit);
