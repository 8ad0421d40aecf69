// What a video file records about itself: the sequence and its one-line description, the frames
// it holds out of which range, the encoding, and its chapters, one per script step. Written into
// the file through ffmpeg's metadata text and read back with ffprobe, so that parts rendered on
// different machines can be checked before they are joined.
#pragma once

#include "frame/captions.h"

#include <string> // Required for: titles, metadata text
#include <vector> // Required for: chapters

// One chapter a step, "Step K: Title" in the words' language: frames numbered as the simulator
// numbers them, both ends included.
using VideoChapter = StepChapter;

struct VideoMetadata {
    int sequence = 0;
    long first = 0;      // the file's first frame; the video's first picture
    long last = 0;       // the file's last frame
    long rangeFirst = 0; // the whole range the file is a part of (its own range when whole)
    long rangeLast = 0;
    int width = 0;
    int height = 0;
    int fps = 30;
    std::string title;           // what the player shows as the video's name (sequenceTitle)
    std::string encoding;        // codec and the settings that must agree for a join by stream copy
    std::string language = "en"; // the words' language: title, chapters, first subtitle stream
    std::vector<VideoChapter> chapters;
};

// The title a video of sequence N carries: the words' "video-title" text ("Quarnel sequence N:
// <its title in the words file>"), or "video-untitled" for one the words do not name (13 and
// above); the title alone, or the number alone, when the words have no such text.
std::string sequenceTitle(int sequence, const Words& words);

// ffmpeg's metadata text for `video`: title, the tags that --join reads, and the chapters, timed
// in frames (time base 1/fps) from the file's first frame.
std::string metadataText(const VideoMetadata& video);

// Reads a file's metadata with ffprobe. False with `error` set when ffprobe fails or the file was
// not written by quarnel-render (no sequence and frame range in its tags). `frameCount` receives
// the number of video frames the file holds, counted from its packets.
bool probeVideo(const std::string& path, VideoMetadata& video, long& frameCount, std::string& error);
