// The video output in its two roles: in a worker, the encoder of one segment, started on the
// first frame; in the parent, the checks before any work, the join and the segments' removal.
#include "render/video_output.h"

#include "frame/captions.h"
#include "render/video_encoder.h"
#include "render/video_join.h"
#include "render/video_metadata.h"
#include "render/video_tool.h"

#include <algorithm>    // Required for: max
#include <cerrno>       // Required for: errno, ENOENT
#include <cstring>      // Required for: strerror
#include <dirent.h>     // Required for: opendir, readdir
#include <sys/stat.h>   // Required for: stat
#include <system_error> // Required for: error_code
#include <unistd.h>     // Required for: sysconf, unlink

namespace {

// The folder part of a path ("." when it has none) and the name part.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string extensionOf(const std::string& path) {
    return videoContainerOf(path) == VideoContainer::webm ? ".webm" : ".mp4";
}

// Every segment of `out` that the run marked `tag` writes, and their temporaries, begin so.
std::string segmentPrefix(const std::string& out, const std::string& tag) {
    return "." + nameOf(out) + ".segment-" + tag + "-";
}

// The rate factor of a preview: small and fast, good enough to check a range.
constexpr int previewCrf = 30;

// Removes the files of `folder` whose names begin with `prefix`.
void removeNamesStarting(const std::string& folder, const std::string& prefix) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    std::vector<std::string> doomed;
    while (const dirent* entry = readdir(listing)) {
        if (strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) {
            doomed.push_back(folder + "/" + entry->d_name);
        }
    }
    closedir(listing);
    for (const std::string& path : doomed) {
        unlink(path.c_str());
    }
}

class VideoOutput final : public FrameOutput {
  public:
    VideoOutput(const RenderOptions& options, const std::vector<TimelineStep>& steps)
        : options(options), steps(steps) {
        settings.container = videoContainerOf(options.folder);
        settings.crf = options.preview ? previewCrf : options.crf;
        settings.preview = options.preview;
        // The cores shared among the workers: a worker's frames take far longer to draw than to
        // encode, and every encoder of one run gets the same count.
        const long cores = sysconf(_SC_NPROCESSORS_ONLN);
        settings.threads = int(std::max(1L, (cores > 0 ? cores : 1) / std::max(1, options.jobs)));
    }
    ~VideoOutput() override { encoder.abort(); }

    // In both roles: the folder made, ffmpeg and ffprobe there, the file not a folder.
    bool begin(long firstFrame, long lastFrame, int pictureWidth, int pictureHeight,
               std::string& error) override {
        first = firstFrame;
        last = lastFrame;
        width = pictureWidth;
        height = pictureHeight;
        next = first;
        const std::string& out = options.folder;
        for (const char* tool : {"ffmpeg", "ffprobe"}) {
            if (!toolInstalled(tool)) {
                ToolRun missing;
                missing.startError = ENOENT;
                error = toolFailure(tool, "writing " + out, missing);
                return false;
            }
        }
        // The words of the chapters, and of the captions the join puts beside the frames.
        if (!loadRunWords(options.sequence, steps, options.fps, options.language, words, error)) {
            return false;
        }
        const std::string folder = folderOf(out);
        if (!makeOutputFolder(folder, error, madeFolders)) {
            return false;
        }
        if (!folderTakesFiles(folder, out, error)) {
            removeMadeFolders(madeFolders);
            return false;
        }
        struct stat info;
        if (stat(out.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            error = "cannot write " + out + ": it is a folder";
            removeMadeFolders(madeFolders);
            return false;
        }
        return true;
    }

    void partsPlanned(const std::vector<std::pair<long, long>>& parts) override {
        segments.clear();
        for (const auto& part : parts) {
            segments.push_back(videoSegmentName(options.folder, options.runTag, part.first, part.second));
        }
    }

    // In a worker: its part's frames, in order; the encoder starts on the first.
    bool write(long frame, const unsigned char* rgb, std::string& error) override {
        if (frame != next) {
            error = "writing " + options.folder + ": frame " + std::to_string(frame) + " came where frame " +
                    std::to_string(next) + " was due";
            return false;
        }
        if (frame == first && !startSegment(error)) {
            return false;
        }
        if (!encoder.writeFrame(rgb, true, error)) {
            return false;
        }
        next++;
        return true;
    }

    // In a worker: the segment made whole. In the parent: the segments joined into the file.
    bool finish(std::string& error) override {
        if (next > first) {
            if (next != last + 1) {
                error = "writing " + options.folder + ": frames " + std::to_string(next) + " to " +
                        std::to_string(last) + " were not written";
                encoder.abort();
                return false;
            }
            return encoder.finish(error);
        }
        const SegmentsRange range = {first, last, options.from, options.to, &steps};
        const bool joined = joinVideoParts(options.folder, segments, error, &range) == JoinOutcome::joined;
        removeSegments();
        return joined;
    }

    // In a worker: its encoder stopped and its segment removed. In the parent: every segment and
    // temporary of this file removed, those of workers that died included.
    void abort() override {
        encoder.abort();
        if (!segments.empty()) {
            removeSegments();
        }
        removeMadeFolders(madeFolders);
    }

  private:
    bool startSegment(std::string& error) {
        VideoMetadata video;
        video.sequence = options.sequence;
        video.first = first;
        video.last = last;
        video.rangeFirst = first;
        video.rangeLast = last;
        video.width = width;
        video.height = height;
        video.fps = options.fps;
        video.language = options.language;
        video.title = sequenceTitle(options.sequence, words.words);
        video.chapters = stepChapters(words.timeline, words.words, options.sequence, first, last);
        return encoder.open(
            videoSegmentName(options.folder, options.runTag, first, last), video, settings, error,
            options.folder + " (frames " + std::to_string(first) + " to " + std::to_string(last) + ")");
    }

    void removeSegments() {
        removeNamesStarting(folderOf(options.folder), segmentPrefix(options.folder, options.runTag));
    }

    RenderOptions options;
    RunWords words;                  // the sequence's timeline and words
    std::vector<TimelineStep> steps; // the sequence's whole timeline, the parent's
    VideoSettings settings;
    VideoEncoder encoder;
    std::vector<std::string> segments;    // the parent's: the workers' segments in frame order
    std::vector<std::string> madeFolders; // made by begin; removed by abort when left empty
    long first = 0, last = -1;
    long next = 0; // the frame due next in a worker
    int width = 0, height = 0;
};

} // namespace

std::string videoSegmentName(const std::string& out, const std::string& tag, long first, long last) {
    return folderOf(out) + "/" + segmentPrefix(out, tag) + std::to_string(first) + "-" +
           std::to_string(last) + extensionOf(out);
}

void removeVideoLeftovers(const std::string& out, const std::string& tag) {
    const std::string folder = folderOf(out);
    removeNamesStarting(folder, segmentPrefix(out, tag));
    for (const std::string& file : {out, captionFileName(out)}) {
        unlink((file + ".tmp-" + tag).c_str());
    }
}

std::unique_ptr<FrameOutput> makeVideoOutput(const RenderOptions& options,
                                             const std::vector<TimelineStep>& steps) {
    return std::make_unique<VideoOutput>(options, steps);
}
