// A video's own record: titles, chapters from the step timeline, ffmpeg's metadata text, and
// reading it all back through ffprobe.
#include "render/video_metadata.h"

#include "render/video_tool.h"

#include <algorithm> // Required for: transform
#include <cctype>    // Required for: tolower
#include <cmath>     // Required for: llround
#include <cstdlib>   // Required for: strtol
#include <map>       // Required for: ffprobe's entries by key
#include <sstream>   // Required for: splitting ffprobe's output into lines

namespace {

// ffmpeg's metadata text gives '=', ';', '#', '\' and the line end a meaning: they are escaped.
std::string escaped(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n') {
            result += '\\';
        }
        result += c;
    }
    return result;
}

std::string frameRange(long first, long last) {
    return std::to_string(first) + "-" + std::to_string(last);
}

// A whole non-negative decimal number and nothing else.
bool parseWhole(const std::string& text, long& value) {
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = strtol(text.c_str(), nullptr, 10);
    return true;
}

// "FIRST-LAST" with FIRST <= LAST.
bool parseRange(const std::string& text, long& first, long& last) {
    const size_t dash = text.find('-');
    return dash != std::string::npos && parseWhole(text.substr(0, dash), first) &&
           parseWhole(text.substr(dash + 1), last) && first <= last;
}

// ffprobe's flat output: key=value lines, string values quoted with backslash escapes.
std::map<std::string, std::string> flatEntries(const std::string& output) {
    std::map<std::string, std::string> entries;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            std::string plain;
            for (size_t i = 1; i + 1 < value.size(); i++) {
                if (value[i] == '\\' && i + 2 < value.size()) {
                    i++;
                    plain += value[i] == 'n' ? '\n' : value[i] == 'r' ? '\r' : value[i];
                } else {
                    plain += value[i];
                }
            }
            value = plain;
        }
        // Matroska writes tag names in capitals: keys are compared in lower case.
        std::string key = line.substr(0, equals);
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(tolower(c)); });
        entries[key] = value;
    }
    return entries;
}

// "NUM/DEN" as a fraction; false for anything else.
bool parseFraction(const std::string& text, long& numerator, long& denominator) {
    char* end = nullptr;
    numerator = strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '/') {
        return false;
    }
    const char* second = end + 1;
    denominator = strtol(second, &end, 10);
    return end != second && *end == '\0' && denominator > 0;
}

} // namespace

std::string sequenceTitle(int sequence, const Words& words) {
    const auto found = words.sequences.find(sequence);
    const std::string number = std::to_string(sequence);
    const std::string title = found == words.sequences.end() ? "" : found->second.title;
    const std::string name =
        title.empty() ? programText(words, "video-untitled", {{"sequence", number}})
                      : programText(words, "video-title", {{"sequence", number}, {"title", title}});
    // Words without the programs' texts still name the video.
    return !name.empty() ? name : !title.empty() ? title : number;
}

std::string metadataText(const VideoMetadata& video) {
    std::string text = ";FFMETADATA1\n";
    text += "title=" + escaped(video.title) + "\n";
    text += "quarnel_sequence=" + std::to_string(video.sequence) + "\n";
    text += "quarnel_frames=" + frameRange(video.first, video.last) + "\n";
    text += "quarnel_range=" + frameRange(video.rangeFirst, video.rangeLast) + "\n";
    text += "quarnel_encoding=" + escaped(video.encoding) + "\n";
    text += "quarnel_language=" + escaped(video.language) + "\n";
    // Chapter times in frames of the video: its first picture is frame `first`; a chapter ends
    // where the frame after its last one begins.
    for (const VideoChapter& chapter : video.chapters) {
        text += "[CHAPTER]\nTIMEBASE=1/" + std::to_string(video.fps) + "\n";
        text += "START=" + std::to_string(chapter.first - video.first) + "\n";
        text += "END=" + std::to_string(chapter.last - video.first + 1) + "\n";
        text += "title=" + escaped(chapter.title) + "\n";
    }
    return text;
}

bool probeVideo(const std::string& path, VideoMetadata& video, long& frameCount, std::string& error) {
    const ToolRun run =
        runTool({"ffprobe", "-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                 "stream=width,height,r_frame_rate,nb_read_packets:format_tags:chapter=start,"
                 "end,time_base:chapter_tags=title",
                 "-of", "flat", path});
    if (!toolSucceeded(run)) {
        error = toolFailure("ffprobe", "reading " + path, run);
        return false;
    }
    std::map<std::string, std::string> entries = flatEntries(run.output);
    video = VideoMetadata();
    long fpsNumerator = 0, fpsDenominator = 1, sequence = 0;
    if (!parseWhole(entries["format.tags.quarnel_sequence"], sequence) ||
        !parseRange(entries["format.tags.quarnel_frames"], video.first, video.last) ||
        !parseRange(entries["format.tags.quarnel_range"], video.rangeFirst, video.rangeLast)) {
        error = path + " was not written by quarnel-render: its metadata has no sequence and frame range";
        return false;
    }
    video.sequence = int(sequence);
    video.encoding = entries["format.tags.quarnel_encoding"];
    // A file from before there were languages is in English.
    video.language =
        entries["format.tags.quarnel_language"].empty() ? "en" : entries["format.tags.quarnel_language"];
    video.width = int(strtol(entries["streams.stream.0.width"].c_str(), nullptr, 10));
    video.height = int(strtol(entries["streams.stream.0.height"].c_str(), nullptr, 10));
    if (parseFraction(entries["streams.stream.0.r_frame_rate"], fpsNumerator, fpsDenominator) &&
        fpsNumerator % fpsDenominator == 0) {
        video.fps = int(fpsNumerator / fpsDenominator);
    } else {
        video.fps = 0;
    }
    frameCount = strtol(entries["streams.stream.0.nb_read_packets"].c_str(), nullptr, 10);

    // Chapter times back to frames: the container keeps them in its own time base (milliseconds
    // in MP4), which rounds to the nearest frame for any whole frame rate up to 500.
    for (int n = 0;; n++) {
        const std::string key = "chapters.chapter." + std::to_string(n) + ".";
        if (entries.count(key + "start") == 0) {
            break;
        }
        long numerator = 0, denominator = 1;
        if (!parseFraction(entries[key + "time_base"], numerator, denominator)) {
            break;
        }
        const double toFrames = double(video.fps) * double(numerator) / double(denominator);
        const long start = std::llround(strtod(entries[key + "start"].c_str(), nullptr) * toFrames);
        const long end = std::llround(strtod(entries[key + "end"].c_str(), nullptr) * toFrames);
        video.chapters.push_back({entries[key + "tags.title"], video.first + start, video.first + end - 1});
    }
    return true;
}
