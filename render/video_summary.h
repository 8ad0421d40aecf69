// The closing line about a video, measured from the file itself with ffprobe: frames, length,
// rate, size, chapters and caption languages, for MP4 and WebM alike.
#pragma once

#include <string> // Required for: the path and the line

// "PATH: 432 frames, 0:14.4 at 30 frames a second, 1920x1080, 2 chapters, captions in English,
// 3.1 MB; made in 0:15". False with `error` when ffprobe cannot read the file.
bool describeVideoFile(const std::string& path, double madeSeconds, std::string& line, std::string& error);

// A length of `frames` at `fps` frames a second as M:SS.s, cut (not rounded) to the tenth, as a
// player's clock shows it: 432 frames at 30 are 0:14.4, 1404 are 0:46.8.
std::string videoLength(long frames, long fps);
