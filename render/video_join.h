// Joining video parts without re-encoding: the check that they fit together, from the metadata
// each part carries, and ffmpeg's concat demuxer with stream copy.
#pragma once

#include <string> // Required for: paths, errors
#include <vector> // Required for: the parts

// Joins `parts` (in any order) into `out`, which is written under a temporary name and renamed
// when whole. The parts must be of one sequence, size, frame rate and encoding, parts of one
// range, and hold consecutive frames that cover that range, each exactly as many frames as its
// metadata says; the joined file's chapters are the parts' chapters, a step cut at a part's end
// made whole again. False with `error`, one line, and nothing under `out` when not.
bool joinVideoParts(const std::string& out, const std::vector<std::string>& parts, std::string& error);
