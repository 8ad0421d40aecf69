// The exit statuses of every executable (quarnel, quarnel-sim, quarnel-render, quarnel-bench):
// one set of numbers, so the manual pages, the usage texts and the scripts that call them agree.
#pragma once

// The run did what was asked: the sequence ended or the user quit, every frame was written,
// the parts were joined, or --help printed the usage.
constexpr int successStatus = 0;
// The command line was wrong (a line names the argument), or asked for what cannot be had: a
// size the context cannot have, a range outside the sequence, parts that do not fit together.
constexpr int wrongUsageStatus = 1;
// The environment failed the run: no display or GLX visual, no EGL/OpenGL, a glyph bitmap that
// cannot be loaded, an output folder or disk that cannot be written, ffmpeg missing or failing.
constexpr int environmentStatus = 2;
// quarnel-render: a worker died without saying why (a crash, SIGKILL); frames are missing.
constexpr int missingFramesStatus = 3;
// quarnel-render: stopped by SIGINT or SIGTERM; the signal's number is added (130, 143).
constexpr int signalStatusBase = 128;
