// The join of video parts: their metadata checked, the chapters put together, the streams copied,
// the captions added as a subtitle stream and a .vtt file.
#include "render/video_join.h"

#include "frame/captions.h"
#include "render/video_encoder.h"
#include "render/video_metadata.h"
#include "render/video_tool.h"
#include "sequences/runner.h"
#include "text/catalogue.h"

#include <algorithm>  // Required for: sort, find
#include <cerrno>     // Required for: errno
#include <cstdio>     // Required for: rename, snprintf, fopen, fseeko
#include <cstdlib>    // Required for: mkstemps, realpath
#include <cstring>    // Required for: strerror, memcmp, memcpy
#include <functional> // Required for: the edit of a movie box
#include <unistd.h>   // Required for: access, write, close, unlink, getpid

namespace {

// One language's captions of a joined file: its WebVTT and the temporary file ffmpeg reads.
struct LanguageCaptions {
    std::string language;
    std::string webvtt;
    std::string file;
};

struct Part {
    std::string path;
    VideoMetadata video;
    long frameCount = 0;
};

std::string frames(long first, long last) {
    return first == last ? "frame " + std::to_string(first)
                         : "frames " + std::to_string(first) + " to " + std::to_string(last);
}

// The first way in which `part` does not fit `model`, the first part; "" when it fits. Segments
// of one render each record their own range; parts of shards all record the whole one.
std::string misfit(const Part& part, const Part& model, bool sameRange) {
    const VideoMetadata& a = part.video;
    const VideoMetadata& b = model.video;
    if (a.sequence != b.sequence) {
        return part.path + " is of sequence " + std::to_string(a.sequence) + ", " + model.path +
               " of sequence " + std::to_string(b.sequence);
    }
    if (a.width != b.width || a.height != b.height) {
        return part.path + " is " + std::to_string(a.width) + "x" + std::to_string(a.height) + ", " +
               model.path + " " + std::to_string(b.width) + "x" + std::to_string(b.height);
    }
    if (a.fps != b.fps) {
        return part.path + " has " + std::to_string(a.fps) + " frames a second, " + model.path + " " +
               std::to_string(b.fps);
    }
    if (a.encoding != b.encoding) {
        return part.path + " is encoded as \"" + a.encoding + "\", " + model.path + " as \"" + b.encoding +
               "\"";
    }
    if (videoContainerOf(part.path) != videoContainerOf(model.path)) {
        return part.path + " and " + model.path + " are of different containers";
    }
    if (sameRange && (a.rangeFirst != b.rangeFirst || a.rangeLast != b.rangeLast)) {
        return part.path + " is a part of " + frames(a.rangeFirst, a.rangeLast) + ", " + model.path + " of " +
               frames(b.rangeFirst, b.rangeLast);
    }
    return "";
}

// A temporary file under TMPDIR holding `text`; "" with `error` when it cannot be written.
std::string temporaryFile(const std::string& text, const char* suffix, std::string& error) {
    const char* folder = getenv("TMPDIR");
    std::string name =
        std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/quarnel-join-XXXXXX" + suffix;
    const int fd = mkstemps(name.data(), int(strlen(suffix)));
    if (fd < 0) {
        error = "cannot write " + name + ": " + strerror(errno);
        return "";
    }
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    if (!written) {
        error = "cannot write " + name + ": " + strerror(errno);
        unlink(name.c_str());
        return "";
    }
    return name;
}

// Writes `text` into a new file at `path`; false with `error` naming it.
bool writeWholeFile(const std::string& path, const std::string& text, std::string& error) {
    FILE* file = fopen(path.c_str(), "wb");
    const bool written = file != nullptr && fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = file != nullptr && fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + path + ": " + strerror(errno);
        unlink(path.c_str());
        return false;
    }
    return true;
}

