// Numbered pictures in a folder: each written under a temporary name beside its final one and
// renamed when complete, so that a FOLDER/frame_NNNNN file present is always whole.
#include "render/encoders.h"
#include "render/output.h"
#include "render/video_output.h"

#include <cerrno>       // Required for: errno
#include <cstdio>       // Required for: fopen, rename, snprintf
#include <cstring>      // Required for: strerror
#include <fcntl.h>      // Required for: open
#include <filesystem>   // Required for: create_directories
#include <sys/stat.h>   // Required for: stat
#include <system_error> // Required for: error_code
#include <unistd.h>     // Required for: unlink, getpid, rmdir

namespace {

class PictureOutput final : public FrameOutput {
  public:
    explicit PictureOutput(const RenderOptions& options)
        : folder(options.folder), format(options.format), quality(options.quality),
          extension(formatExtension(options.format)) {}

    bool begin(long firstFrame, long lastFrame, int pictureWidth, int pictureHeight,
               std::string& error) override {
        first = firstFrame;
        last = lastFrame;
        width = pictureWidth;
        height = pictureHeight;
        if (!makeOutputFolder(folder, error, madeFolders)) {
            return false;
        }
        if (!folderTakesFiles(folder, "in the folder " + folder, error)) {
            removeMadeFolders(madeFolders);
            return false;
        }
        return true;
    }

    bool present(long frame) const override {
        struct stat info;
        return stat(finalName(frame).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    bool write(long frame, const unsigned char* rgb, std::string& error) override {
        const std::string target = finalName(frame);
        const std::string temporary = temporaryName(frame);
        FILE* file = fopen(temporary.c_str(), "wb");
        if (file == nullptr) {
            error = "cannot write " + temporary + ": " + strerror(errno);
            return false;
        }
        errno = 0;
        bool encoded = encodePicture(file, format, quality, width, height, rgb);
        int reason = errno;
        // Buffered data reach the disk at the flush: a full disk shows there or at the close.
        if (encoded && fflush(file) != 0) {
            encoded = false;
            reason = errno;
        }
        if (fclose(file) != 0 && encoded) {
            encoded = false;
            reason = errno;
        }
        if (!encoded) {
            unlink(temporary.c_str());
            error = "cannot write " + target + ": " + (reason != 0 ? strerror(reason) : "the encoder failed");
            return false;
        }
        if (rename(temporary.c_str(), target.c_str()) != 0) {
            reason = errno;
            unlink(temporary.c_str());
            error = "cannot rename " + temporary + " to " + target + ": " + strerror(reason);
            return false;
        }
        return true;
    }

    // Each picture is made final by its own rename.
    bool finish(std::string&) override { return true; }

    void abort() override {
        for (long frame = first; frame <= last && frame > 0; frame++) {
            unlink(temporaryName(frame).c_str());
        }
        removeMadeFolders(madeFolders);
    }

  private:
    std::string folder;
    PictureFormat format;
    int quality;
    const char* extension;
    long first = 0, last = -1;
    int width = 0, height = 0;
    std::vector<std::string> madeFolders; // made by begin; removed by abort when left empty

    std::string numbered(const char* prefix, long frame) const {
        char name[64];
        snprintf(name, sizeof name, "%sframe_%05ld.%s", prefix, frame, extension);
        return folder + "/" + name;
    }
    std::string finalName(long frame) const { return numbered("", frame); }
    // Hidden, and never matched by a frame_%05d pattern of a video tool.
    std::string temporaryName(long frame) const { return numbered(".", frame) + ".tmp"; }
};

} // namespace

bool makeOutputFolder(const std::string& folder, std::string& error, std::vector<std::string>& made) {
    // The missing folders, innermost first, to know afterwards which of them this call made.
    std::vector<std::string> missing;
    struct stat info;
    for (std::filesystem::path path = folder; !path.empty() && stat(path.c_str(), &info) != 0;
         path = path.parent_path()) {
        missing.push_back(path.string());
        if (path == path.parent_path()) {
            break;
        }
    }
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        int reason = failed ? failed.value() : errno;
        error = "cannot create the folder " + folder + ": " + strerror(reason != 0 ? reason : ENOTDIR);
        return false;
    }
    made.insert(made.end(), missing.rbegin(), missing.rend());
    return true;
}

void removeMadeFolders(std::vector<std::string>& made) {
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
        rmdir(folder->c_str());
    }
    made.clear();
}

bool folderTakesFiles(const std::string& folder, const std::string& shownName, std::string& error) {
    const std::string probe = folder + "/.quarnel-render-probe-" + std::to_string(getpid());
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        error = "cannot write " + shownName + ": " + strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

std::unique_ptr<FrameOutput> makeFrameOutput(const RenderOptions& options,
                                             const std::vector<TimelineStep>& steps) {
    if (options.video) {
        return makeVideoOutput(options, steps);
    }
    return std::make_unique<PictureOutput>(options);
}
