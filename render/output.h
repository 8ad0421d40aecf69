// Where rendered frames go: one small interface between the render loop and the kind of output
// (numbered pictures here; any other kind plugs in behind the same calls).
#pragma once

#include "frame/timeline.h"
#include "render/options.h"

#include <memory>  // Required for: unique_ptr
#include <string>  // Required for: error lines
#include <utility> // Required for: pair
#include <vector>  // Required for: the workers' parts

// Used in two roles. The parent calls begin for the whole range (folder checks, present for
// --resume), then finish when every worker succeeded or abort when the run is cut short. Each
// worker makes its own instance and calls begin for its part, write for every frame in order,
// then finish, or abort when it stops early. Errors come back as one line naming the path and
// the reason.
class FrameOutput {
  public:
    virtual ~FrameOutput() = default;
    // Prepares output of frames first to last at width x height.
    virtual bool begin(long first, long last, int width, int height, std::string& error) = 0;
    // True when frame `frame` is already complete where it belongs (for --resume).
    virtual bool present(long /*frame*/) const { return false; }
    // Stores one frame: width x height x 3 bytes, red-green-blue, bottom row first.
    virtual bool write(long frame, const unsigned char* rgbBottomRowFirst, std::string& error) = 0;
    // Makes what was written final.
    virtual bool finish(std::string& error) = 0;
    // Removes whatever is incomplete; what is complete stays.
    virtual void abort() = 0;
    // The parent, after begin and before the workers start: the first and last frame of each
    // worker's part, in order. An output that the parent puts together from the workers' pieces
    // (a video's segments) learns their names from it.
    virtual void partsPlanned(const std::vector<std::pair<long, long>>& /*parts*/) {}
};

// Creates `folder` and its parents when missing; false with "cannot create the folder ..." when
// it is not a folder afterwards. The folders it made are added to `made`, outermost first.
bool makeOutputFolder(const std::string& folder, std::string& error, std::vector<std::string>& made);
// Removes the folders of `made` that are still empty, innermost first: a run that fails before
// its first frame leaves nothing behind.
void removeMadeFolders(std::vector<std::string>& made);
// A file made in `folder` and removed again: the one sure test that it can be written (a
// permission bit says nothing of a read-only mount or of /proc). False with "cannot write
// `shownName`: reason".
bool folderTakesFiles(const std::string& folder, const std::string& shownName, std::string& error);

// The output the options ask for: pictures, or a video when --out names one. `steps`: the
// sequence's whole step timeline, worked out once by the parent (a video's chapters and captions
// come from it).
std::unique_ptr<FrameOutput> makeFrameOutput(const RenderOptions& options,
                                             const std::vector<TimelineStep>& steps);
