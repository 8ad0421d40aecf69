// quarnel-render's command line: every option read and checked, with a line naming the first
// one that is wrong.
#include "render/options.h"

#include "render/video_encoder.h"

#include <cctype>     // Required for: tolower
#include <cerrno>     // Required for: errno
#include <cstdlib>    // Required for: strtol
#include <cstring>    // Required for: strcmp, strchr
#include <sys/stat.h> // Required for: stat

namespace {

// Larger than any GL implementation's largest viewport: the context tells the real limit.
constexpr long largestSide = 65536;
constexpr long mostJobs = 1024;

// A whole decimal number of digits only (no sign, no blanks) up to `largest`, or -1.
long parseWhole(const char* text, long largest) {
    if (text == nullptr || *text < '0' || *text > '9') {
        return -1;
    }
    char* end = nullptr;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > largest) {
        return -1;
    }
    return value;
}

// "A x B" with a separator character: both sides whole numbers up to `largest`.
bool parsePair(const char* text, char separator, long largest, long& first, long& second) {
    const char* at = strchr(text, separator);
    if (at == nullptr) {
        return false;
    }
    std::string left(text, size_t(at - text));
    first = parseWhole(left.c_str(), largest);
    second = parseWhole(at + 1, largest);
    return first >= 0 && second >= 0;
}

std::string quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

// The extension of the last part of a path, lower case, with its dot; "" when it has none (a
// leading dot is a hidden name, not an extension).
std::string lowerExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (dot == std::string::npos || dot <= nameStart) {
        return "";
    }
    std::string extension = path.substr(dot);
    for (char& c : extension) {
        c = char(tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

// Names that users give for a video or a single picture: a folder so named would be a surprise.
const char* const mediaExtensions[] = {".avi", ".mov",  ".mkv", ".m4v", ".mpg",  ".mpeg", ".ogv",  ".ogg",
                                       ".flv", ".wmv",  ".ts",  ".mts", ".3gp",  ".gif",  ".apng", ".png",
                                       ".jpg", ".jpeg", ".bmp", ".tif", ".tiff", ".webp"};

// Pictures go into a folder: not a name that asks for a video or a picture file, not a file.
bool checkPictureFolderName(const std::string& folder, std::string& error) {
    const std::string extension = lowerExtension(folder);
    for (const char* media : mediaExtensions) {
        if (extension == media) {
            error = "--out " + quoted(folder.c_str()) + ": " + extension +
                    " is not an output here; give a folder for pictures, or a video ending in .mp4 "
                    "(H.264) or .webm (VP9)";
            return false;
        }
    }
    struct stat info;
    if (stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        error = "--out " + quoted(folder.c_str()) + ": it is a file, and pictures go into a folder";
        return false;
    }
    return true;
}

// A video is one file: not a folder of that name.
bool checkVideoFileName(const std::string& file, std::string& error) {
    struct stat info;
    if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "--out " + quoted(file.c_str()) + ": it is a folder, and a video is one file";
        return false;
    }
    return true;
}

} // namespace

const char* renderUsage() {
    return "Usage: quarnel-render SEQUENCE [--from FRAME] [--to FRAME] [--size WIDTHxHEIGHT] [--out FOLDER]\n"
           "                      [--format png|jpg|bmp] [--quality Q] [--jobs N] [--shard K/N] [--resume]\n"
           "                      [--quiet]\n"
           "Renders frames of a sequence to pictures FOLDER/frame_NNNNN.EXT, without a display.\n"
           "  SEQUENCE            1 to 12; 13 and above draw the common scene\n"
           "  --from, --to        the range, numbered from 1 as quarnel-sim numbers frames\n"
           "                      (default: 1 to the frame on which the sequence ends; 1 to 1 from 13 on)\n"
           "  --size              picture size (default 1920x1080)\n"
           "  --out               output folder (default ./render_SEQUENCE, created)\n"
           "  --format            png (default, lossless), jpg, or bmp as the program's capture writes it\n"
           "  --quality           JPEG quality 1 to 100 (default 90)\n"
           "  --jobs              worker processes (default: the number of cores)\n"
           "  --shard K/N         only the K-th of N equal parts of the range\n"
           "  --resume            skip frames whose picture is present\n"
           "  --quiet             print nothing but errors\n"
           "A --out name ending in .mp4 (H.264) or .webm (VP9) writes one video instead, with a chapter per\n"
           "script step:\n"
           "  --fps               video frames a second (default 30)\n"
           "  --crf               the encoder's constant rate factor, 0 to 51, lower is better (default 18)\n"
           "       quarnel-render --join OUT.mp4 PART.mp4...\n"
           "Joins video parts written with --shard K/N into one video, without encoding again.\n";
}

