// The closing line about a written video: ffprobe counts its packets, reads its streams, chapters
// and size, so that the line describes the file on disk and not what the render meant to write.
#include "render/video_summary.h"

#include "render/progress.h"
#include "render/video_tool.h"

#include <cstdio>  // Required for: snprintf
#include <cstdlib> // Required for: strtol
#include <map>     // Required for: a stream's fields
#include <sstream> // Required for: reading ffprobe's lines
#include <vector>  // Required for: the streams and languages

namespace {

// ffprobe's compact lines: "stream|codec_type=video|width=640|...", one a section.
std::map<std::string, std::string> fieldsOf(const std::string& line) {
    // A part without an equals sign, such as the leading "stream", is dropped, so callers tell
    // sections apart by the line's own start. The split is at the first equals sign and a later
    // one stays in the value; a repeated name keeps its last value.
    std::map<std::string, std::string> fields;
    std::stringstream parts(line);
    std::string part;
    while (std::getline(parts, part, '|')) {
        const size_t equals = part.find('=');
        if (equals != std::string::npos) {
            fields[part.substr(0, equals)] = part.substr(equals + 1);
        }
    }
    return fields;
}

// The languages' names for the codes a subtitle stream carries; another code stays as it is.
std::string languageName(const std::string& code) {
    static const std::map<std::string, std::string> names = {
        {"eng", "English"},    {"deu", "German"},  {"ger", "German"}, {"fra", "French"}, {"fre", "French"},
        {"spa", "Spanish"},    {"ita", "Italian"}, {"nld", "Dutch"},  {"dut", "Dutch"},  {"pol", "Polish"},
        {"por", "Portuguese"}, {"tur", "Turkish"}, {"ara", "Arabic"}, {"heb", "Hebrew"}, {"ukr", "Ukrainian"},
        {"rus", "Russian"},    {"chi", "Chinese"}, {"zho", "Chinese"}};
    const auto found = names.find(code);
    return found != names.end() ? found->second : code;
}

// The separator is chosen before each item: one item stands alone, two give "English and German",
// three give "English, German and French", and an empty list gives "".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); i++) {
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    }
    return text;
}

} // namespace

std::string videoLength(long frames, long fps) {
    // Multiplying before the division keeps the tenth in whole numbers: 2000 frames at 30 give 666
    // tenths, shown as 1:06.6. A rate of zero gives 0:00.0, and minutes run on past 59 because
    // there is no hour field.
    const long tenths = fps > 0 ? frames * 10 / fps : 0;
    char text[32];
    snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

bool describeVideoFile(const std::string& path, double madeSeconds, std::string& line, std::string& error) {
    // Counting packets makes ffprobe read the file through without decoding it, and the compact
    // format puts each section on one line, which the loop below relies on.
    const ToolRun probe = runTool({"ffprobe", "-v", "error", "-count_packets", "-show_entries",
                                   "stream=codec_type,width,height,r_frame_rate,nb_read_packets:stream_"
                                   "tags=language:chapter=id:format=size",
                                   "-of", "compact", path});
    if (!toolSucceeded(probe)) {
        error = toolFailure("ffprobe", "reading " + path, probe);
        return false;
    }
    long frames = 0, fps = 0, width = 0, height = 0, chapters = 0;
    long long bytes = 0;
    std::vector<std::string> languages;
    std::stringstream lines(probe.output);
    std::string text;
    while (std::getline(lines, text)) {
        std::map<std::string, std::string> fields = fieldsOf(text);
        // The test on frames keeps the first video stream that has packets; a later one cannot
        // replace its size or rate. A field that ffprobe left out reads as an empty string, which
        // strtol turns into 0.
        if (text.rfind("stream|", 0) == 0 && fields["codec_type"] == "video" && frames == 0) {
            frames = strtol(fields["nb_read_packets"].c_str(), nullptr, 10);
            width = strtol(fields["width"].c_str(), nullptr, 10);
            height = strtol(fields["height"].c_str(), nullptr, 10);
            const std::string& rate = fields["r_frame_rate"];
            // The rate comes as a fraction and is cut to a whole number: "30/1" gives 30,
            // "30000/1001" gives 29. The length printed below is worked out from that whole number
            // too. A denominator of 0 leaves the rate at 0.
            const long denominator = strtol(rate.substr(rate.find('/') + 1).c_str(), nullptr, 10);
            fps = denominator > 0 ? strtol(rate.c_str(), nullptr, 10) / denominator : 0;
        } else if (text.rfind("stream|", 0) == 0 && fields["codec_type"] == "subtitle") {
            // The count is asked first because indexing would create an empty language for a
            // stream without the tag; "und" is not in the table and so is printed as it is.
            languages.push_back(languageName(fields.count("tag:language") ? fields["tag:language"] : "und"));
        } else if (text.rfind("chapter|", 0) == 0) {
            chapters++;
        } else if (text.rfind("format|", 0) == 0) {
            bytes = strtoll(fields["size"].c_str(), nullptr, 10);
        }
    }
    char size[32];
    // Units are decimal. From 100000 bytes the size is in megabytes, starting at "0.1 MB"; below
    // that it is rounded to the nearest kilobyte, so 1499 bytes print as "1 kB" and 1500 as "2
    // kB".
    if (bytes >= 100000) {
        snprintf(size, sizeof size, "%.1f MB", double(bytes) / 1e6);
    } else {
        snprintf(size, sizeof size, "%lld kB", (bytes + 500) / 1000);
    }
    line = path + ": " + std::to_string(frames) + " frame" + (frames == 1 ? "" : "s") + ", " +
           videoLength(frames, fps) + " at " + std::to_string(fps) + " frames a second, " +
           std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(chapters) +
           " chapter" + (chapters == 1 ? "" : "s") + ", " +
           (languages.empty() ? std::string("no captions") : "captions in " + listed(languages)) + ", " +
           size + "; made in " + clockTime(madeSeconds);
    return true;
}
