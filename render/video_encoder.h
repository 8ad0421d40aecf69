// The video encoder: raw RGB frames on a pipe to ffmpeg, which writes H.264 in MP4 (or VP9 in
// WebM) under a temporary name that becomes the final name only when the file is complete.
#pragma once

#include "capture/child_process.h"
#include "render/video_metadata.h"

#include <cstdio> // Required for: FILE, the child's error output
#include <string> // Required for: paths, errors
#include <vector> // Required for: the frame buffer

enum class VideoContainer { none, mp4, webm };

// The container an output name asks for by its extension: ".mp4" or ".webm"; none otherwise.
VideoContainer videoContainerOf(const std::string& path);

// The settings every segment of one video shares, so that segments join by stream copy.
struct VideoSettings {
    VideoContainer container = VideoContainer::mp4;
    int crf = 18;         // constant rate factor: lower is better and larger
    int threads = 0;      // encoder threads; 0 leaves the choice to the encoder
    bool preview = false; // a fast encoding at a low quality, for a quick look
};

// The muxer's arguments for a container, the same for a segment, a part and their join.
std::string muxerArguments(VideoContainer container);

// The codec and settings as recorded in a file's metadata: two parts join only when they agree.
std::string videoEncoding(const VideoSettings& settings);

// A width and height the encoder takes (yuv420p halves both): false with `error` when not.
bool videoSizeFits(int width, int height, std::string& error);

// One video file being written. open, then writeFrame once per frame in order, then finish; abort
// (or the destructor of an encoder not finished) stops ffmpeg and removes what it wrote.
// Ignores SIGPIPE in the process from open on, so that an encoder that dies is a failed write.
class VideoEncoder {
  public:
    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Starts ffmpeg on `path` with the size, frame rate, tags and chapters of `video`. Error lines
    // name the file `shownName` when given (a segment as the part of the video it is).
    bool open(const std::string& path, const VideoMetadata& video, const VideoSettings& settings,
              std::string& error, const std::string& shownName = "");
    // One frame of width x height RGB pixels, rows top first or, as OpenGL reads them back,
    // bottom first.
    bool writeFrame(const unsigned char* rgb, bool bottomRowFirst, std::string& error);
    // Ends the input, waits for ffmpeg and, when it succeeded, renames the file to its final name.
    bool finish(std::string& error);
    void abort();

    long framesWritten() const { return frames; }
    // The name written to until finish.
    const std::string& temporaryPath() const { return temporary; }

  private:
    // Waits for ffmpeg; true when it exited with 0, else `error` says why.
    bool reap(std::string& error);
    void removeTemporary();

    std::string finalPath;
    std::string shownAs;
    std::string temporary;
    ChildProcess ffmpeg;
    int framePipe = -1;     // its standard input
    FILE* errors = nullptr; // ffmpeg's standard error, read when it fails
    int width = 0;
    int height = 0;
    long frames = 0;
    std::vector<unsigned char> flipped;
};