const char* formatExtension(PictureFormat format) {
    switch (format) {
    case PictureFormat::jpeg:
        return "jpg";
    case PictureFormat::bmp:
        return "bmp";
    case PictureFormat::png:
        break;
    }
    return "png";
}

ParseResult parseRenderOptions(int argc, const char* const* argv, int cores, RenderOptions& options,
                               std::string& error) {
    options = RenderOptions();
    bool haveSequence = false;
    bool fromGiven = false;
    bool qualityGiven = false;
    std::string pictureOnly; // the first picture option given, which a video has no use for
    std::string videoOnly;   // the first video option given, which pictures have no use for
    for (int i = 1; i < argc; i++) {
        const char* argument = argv[i];
        if (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0) {
            return ParseResult::help;
        }
        if (strcmp(argument, "--resume") == 0) {
            options.resume = true;
            pictureOnly = pictureOnly.empty() ? argument : pictureOnly;
            continue;
        }
        if (strcmp(argument, "--quiet") == 0) {
            options.quiet = true;
            continue;
        }
        // A leading minus with a digit is a negative sequence number, not an option.
        if (argument[0] != '-' || argument[1] == '\0' || (argument[1] >= '0' && argument[1] <= '9')) {
            long sequence = parseWhole(argument, 2147483647L);
            if (haveSequence) {
                error = "one sequence only: " + quoted(argument) + " is one too many";
                return ParseResult::wrong;
            }
            if (sequence < 1) {
                error = "the sequence must be a whole number from 1 on, not " + quoted(argument);
                return ParseResult::wrong;
            }
            options.sequence = int(sequence);
            haveSequence = true;
            continue;
        }
        static const char* const withValue[] = {"--from",    "--to",   "--size",  "--out", "--format",
                                                "--quality", "--jobs", "--shard", "--fps", "--crf"};
        bool known = false;
        for (const char* name : withValue) {
            known = known || strcmp(argument, name) == 0;
        }
        if (!known) {
            error = "unknown option " + quoted(argument);
            return ParseResult::wrong;
        }
        if (i + 1 >= argc) {
            error = std::string(argument) + " needs a value";
            return ParseResult::wrong;
        }
        const char* value = argv[++i];
        const std::string given = std::string(argument) + " " + quoted(value);
        if (strcmp(argument, "--from") == 0 || strcmp(argument, "--to") == 0) {
            long frame = parseWhole(value, 2147483647L);
            if (frame < 1) {
                error = given + ": a frame is a whole number from 1 on";
                return ParseResult::wrong;
            }
            if (argument[2] == 'f') {
                options.from = frame;
                fromGiven = true;
            } else {
                options.to = frame;
            }
        } else if (strcmp(argument, "--size") == 0) {
            long width = 0, height = 0;
            if (!parsePair(value, 'x', largestSide, width, height) || width < 1 || height < 1) {
                error = given + ": the size is WIDTHxHEIGHT, each from 1 to " + std::to_string(largestSide);
                return ParseResult::wrong;
            }
            options.width = int(width);
            options.height = int(height);
        } else if (strcmp(argument, "--out") == 0) {
            if (value[0] == '\0') {
                error = "--out needs a folder name";
                return ParseResult::wrong;
            }
            options.folder = value;
        } else if (strcmp(argument, "--fps") == 0 || strcmp(argument, "--crf") == 0) {
            const bool rate = argument[2] == 'f';
            long number = parseWhole(value, rate ? 240 : 51);
            if (number < (rate ? 1 : 0)) {
                error = given + (rate ? ": the frame rate is a whole number from 1 to 240"
                                      : ": the rate factor is a whole number from 0 to 51");
                return ParseResult::wrong;
            }
            (rate ? options.fps : options.crf) = int(number);
            videoOnly = videoOnly.empty() ? argument : videoOnly;
        } else if (strcmp(argument, "--format") == 0) {
            pictureOnly = pictureOnly.empty() ? argument : pictureOnly;
            if (strcmp(value, "png") == 0) {
                options.format = PictureFormat::png;
            } else if (strcmp(value, "jpg") == 0 || strcmp(value, "jpeg") == 0) {
                options.format = PictureFormat::jpeg;
            } else if (strcmp(value, "bmp") == 0) {
                options.format = PictureFormat::bmp;
            } else {
                error = given + ": the format is png, jpg or bmp";
                return ParseResult::wrong;
            }
        } else if (strcmp(argument, "--quality") == 0) {
            pictureOnly = pictureOnly.empty() ? argument : pictureOnly;
            qualityGiven = true;
            long quality = parseWhole(value, 100);
            if (quality < 1) {
                error = given + ": the quality is a whole number from 1 to 100";
                return ParseResult::wrong;
            }
            options.quality = int(quality);
        } else if (strcmp(argument, "--jobs") == 0) {
            long jobs = parseWhole(value, mostJobs);
            if (jobs < 1) {
                error =
                    given + ": the number of jobs is a whole number from 1 to " + std::to_string(mostJobs);
                return ParseResult::wrong;
            }
            options.jobs = int(jobs);
        } else {
            long index = 0, count = 0;
            if (!parsePair(value, '/', 1000000, index, count) || count < 1 || index < 1 || index > count) {
                error = given + ": the shard is K/N with N from 1 on and K from 1 to N";
                return ParseResult::wrong;
            }
            options.shardIndex = int(index);
            options.shardCount = int(count);
        }
    }
    if (!haveSequence) {
        error = "the sequence is missing";
        return ParseResult::wrong;
    }
    if (options.to >= 0 && options.from > options.to) {
        error = "--from " + std::to_string(options.from) + " is after --to " + std::to_string(options.to);
        return ParseResult::wrong;
    }
    // The common scene never ends by itself: one frame unless a range is given.
    if (options.sequence > 12 && options.to < 0) {
        options.to = fromGiven ? options.from : 1;
    }
    if (options.folder.empty()) {
        options.folder = "./render_" + std::to_string(options.sequence);
    }
    options.video = videoContainerOf(options.folder) != VideoContainer::none;
    if (!options.video && !checkPictureFolderName(options.folder, error)) {
        return ParseResult::wrong;
    }
    if (options.video && !checkVideoFileName(options.folder, error)) {
        return ParseResult::wrong;
    }
    if (options.video && !pictureOnly.empty()) {
        error = pictureOnly + " is for pictures: --out " + quoted(options.folder.c_str()) + " writes a video";
        return ParseResult::wrong;
    }
    if (!options.video && !videoOnly.empty()) {
        error = videoOnly + " is for a video: give --out a name ending in .mp4 or .webm";
        return ParseResult::wrong;
    }
    if (!options.video && qualityGiven && options.format != PictureFormat::jpeg) {
        error = std::string("--quality is for JPEG pictures: --format ") + formatExtension(options.format) +
                " has no quality to set";
        return ParseResult::wrong;
    }
    if (options.video && !videoSizeFits(options.width, options.height, error)) {
        error = "--size \"" + std::to_string(options.width) + "x" + std::to_string(options.height) +
                "\": " + error;
        return ParseResult::wrong;
    }
    if (options.jobs == 0) {
        options.jobs = cores > 0 ? cores : 1;
    }
    return ParseResult::run;
}
