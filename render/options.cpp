// quarnel-render's command line: every option read and checked, with a line naming the first
// one that is wrong.
#include "render/options.h"

#include "frame/timeline.h"
#include "render/video_encoder.h"
#include "text/catalogue.h"

#include <cctype>     // Required for: tolower
#include <algorithm>  // Required for: min, max
#include <cerrno>     // Required for: errno
#include <cstdlib>    // Required for: strtol
#include <cstring>    // Required for: strcmp, strchr
#include <sys/stat.h> // Required for: stat
#include <tuple>      // Required for: the two ends of a range

namespace {

// Larger than any GL implementation's largest viewport: the context tells the real limit.
constexpr long largestSide = 65536;
constexpr long mostJobs = 1024;
// Sequences 1 to this one have a set-up and a script; the others are refused.
constexpr long lastScriptedSequence = 12;

// A whole decimal number of digits only (no sign, no blanks) up to `largest`, or -1.
long parseWhole(const char* text, long largest) {
    // strtol would skip leading blanks and take a sign, so the first character is tested here: "
    // 5", "+5" and "-5" all give -1. An empty text fails too, since its terminator sorts below
    // '0'.
    if (text == nullptr || *text < '0' || *text > '9') {
        return -1;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look wrong.
    errno = 0;
    long value = strtol(text, &end, 10);
    // `end` stops at the first character that is not a digit, so "12x" is refused as a whole
    // instead of being read as 12.
    if (errno != 0 || *end != '\0' || value > largest) {
        return -1;
    }
    return value;
}

// An option's whole number from `least` to `most` into `into`; otherwise the option's error,
// "GIVEN: WHAT is a whole number from LEAST to MOST".
bool readWhole(const char* value, long least, long most, const std::string& given, const char* what,
               int& into, std::string& error) {
    // parseWhole gives -1 both for text that is no number and for one above `most`. Since the
    // callers pass a `least` of 0 or 1, this one comparison catches every failure: --crf 52
    // against a limit of 51 comes back as -1, which is below 0.
    const long number = parseWhole(value, most);
    if (number < least) {
        error = given + ": " + what + " is a whole number from " + std::to_string(least) + " to " +
                std::to_string(most);
        return false;
    }
    // `into` is written only on success, so a refused value leaves the option as it was. The cast
    // loses nothing because the largest `most` passed in is mostJobs.
    into = int(number);
    return true;
}

// "A x B" with a separator character: both sides whole numbers up to `largest`.
bool parsePair(const char* text, char separator, long largest, long& first, long& second) {
    // The split is at the first separator. With "10x20x30" the right half is "20x30", which
    // parseWhole then refuses.
    const char* at = strchr(text, separator);
    if (at == nullptr) {
        return false;
    }
    std::string left(text, size_t(at - text));
    // Both results are written even when the pair is refused, and either may then be -1, so a
    // caller must not use them after a false.
    first = parseWhole(left.c_str(), largest);
    second = parseWhole(at + 1, largest);
    // Zero passes here; a caller whose sides start at 1 has to test that itself, as --size,
    // --steps and --shard do.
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
    // Only a dot after the last slash counts. In "a.b/clip" the dot is at 1 and the name starts at
    // 4, so there is no extension; in "x/.png" the dot is the name's first character and is
    // ignored as well.
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (dot == std::string::npos || dot <= nameStart) {
        return "";
    }
    std::string extension = path.substr(dot);
    for (char& c : extension) {
        // tolower is defined only for values of unsigned char and EOF; a plain char may be
        // negative for a byte outside ASCII, hence the cast.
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
    // The comparison is with the lower-case form, so "Clip.MOV" is caught like "clip.mov", and the
    // message shows the extension in lower case.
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
    // A path that does not exist makes stat fail and passes, because the folder may still be
    // created later. stat follows symbolic links, so a link to a folder counts as a folder.
    if (stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        error = "--out " + quoted(folder.c_str()) + ": it is a file, and pictures go into a folder";
        return false;
    }
    return true;
}

// A video is one file: not a folder of that name, and in a folder that is there (a video's
// folder is not made: a mistyped one would be a surprise).
bool checkVideoFileName(const std::string& file, std::string& error) {
    struct stat info;
    if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "--out " + quoted(file.c_str()) + ": it is a folder, and a video is one file";
        return false;
    }
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "--out " + quoted(file.c_str()) + ": there is no folder " + folder;
        return false;
    }
    return true;
}

// The side of the offscreen picture that --preview sets.
constexpr int previewWidth = 640;
constexpr int previewHeight = 360;
constexpr int mostAntialias = 4;

// Digits only, at least `least` and at most `most` of them; their value, or -1.
long digitsValue(const std::string& text, size_t least, size_t most) {
    // The limit on length also bounds the value: the longest text accepted by the calls below has
    // six digits, so the sum cannot pass 999999. With `least` 0 an empty text is allowed and gives
    // 0, which frameAtTime uses for a time without a fraction.
    if (text.size() < least || text.size() > most) {
        return -1;
    }
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// " (frame N)" after a time, so that a message about it shows the frame it stands for.
std::string atFrame(const std::string& text, long frame) {
    // The colon is what marks a time. A plain frame number already says which frame is meant, so
    // nothing is added to it.
    return text.find(':') != std::string::npos ? " (frame " + std::to_string(frame) + ")" : "";
}

} // namespace

// The text is cut at the colon and at the first dot after it, and each piece goes through
// digitsValue. "1:05.5" at 30 frames a second is 65500 thousandths, 65500 * 30 / 1000 = 1965, and
// so frame 1966. `text` must not be null.
long frameAtTime(const char* text, int fps) {
    const std::string time = text;
    const size_t colon = time.find(':');
    if (colon == std::string::npos || fps < 1) {
        return -1;
    }
    // The search starts at the colon, so a dot before it stays in the minutes, where digitsValue
    // refuses it: "1.5:00" is no time.
    const size_t dot = time.find('.', colon);
    const long minutes = digitsValue(time.substr(0, colon), 1, 6);
    // Exactly two digits are asked for, so "1:5" is refused, and so is "1:02:03", whose middle
    // piece would be "02:03".
    const long seconds = digitsValue(
        time.substr(colon + 1, dot == std::string::npos ? std::string::npos : dot - colon - 1), 2, 2);
    const std::string fraction = dot == std::string::npos ? "" : time.substr(dot + 1);
    // After a dot at least one digit must follow, so "0:01." is refused; without a dot the empty
    // fraction counts as 0.
    const long parts = digitsValue(fraction, dot == std::string::npos ? 0 : 1, 3);
    if (minutes < 0 || seconds < 0 || seconds > 59 || parts < 0) {
        return -1;
    }
    // In thousandths of a second, so that 0:00.1 at 30 frames a second is frame 4 exactly.
    long scale = 1;
    // Each missing decimal multiplies by ten: ".1" gets a scale of 100 and ".25" a scale of 10.
    // Without a fraction the scale reaches 1000 but multiplies 0.
    for (size_t i = fraction.size(); i < 3; i++) {
        scale *= 10;
    }
    const long thousandths = (minutes * 60 + seconds) * 1000 + parts * scale;
    // The multiplication has to come before the division: 100 * 30 / 1000 is 3, and the 1 added
    // makes it frame 4, while 100 / 1000 first would already be 0. The 1 is there because frames
    // are numbered from 1.
    return thousandths * fps / 1000 + 1;
}

// Runs after parseRenderOptions, which leaves `fromText` filled for the messages here and
// `firstStep` above 0 only when --steps was given. The range then comes either from the steps or
// from --from and --to held against `end`, not from both.
bool settleRange(RenderOptions& options, const std::vector<TimelineStep>& timeline, long end,
                 std::string& error) {
    const std::string sequence = "sequence " + std::to_string(options.sequence);
    if (options.firstStep > 0) {
        // Steps run in their order and each once in every sequence; a number that came twice
        // would give everything from its first beginning to its last end.
        long first = -1, last = -1;
        // Taken over the whole timeline, not just the steps asked for, because it serves both the
        // check below and the message.
        int highest = 0;
        for (const TimelineStep& step : timeline) {
            highest = std::max(highest, step.step);
            if (step.step >= options.firstStep && step.step <= options.lastStep) {
                // -1 means that no step has matched yet; taking the minimum with it would keep -1
                // for good.
                first = first < 0 ? step.first : std::min(first, step.first);
                last = std::max(last, step.last);
            }
        }
        // Both tests are needed. With five steps, 7-9 matches nothing and leaves `first` at -1,
        // while 3-9 matches steps 3 to 5 and is refused only because 9 is above `highest`.
        if (first < 0 || options.lastStep > highest) {
            error = "--steps " + options.fromText + ": " + sequence + " has steps 1 to " +
                    std::to_string(highest);
            return false;
        }
        options.from = first;
        options.to = last;
        // Returns before `end` is looked at, so a range of steps is not cut to it.
        return true;
    }
    // A sequence that never ends has no limit to check against, and the range stays as
    // parseRenderOptions left it.
    if (end < 0) {
        return true;
    }
    // This holds for frame numbers and times alike, unlike the end of the range. With an end of
    // 300, a start at 300 is accepted and one at 301 is refused.
    if (options.from > end) {
        error = "--from " + options.fromText + atFrame(options.fromText, options.from) +
                " is past the end of " + sequence + " (frame " + std::to_string(end) + ")";
        return false;
    }
    // A frame past the end stops at the end; a time past it is a mistake about the sequence.
    if (options.to > end && options.toText.find(':') != std::string::npos) {
        error = "--to " + options.toText + atFrame(options.toText, options.to) + " is past the end of " +
                sequence + " (frame " + std::to_string(end) + ")";
        return false;
    }
    // Covers both a missing --to, still -1, and a plain number that is too large: with an end of
    // 300 either becomes 300. As `from` was found not to be past `end`, the range keeps at least
    // one frame.
    if (options.to < 0 || options.to > end) {
        options.to = end;
    }
    return true;
}

const char* renderUsage() {
    return "Usage: quarnel-render SEQUENCE [--from FRAME|M:SS] [--to FRAME|M:SS] [--steps K[-L]]\n"
           "                      [--size WIDTHxHEIGHT] [--antialias N] [--preview] [--out FOLDER]\n"
           "                      [--format png|jpg|bmp] [--quality Q] [--jobs N] [--shard K/N] [--resume]\n"
           "                      [--quiet] [--captions burn] [--lang LANG] [--keys LIST] [--check]\n"
           "Renders frames of a sequence to pictures FOLDER/frame_NNNNN.EXT, without a display.\n"
           "  SEQUENCE            1 to 12\n"
           "  --from, --to        the range, numbered from 1 as quarnel-sim numbers frames (both\n"
           "                      included), or times M:SS or M:SS.s at the video's frame rate, from\n"
           "                      the first up to the second (--from 1:00 --to 1:30: 900 frames at 30)\n"
           "                      (default: 1 to the frame on which the sequence ends)\n"
           "  --steps K or K-L    exactly the frames of script steps K to L (quarnel-sim --timeline)\n"
           "  --size              picture size (default 1920x1080)\n"
           "  --antialias N       smooth edges: each picture drawn at N times its size, 1 to 4\n"
           "                      (default 1, the program's own capture)\n"
           "  --preview           a quick look: 640x360, no antialiasing, a fast low-quality video\n"
           "  --out               output folder (default ./render_SEQUENCE, created)\n"
           "  --format            png (default, lossless), jpg, or bmp as the program's capture writes it\n"
           "  --quality           JPEG quality 1 to 100 (default 90)\n"
           "  --jobs              worker processes (default: the number of cores)\n"
           "  --shard K/N         only the K-th of N equal parts of the range\n"
           "  --resume            skip frames whose picture is present\n"
           "  --quiet             print nothing but errors\n"
           "  --captions burn     draw each frame's caption into it, at the bottom on a dark box\n"
           "  --lang LANG         the captions' language: en (default), de, fr, es, pt_BR, ar, zh_CN\n"
           "  --keys LIST         camera keys pressed just before the range's first frame, as in the\n"
           "                      program: names separated by commas, NAME:N for N presses, from plus,\n"
           "                      minus, u, d, l, r, left, right, up, down, page-up, page-down\n"
           "                      (--keys left:8,page-up,plus)\n"
           "  --check             check the options and the range, then stop: nothing is written\n"
           "A --out name ending in .mp4 (H.264) or .webm (VP9) writes one video instead, with a chapter per\n"
           "script step, the captions as a subtitle stream a language (--lang's first), NAME.vtt and\n"
           "NAME.LANG.vtt beside it:\n"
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
    // png leaves the switch and shares the return below it, so the function returns a string
    // whatever value it is given. The strings are literals and need no freeing.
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
    bool sizeGiven = false, antialiasGiven = false, crfGiven = false;
    std::string stepsText;   // --steps as given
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
        if (strcmp(argument, "--preview") == 0) {
            options.preview = true;
            continue;
        }
        if (strcmp(argument, "--check") == 0) {
            options.checkOnly = true;
            continue;
        }
        // A leading minus with a digit is a negative sequence number, not an option.
        if (argument[0] != '-' || argument[1] == '\0' || (argument[1] >= '0' && argument[1] <= '9')) {
            long sequence = parseWhole(argument, 2147483647L);
            if (haveSequence) {
                error = "one sequence only: " + quoted(argument) + " is one too many";
                return ParseResult::wrong;
            }
            if (sequence < 1 || sequence > lastScriptedSequence) {
                error = sequence < 0 ? quoted(argument) + " is no sequence: 1 to 12"
                                     : "sequence " + std::to_string(sequence) + " has no script: 1 to 12";
                return ParseResult::wrong;
            }
            options.sequence = int(sequence);
            haveSequence = true;
            continue;
        }
        static const char* const withValue[] = {
            "--from", "--to",  "--size",  "--out",       "--format",   "--quality", "--jobs", "--shard",
            "--fps",  "--crf", "--steps", "--antialias", "--captions", "--lang",    "--keys"};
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
            // A time waits for the frame rate, which may come later on the line.
            long frame = strchr(value, ':') != nullptr ? 1 : parseWhole(value, 2147483647L);
            if (frame < 1) {
                error = given + ": a frame is a whole number from 1 on, or a time M:SS or M:SS.s";
                return ParseResult::wrong;
            }
            if (argument[2] == 'f') {
                options.from = frame;
                options.fromText = value;
                fromGiven = true;
            } else {
                options.to = frame;
                options.toText = value;
            }
        } else if (strcmp(argument, "--steps") == 0) {
            long first = parseWhole(value, 1000000), last = first;
            if (first < 0 && !parsePair(value, '-', 1000000, first, last)) {
                first = -1;
            }
            if (first < 1 || last < first) {
                error = given + ": the steps are K or K-L, whole numbers from 1 on, K not after L";
                return ParseResult::wrong;
            }
            options.firstStep = int(first);
            options.lastStep = int(last);
            stepsText = value;
        } else if (strcmp(argument, "--captions") == 0) {
            if (strcmp(value, "burn") != 0) {
                error = given + ": the captions are burned into the pictures with --captions burn (a video "
                                "carries them as a subtitle stream and a .vtt file in any case)";
                return ParseResult::wrong;
            }
            options.burnCaptions = true;
        } else if (strcmp(argument, "--keys") == 0) {
            if (!parseCameraKeys(value, options.keys, error)) {
                error = given + ": " + error;
                return ParseResult::wrong;
            }
        } else if (strcmp(argument, "--lang") == 0) {
            if (!languageNameWellFormed(value)) {
                error = given + ": a language is named as its catalogue is (de, pt_BR)";
                return ParseResult::wrong;
            }
            options.language = value;
        } else if (strcmp(argument, "--antialias") == 0) {
            if (!readWhole(value, 1, mostAntialias, given, "the antialiasing", options.antialias, error)) {
                return ParseResult::wrong;
            }
            antialiasGiven = true;
        } else if (strcmp(argument, "--size") == 0) {
            sizeGiven = true;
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
            const bool rate = strcmp(argument, "--fps") == 0;
            if (!(rate ? readWhole(value, 1, 240, given, "the frame rate", options.fps, error)
                       : readWhole(value, 0, 51, given, "the rate factor", options.crf, error))) {
                return ParseResult::wrong;
            }
            videoOnly = videoOnly.empty() ? argument : videoOnly;
            crfGiven = crfGiven || !rate;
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
            if (!readWhole(value, 1, 100, given, "the quality", options.quality, error)) {
                return ParseResult::wrong;
            }
        } else if (strcmp(argument, "--jobs") == 0) {
            if (!readWhole(value, 1, mostJobs, given, "the number of jobs", options.jobs, error)) {
                return ParseResult::wrong;
            }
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
    // Times count at the video's frame rate (pictures: the default one).
    for (auto [text, frame, name] : {std::make_tuple(&options.fromText, &options.from, "--from"),
                                     std::make_tuple(&options.toText, &options.to, "--to")}) {
        if (text->find(':') != std::string::npos) {
            *frame = frameAtTime(text->c_str(), options.fps);
            if (*frame < 1) {
                error = std::string(name) + " " + quoted(text->c_str()) +
                        ": a frame is a whole number from 1 on, or a time M:SS or M:SS.s";
                return ParseResult::wrong;
            }
            // A time range is [from, to): --to a time ends before the frame shown at that time,
            // so that 1:00 to 1:30 is thirty seconds of frames. A frame number stays included.
            if (frame == &options.to) {
                *frame -= 1;
            }
        }
    }
    if (!stepsText.empty()) {
        if (fromGiven || options.to >= 0) {
            error = std::string("--steps gives the range: not with ") + (fromGiven ? "--from" : "--to");
            return ParseResult::wrong;
        }
        // Messages about the steps name them as given.
        options.fromText = stepsText;
    }
    if (options.preview) {
        const char* fixed = sizeGiven        ? "--size"
                            : antialiasGiven ? "--antialias"
                            : crfGiven       ? "--crf"
                                             : nullptr;
        if (fixed != nullptr) {
            error = std::string(fixed) + " is set by --preview: give one or the other";
            return ParseResult::wrong;
        }
        options.width = previewWidth;
        options.height = previewHeight;
        options.antialias = 1;
    }
    if (options.fromText.empty()) {
        options.fromText = std::to_string(options.from);
    }
    if (options.to >= 0 && options.from > options.to) {
        error = "--from " + options.fromText + " is after --to " + options.toText;
        return ParseResult::wrong;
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