// Big-endian box sizes and types of an MP4 file.
unsigned long long bigEndian(const unsigned char* bytes, int count) {
    unsigned long long value = 0;
    for (int i = 0; i < count; i++) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// The boxes directly inside bytes[begin, end): their type and the range of their contents.
struct Box {
    std::string type;
    size_t begin; // the first byte of the box
    size_t body;  // the first byte after its header
    size_t end;
};
std::vector<Box> boxesIn(const std::vector<unsigned char>& bytes, size_t begin, size_t end) {
    std::vector<Box> boxes;
    while (begin + 8 <= end) {
        unsigned long long size = bigEndian(&bytes[begin], 4);
        size_t header = 8;
        if (size == 1 && begin + 16 <= end) {
            size = bigEndian(&bytes[begin + 8], 8);
            header = 16;
        } else if (size == 0) {
            size = end - begin;
        }
        if (size < header || size > end - begin) {
            break;
        }
        boxes.push_back({std::string(reinterpret_cast<const char*>(&bytes[begin + 4]), 4), begin,
                         begin + header, begin + size_t(size)});
        begin += size_t(size);
    }
    return boxes;
}

// The movie box of an MP4 file and where it starts: the top-level boxes are stepped over by their
// sizes, and only the movie box is read. False when the file has none.
bool readMovieBox(FILE* file, off_t& at, std::vector<unsigned char>& bytes) {
    for (at = 0;;) {
        unsigned char header[16];
        if (fseeko(file, at, SEEK_SET) != 0 || fread(header, 1, 8, file) != 8) {
            return false;
        }
        unsigned long long size = bigEndian(header, 4);
        if (size == 1 && fread(header + 8, 1, 8, file) == 8) {
            size = bigEndian(header + 8, 8);
        }
        if (size < 8) {
            return false;
        }
        if (memcmp(header + 4, "moov", 4) != 0) {
            at += off_t(size);
            continue;
        }
        bytes.assign(static_cast<size_t>(size), 0);
        return fseeko(file, at, SEEK_SET) == 0 && fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
}

// Opens the MP4 file at `path` for an edit in place: its movie box is read, `edit` changes the
// box's bytes where they are (never their number, so that no offset in the file moves), and the
// box is written back where it was when anything changed. A file without a movie box is left as
// it is. False with `error` when the file cannot be opened or written.
bool editMovieBox(const std::string& path,
                  const std::function<void(std::vector<unsigned char>& bytes, const Box& movie)>& edit,
                  std::string& error) {
    FILE* file = fopen(path.c_str(), "r+b");
    if (file == nullptr) {
        error = "cannot open " + path + ": " + strerror(errno);
        return false;
    }
    bool written = true;
    off_t at = 0;
    std::vector<unsigned char> bytes;
    if (readMovieBox(file, at, bytes)) {
        const std::vector<unsigned char> read = bytes;
        edit(bytes, boxesIn(bytes, 0, bytes.size()).front());
        if (bytes != read) {
            written = fseeko(file, at, SEEK_SET) == 0 &&
                      fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        }
    }
    if (fclose(file) != 0 || !written) {
        error = "cannot write " + path + ": " + strerror(errno);
        return false;
    }
    return true;
}

// ffmpeg's MP4 writer marks the first track of every kind enabled, which players and ffprobe
// take for "shown by default", even when the stream was given no default disposition. The
// subtitle tracks' enabled flag (in tkhd) is cleared here, in place, so that captions stay off
// until the viewer turns them on. False with `error` when the file cannot be read or written.
bool disableSubtitleTracks(const std::string& path, std::string& error) {
    return editMovieBox(
        path,
        [](std::vector<unsigned char>& bytes, const Box& movie) {
            for (const Box& track : boxesIn(bytes, movie.body, movie.end)) {
                if (track.type != "trak") {
                    continue;
                }
                size_t flags = 0;
                bool subtitles = false;
                for (const Box& part : boxesIn(bytes, track.body, track.end)) {
                    // tkhd: version, then three bytes of flags; the enabled flag is the lowest bit.
                    if (part.type == "tkhd" && part.body + 4 <= part.end) {
                        flags = part.body + 3;
                    }
                    if (part.type == "mdia") {
                        for (const Box& media : boxesIn(bytes, part.body, part.end)) {
                            // hdlr: version and flags, four bytes unused, then the handler type.
                            subtitles = subtitles || (media.type == "hdlr" && media.body + 12 <= media.end &&
                                                      memcmp(&bytes[media.body + 8], "sbtl", 4) == 0);
                        }
                    }
                }
                if (subtitles && flags != 0) {
                    bytes[flags] = static_cast<unsigned char>(bytes[flags] & ~1);
                }
            }
        },
        error);
}

// ffmpeg's MP4 writer gives chapters twice: the chapter list box (chpl) in the movie's user data,
// which players read, and a QuickTime text track that the video track refers to (tref/chap),
// which ffprobe takes for a data stream it has no decoder for and warns about. That track and the
// reference are turned into free space in place (same sizes, so no offset moves); the chapter list
// stays. False with `error` when the file cannot be read or written.
bool freeChapterTracks(const std::string& path, std::string& error) {
    return editMovieBox(
        path,
        [](std::vector<unsigned char>& bytes, const Box& movie) {
            // The tracks that the chapter references name, and the boxes to free.
            std::vector<unsigned long long> chapterTracks;
            std::vector<size_t> doomed;
            std::vector<std::pair<size_t, unsigned long long>> tracks; // a track's box and its id
            for (const Box& track : boxesIn(bytes, movie.body, movie.end)) {
                if (track.type != "trak") {
                    continue;
                }
                for (const Box& part : boxesIn(bytes, track.body, track.end)) {
                    // tkhd: version and flags, then (version 0) two 4-byte times or (version 1)
                    // two 8-byte times, then the track id.
                    if (part.type == "tkhd" && part.body + 24 <= part.end) {
                        const size_t id = part.body + (bytes[part.body] == 1 ? 20 : 12);
                        tracks.emplace_back(track.begin, bigEndian(&bytes[id], 4));
                    }
                    if (part.type != "tref") {
                        continue;
                    }
                    for (const Box& reference : boxesIn(bytes, part.body, part.end)) {
                        if (reference.type == "chap") {
                            for (size_t id = reference.body; id + 4 <= reference.end; id += 4) {
                                chapterTracks.push_back(bigEndian(&bytes[id], 4));
                            }
                            doomed.push_back(reference.begin);
                        }
                    }
                }
            }
            for (const auto& [box, id] : tracks) {
                if (std::find(chapterTracks.begin(), chapterTracks.end(), id) != chapterTracks.end()) {
                    doomed.push_back(box);
                }
            }
            for (size_t box : doomed) {
                memcpy(&bytes[box + 4], "free", 4);
            }
        },
        error);
}

// A path as the concat demuxer's list takes it: absolute, in single quotes, a quote as '\''.
std::string listEntry(const std::string& path) {
    char* absolute = realpath(path.c_str(), nullptr);
    std::string full = absolute != nullptr ? absolute : path;
    free(absolute);
    std::string quoted = "'";
    for (char c : full) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace

JoinOutcome joinVideoParts(const std::string& out, const std::vector<std::string>& paths, std::string& error,
                           const SegmentsRange* segments) {
    const VideoContainer container = videoContainerOf(out);
    if (container == VideoContainer::none) {
        error = "cannot join into " + out + ": the name must end in .mp4 or .webm";
        return JoinOutcome::refused;
    }
    if (paths.empty()) {
        error = "cannot join into " + out + ": no part given";
        return JoinOutcome::refused;
    }
    for (const char* tool : {"ffprobe", "ffmpeg"}) {
        if (!toolInstalled(tool)) {
            ToolRun missing;
            missing.startError = ENOENT;
            error = toolFailure(tool, "joining", missing);
            return JoinOutcome::failed;
        }
    }
    std::vector<Part> parts;
    for (const std::string& path : paths) {
        char* same = realpath(path.c_str(), nullptr);
        char* target = realpath(out.c_str(), nullptr);
        const bool isOut = same != nullptr && target != nullptr && strcmp(same, target) == 0;
        free(same);
        free(target);
        if (isOut) {
            error = "cannot join: " + out + " is both the output and a part";
            return JoinOutcome::refused;
        }
        if (access(path.c_str(), R_OK) != 0) {
            error = "cannot join: cannot read " + path + ": " + strerror(errno);
            return JoinOutcome::refused;
        }
        Part part;
        part.path = path;
        if (!probeVideo(path, part.video, part.frameCount, error)) {
            error = "cannot join: " + error;
            return JoinOutcome::refused;
        }
        parts.push_back(part);
    }

    // Every part like the first, then in the order of their frames.
    for (const Part& part : parts) {
        std::string reason = misfit(part, parts.front(), segments == nullptr);
        if (reason.empty() && videoContainerOf(part.path) != container) {
            reason = out + " and " + part.path + " are of different containers";
        }
        if (reason.empty() && part.frameCount != part.video.last - part.video.first + 1) {
            reason = part.path + " holds " + std::to_string(part.frameCount) + " frames, its metadata " +
                     frames(part.video.first, part.video.last) + ": it is incomplete";
        }
        if (!reason.empty()) {
            error = "cannot join: " + reason;
            return JoinOutcome::refused;
        }
    }
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part& a, const Part& b) { return a.video.first < b.video.first; });
    const VideoMetadata& model = parts.front().video;
    const long coverFirst = segments != nullptr ? segments->first : model.rangeFirst;
    const long coverLast = segments != nullptr ? segments->last : model.rangeLast;
    const std::string ofRange =
        " of the range " + std::to_string(coverFirst) + " to " + std::to_string(coverLast);
    if (model.first != coverFirst) {
        error = "cannot join: " + (model.first > coverFirst
                                       ? frames(coverFirst, model.first - 1) + ofRange + " are in no part"
                                       : parts.front().path + " begins before the range, at frame " +
                                             std::to_string(model.first));
        return JoinOutcome::refused;
    }
    for (size_t i = 1; i < parts.size(); i++) {
        const Part& before = parts[i - 1];
        const Part& part = parts[i];
        if (part.video.first <= before.video.last) {
            error = "cannot join: " + before.path + " and " + part.path + " both hold " +
                    frames(part.video.first, std::min(before.video.last, part.video.last));
            return JoinOutcome::refused;
        }
        if (part.video.first > before.video.last + 1) {
            error = "cannot join: " + frames(before.video.last + 1, part.video.first - 1) +
                    " are in no part (" + before.path + " ends before them, " + part.path +
                    " begins after them)";
            return JoinOutcome::refused;
        }
    }
    const VideoMetadata& end = parts.back().video;
    if (end.last != coverLast) {
        error = "cannot join: " +
                (end.last < coverLast
                     ? frames(end.last + 1, coverLast) + ofRange + " are in no part"
                     : parts.back().path + " ends after the range, at frame " + std::to_string(end.last));
        return JoinOutcome::refused;
    }

    // The joined file's record: the frames it covers, the range it is a part of, and the
    // chapters of the parts, where a step that a part's end cut is one chapter again.
    VideoMetadata joined = model;
    joined.last = end.last;
    if (segments != nullptr) {
        joined.rangeFirst = segments->recordedFirst;
        joined.rangeLast = segments->recordedLast;
    }
    joined.chapters.clear();
    for (const Part& part : parts) {
        for (const VideoChapter& chapter : part.video.chapters) {
            if (!joined.chapters.empty() && joined.chapters.back().title == chapter.title &&
                joined.chapters.back().last + 1 == chapter.first) {
                joined.chapters.back().last = chapter.last;
            } else {
                joined.chapters.push_back(chapter);
            }
        }
    }

    // The captions of the joined range, made anew from the timeline and the words rather than
    // taken from the parts: a cue across a part's end is one cue, shown once. One subtitle
    // stream a language, the recorded language first, then the others shipped; the chapters and
    // the title in the recorded language. A sequence without a script has none, and then the
    // file has no subtitle stream and no .vtt.
    const std::vector<TimelineStep> timeline = segments != nullptr && segments->steps != nullptr
                                                   ? *segments->steps
                                                   : wholeSequenceTimeline(joined.sequence);
    std::vector<std::string> languages = {joined.language};
    for (const std::string& language : wordsLanguages()) {
        if (language != joined.language) {
            languages.push_back(language);
        }
    }
    std::vector<LanguageCaptions> tracks;
    for (const std::string& language : languages) {
        RunWords run;
        if (!loadRunWords(joined.sequence, timeline, joined.fps, language, run, error)) {
            error = "cannot join into " + out + ": " + error;
            return JoinOutcome::failed;
        }
        if (language == joined.language) {
            joined.title = sequenceTitle(joined.sequence, run.words);
        }
        const std::vector<CaptionCue> cues =
            cuesInRange(rangeCues(run, joined.rangeFirst, joined.rangeLast), joined.first, joined.last);
        if (!cues.empty()) {
            tracks.push_back({language, webvttOfCues(cues, joined.first, joined.fps), ""});
        }
    }
    const bool captioned = !tracks.empty();
    const std::string captionsOut = captionFileName(out);
    // Each part's duration is given in the list, frames over the frame rate, so that the parts
    // follow each other frame-exactly rather than at the container's rounded durations.
    std::string list = "ffconcat version 1.0\n";
    for (const Part& part : parts) {
        char duration[64];
        snprintf(duration, sizeof duration, "%.6f",
                 double(part.video.last - part.video.first + 1) / double(part.video.fps));
        list += "file " + listEntry(part.path) + "\nduration " + duration + "\n";
    }
    const std::string listFile = temporaryFile(list, ".txt", error);
    if (listFile.empty()) {
        return JoinOutcome::failed;
    }
    const std::string metadataFile = temporaryFile(metadataText(joined), ".txt", error);
    if (metadataFile.empty()) {
        unlink(listFile.c_str());
        return JoinOutcome::failed;
    }
    auto removeTrackFiles = [&tracks]() {
        for (const LanguageCaptions& track : tracks) {
            if (!track.file.empty()) {
                unlink(track.file.c_str());
            }
        }
    };
    for (LanguageCaptions& track : tracks) {
        track.file = temporaryFile(track.webvtt, ".vtt", error);
        if (track.file.empty()) {
            unlink(listFile.c_str());
            unlink(metadataFile.c_str());
            removeTrackFiles();
            return JoinOutcome::failed;
        }
    }
    const std::string temporary = out + ".tmp-" + std::to_string(getpid());
    std::vector<std::string> argv =
        words("ffmpeg -hide_banner -nostats -loglevel error -y -f concat -safe 0 -i");
    argv.push_back(listFile);
    addWords(argv, "-f ffmetadata -i");
    argv.push_back(metadataFile);
    for (const LanguageCaptions& track : tracks) {
        addWords(argv, "-f webvtt -i");
        argv.push_back(track.file);
    }
    addWords(argv, "-map 0:v -map_metadata 1 -map_chapters 1 -c:v copy");
    // The captions as the container's own text streams, each tagged with its language, all off
    // until the viewer turns one on; the asked-for language first, the one a player offers first.
    for (size_t i = 0; i < tracks.size(); i++) {
        const std::string stream = std::to_string(i);
        addWords(argv, "-map " + std::to_string(i + 2) + ":s -metadata:s:s:" + stream + " language=" +
                           languageTag(tracks[i].language) + " -disposition:s:" + stream + " 0");
    }
    if (captioned) {
        addWords(argv, std::string("-c:s ") + (container == VideoContainer::webm ? "webvtt" : "mov_text"));
    }
    addWords(argv, muxerArguments(container));
    argv.push_back(temporary);
    const ToolRun ffmpeg = runTool(argv);
    unlink(listFile.c_str());
    unlink(metadataFile.c_str());
    removeTrackFiles();
    if (!toolSucceeded(ffmpeg)) {
        error = toolFailure("ffmpeg", "joining into " + out, ffmpeg, temporary, out);
        unlink(temporary.c_str());
        return JoinOutcome::failed;
    }

    if (container == VideoContainer::mp4 && !freeChapterTracks(temporary, error)) {
        unlink(temporary.c_str());
        return JoinOutcome::failed;
    }
    if (captioned && container == VideoContainer::mp4 && !disableSubtitleTracks(temporary, error)) {
        unlink(temporary.c_str());
        return JoinOutcome::failed;
    }

    // The joined file is checked as a part is: every frame of the range, once.
    VideoMetadata written;
    long writtenFrames = 0;
    if (!probeVideo(temporary, written, writtenFrames, error)) {
        unlink(temporary.c_str());
        return JoinOutcome::failed;
    }
    if (writtenFrames != joined.last - joined.first + 1) {
        error = "joining into " + out + " gave " + std::to_string(writtenFrames) + " frames instead of " +
                std::to_string(joined.last - joined.first + 1);
        unlink(temporary.c_str());
        return JoinOutcome::failed;
    }
    // The captions files beside the video: NAME.vtt in the asked-for language and NAME.LANG.vtt
    // for each, written whole under temporary names first; renamed after the video, so that a
    // .vtt is never newer than the video it belongs to. Older ones of a video that now has no
    // captions, or no longer a language, go. A shard's part has NAME.vtt alone: the recipe over
    // hosts brings back the video and that one file, and the join writes every language anew.
    const bool shardPart = joined.first != joined.rangeFirst || joined.last != joined.rangeLast;
    std::vector<std::pair<std::string, std::string>> captionFiles; // temporary, final
    if (captioned) {
        captionFiles.push_back({"", captionsOut});
        for (size_t i = 0; !shardPart && i < tracks.size(); i++) {
            captionFiles.push_back({"", languageCaptionFileName(out, tracks[i].language)});
        }
    }
    auto removeCaptionTemporaries = [&captionFiles]() {
        for (const auto& file : captionFiles) {
            if (!file.first.empty()) {
                unlink(file.first.c_str());
            }
        }
    };
    for (size_t i = 0; i < captionFiles.size(); i++) {
        const std::string temporaryName = captionFiles[i].second + ".tmp-" + std::to_string(getpid());
        const std::string& text = tracks[i == 0 ? 0 : i - 1].webvtt;
        if (!writeWholeFile(temporaryName, text, error)) {
            unlink(temporary.c_str());
            removeCaptionTemporaries();
            return JoinOutcome::failed;
        }
        captionFiles[i].first = temporaryName;
    }
    if (rename(temporary.c_str(), out.c_str()) != 0) {
        error = "cannot write " + out + ": " + strerror(errno);
        unlink(temporary.c_str());
        removeCaptionTemporaries();
        return JoinOutcome::failed;
    }
    if (!captioned) {
        unlink(captionsOut.c_str());
    }
    for (const std::string& language : wordsLanguages()) {
        const std::string name = languageCaptionFileName(out, language);
        bool kept = false;
        for (const auto& file : captionFiles) {
            kept = kept || file.second == name;
        }
        if (!kept) {
            unlink(name.c_str());
        }
    }
    for (const auto& file : captionFiles) {
        if (rename(file.first.c_str(), file.second.c_str()) != 0) {
            error = "cannot write " + file.second + ": " + strerror(errno);
            removeCaptionTemporaries();
            return JoinOutcome::failed;
        }
    }
    return JoinOutcome::joined;
}

std::string captionFileName(const std::string& video) {
    const size_t dot = video.rfind('.');
    const size_t slash = video.rfind('/');
    const bool extended = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (extended ? video.substr(0, dot) : video) + ".vtt";
}

std::string languageCaptionFileName(const std::string& video, const std::string& language) {
    const std::string captions = captionFileName(video);
    return captions.substr(0, captions.size() - 4) + "." + language + ".vtt";
}

std::string languageTag(const std::string& language) {
    // ISO 639-2 (the bibliographic codes, as Matroska and MP4 players read them) of the
    // catalogues' languages; a region is left out, as the tag has no room for it.
    static const std::pair<const char*, const char*> tags[] = {
        {"en", "eng"}, {"de", "ger"}, {"fr", "fre"}, {"es", "spa"}, {"pt", "por"}, {"ar", "ara"},
        {"zh", "chi"}, {"it", "ita"}, {"nl", "dut"}, {"pl", "pol"}, {"tr", "tur"}, {"ru", "rus"},
        {"ja", "jpn"}, {"ko", "kor"}, {"uk", "ukr"}, {"el", "gre"}, {"fa", "per"}, {"he", "heb"},
    };
    const std::string base = language.substr(0, language.find('_'));
    for (const auto& [code, tag] : tags) {
        if (base == code) {
            return tag;
        }
    }
    return "und";
}
