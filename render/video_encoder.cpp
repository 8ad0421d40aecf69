// ffmpeg on a pipe: the encoder's start, its frames, its end and its abort.
#include "render/video_encoder.h"

#include "render/video_tool.h"

#include <cctype>   // Required for: tolower
#include <cerrno>   // Required for: errno, EINTR, EPIPE
#include <csignal>  // Required for: signal
#include <cstring>  // Required for: memcpy, strerror
#include <fcntl.h>  // Required for: pipe2, O_CLOEXEC, O_NONBLOCK
#include <unistd.h> // Required for: write, close, unlink, getpid

namespace {

// Extensions are compared without regard to case: X.MP4 is a video as x.mp4 is.
bool endsWith(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) {
        return false;
    }
    for (size_t i = 0; i < end.size(); i++) {
        if (tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) {
            return false;
        }
    }
    return true;
}

// Writes all of `size` bytes, across short writes and interruptions.
bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

VideoContainer videoContainerOf(const std::string& path) {
    if (endsWith(path, ".mp4")) {
        return VideoContainer::mp4;
    }
    if (endsWith(path, ".webm")) {
        return VideoContainer::webm;
    }
    return VideoContainer::none;
}

std::string muxerArguments(VideoContainer container) {
    // use_metadata_tags keeps the quarnel_ tags, which MP4 has no standard box for; faststart
    // puts the index first, so that a browser plays the file while it loads.
    return container == VideoContainer::webm ? "-f webm" : "-movflags +faststart+use_metadata_tags -f mp4";
}

std::string videoEncoding(const VideoSettings& settings) {
    const std::string crf = std::to_string(settings.crf);
    if (settings.container == VideoContainer::webm) {
        return "vp9 yuv420p bt709 crf " + crf +
               (settings.preview ? " realtime cpu-used 8" : " good cpu-used 4");
    }
    return "h264 yuv420p bt709 crf " + crf + (settings.preview ? " preset veryfast" : " preset medium") +
           " closed-gop";
}

bool videoSizeFits(int width, int height, std::string& error) {
    if (width % 2 != 0 || height % 2 != 0) {
        error = "a video needs an even width and height (its colours are kept at half size)";
        return false;
    }
    return true;
}

VideoEncoder::~VideoEncoder() {
    abort();
}

bool VideoEncoder::open(const std::string& path, const VideoMetadata& video, const VideoSettings& settings,
                        std::string& error, const std::string& shownName) {
    abort();
    if (!videoSizeFits(video.width, video.height, error)) {
        error = "cannot write " + path + " at " + std::to_string(video.width) + "x" +
                std::to_string(video.height) + ": " + error;
        return false;
    }
    VideoMetadata recorded = video;
    recorded.encoding = videoEncoding(settings);
    const std::string metadata = metadataText(recorded);

    finalPath = path;
    shownAs = shownName.empty() ? path : shownName;
    temporary = path + ".tmp-" + std::to_string(getpid());
    width = video.width;
    height = video.height;
    frames = 0;

    // A dead encoder must make a write fail, not end this process.
    signal(SIGPIPE, SIG_IGN);

    int metadataFds[2] = {-1, -1};
    errors = tmpfile();
    if (errors == nullptr || pipe2(metadataFds, O_CLOEXEC) != 0) {
        error = std::string("cannot start ffmpeg: ") + strerror(errno);
        for (int fd : {metadataFds[0], metadataFds[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        abort();
        return false;
    }
    // The metadata text is small: it goes into the pipe whole before ffmpeg starts, which reads
    // it as its second input, descriptor 3, to its end.
    fcntl(metadataFds[1], F_SETFL, O_NONBLOCK);
    const bool metadataFits =
        writeAll(metadataFds[1], reinterpret_cast<const unsigned char*>(metadata.data()), metadata.size());
    close(metadataFds[1]);
    if (!metadataFits) {
        close(metadataFds[0]);
        error = "cannot start ffmpeg: the video's metadata does not fit its pipe";
        abort();
        return false;
    }

    // Frames on standard input, the metadata text on descriptor 3. The same codec settings for
    // every segment, and for H.264 closed groups of pictures, let segments be joined by stream copy.
    std::vector<std::string> argv =
        words("ffmpeg -hide_banner -nostats -loglevel error -y -f rawvideo -pix_fmt "
              "rgb24 -video_size " +
              std::to_string(width) + "x" + std::to_string(height) + " -framerate " +
              std::to_string(video.fps) + " -i pipe:0");
    addWords(argv, "-f ffmetadata -i pipe:3 -map 0:v -map_metadata 1 -map_chapters 1");
    if (settings.threads > 0) {
        addWords(argv, "-threads " + std::to_string(settings.threads));
    }
    // HD colours: RGB to YUV with the BT.709 matrix in limited range, and the stream tagged so
    // (primaries, transfer, matrix, range); untagged, players guess, and the standard-definition
    // matrix turns the charges' red orange.
    addWords(argv, "-vf scale=out_color_matrix=bt709:out_range=tv,format=yuv420p -colorspace bt709 "
                   "-color_primaries bt709 -color_trc bt709 -color_range tv");
    const std::string crf = std::to_string(settings.crf);
    if (settings.container == VideoContainer::webm) {
        addWords(argv,
                 "-c:v libvpx-vp9 -crf " + crf + " -b:v 0 " +
                     (settings.preview ? "-deadline realtime -cpu-used 8" : "-deadline good -cpu-used 4") +
                     " -row-mt 1");
    } else {
        addWords(argv, "-c:v libx264 -preset " + std::string(settings.preview ? "veryfast" : "medium") +
                           " -crf " + crf + " -flags +cgop");
    }
    addWords(argv, muxerArguments(settings.container));
    argv.push_back(temporary);

    // The frames on a pipe to its standard input, nothing on its output, its complaints into a
    // file. ffmpeg in a process group of its own: a Ctrl-C at the terminal reaches this process,
    // which stops ffmpeg through abort, instead of ffmpeg closing a half file by itself.
    ChildStart how;
    how.argv = argv;
    how.inputPipe = true;
    how.descriptors = {{1, -1}, {2, fileno(errors)}, {3, metadataFds[0]}};
    how.ownProcessGroup = true;
    const int spawnError = ffmpeg.start(how, &framePipe);
    close(metadataFds[0]);
    if (spawnError != 0) {
        ToolRun run;
        run.startError = spawnError;
        error = toolFailure("ffmpeg", "writing " + shownAs, run);
        abort();
        return false;
    }
    return true;
}

bool VideoEncoder::writeFrame(const unsigned char* rgb, bool bottomRowFirst, std::string& error) {
    if (!ffmpeg.running()) {
        error = "writing " + shownAs + ": the encoder is not running";
        return false;
    }
    const size_t row = size_t(width) * 3;
    const size_t size = row * size_t(height);
    const unsigned char* data = rgb;
    if (bottomRowFirst) {
        flipped.resize(size);
        for (int y = 0; y < height; y++) {
            memcpy(flipped.data() + size_t(y) * row, rgb + size_t(height - 1 - y) * row, row);
        }
        data = flipped.data();
    }
    if (!writeAll(framePipe, data, size)) {
        const int writeError = errno;
        close(framePipe);
        framePipe = -1;
        // ffmpeg stopped reading: what it said, or, when it still ran, why the write failed.
        if (reap(error)) {
            error = "writing " + shownAs + ": " + strerror(writeError);
        }
        abort();
        return false;
    }
    frames++;
    return true;
}

bool VideoEncoder::finish(std::string& error) {
    if (!ffmpeg.running()) {
        error = "writing " + shownAs + ": the encoder is not running";
        return false;
    }
    if (frames == 0) {
        error = "writing " + shownAs + ": no frame was written";
        abort();
        return false;
    }
    close(framePipe);
    framePipe = -1;
    if (!reap(error)) {
        abort();
        return false;
    }
    if (rename(temporary.c_str(), finalPath.c_str()) != 0) {
        error = "cannot write " + shownAs + ": " + strerror(errno);
        abort();
        return false;
    }
    temporary.clear();
    abort();
    return true;
}

bool VideoEncoder::reap(std::string& error) {
    ToolRun run;
    endOfTool(ffmpeg.wait(), run);
    if (toolSucceeded(run)) {
        return true;
    }
    if (errors != nullptr) {
        rewind(errors);
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, errors)) > 0) {
            run.errors.append(buffer, n);
        }
    }
    // ffmpeg names the file it writes, a temporary one; the user knows the video by its own name.
    error = toolFailure("ffmpeg", "writing " + shownAs, run, temporary, shownAs);
    return false;
}

void VideoEncoder::removeTemporary() {
    if (!temporary.empty()) {
        unlink(temporary.c_str());
        temporary.clear();
    }
}

void VideoEncoder::abort() {
    if (framePipe >= 0) {
        close(framePipe);
        framePipe = -1;
    }
    ffmpeg.kill();
    if (errors != nullptr) {
        fclose(errors);
        errors = nullptr;
    }
    removeTemporary();
}
