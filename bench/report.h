// The benchmark's figures: raw samples as quarnel-bench writes them, their summaries (median,
// minimum, maximum), the ratios between figures of one run, the table and the CSV file.
// Header only, so that quarnel-bench and the unit tests share it without a library of its own.
#pragma once

#include <algorithm> // Required for: sort, max
#include <cmath>     // Required for: isfinite
#include <cstdio>    // Required for: snprintf
#include <cstdlib>   // Required for: strtod, strtol
#include <map>       // Required for: samples grouped by measurement and sequence
#include <sstream>   // Required for: reading the raw file line by line
#include <string>    // Required for: names and texts
#include <utility>   // Required for: pair
#include <vector>    // Required for: sample lists

namespace bench {

// Median, minimum and maximum of a list of samples.
struct Summary {
    size_t samples = 0;
    double median = 0;
    double minimum = 0;
    double maximum = 0;
};

// The median of an even count is the mean of the middle two, so that two runs of equal length
// that differ only in one half give different figures. An empty list gives a summary of 0 samples.
inline Summary summarize(std::vector<double> values) {
    Summary summary;
    summary.samples = values.size();
    if (values.empty()) {
        return summary;
    }
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    summary.median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    summary.minimum = values.front();
    summary.maximum = values.back();
    return summary;
}

// One line of the raw file: "sample,NAME,SEQUENCE,VALUE" or "info,KEY,TEXT" (TEXT may hold commas).
// The measurement names and their units:
//   frame      ms a frame of the real frame code with OpenGL drawing, per sequence
//   nodraw     ms a frame of the same code with drawing switched off
//   floor      ms a frame that only clears and swaps (sequence 0)
//   capture    ms a frame with capture on, per sequence
//   readback   ms reading the frame's pixels back; bmp: writing the BMP; convert: the converter
//   startup    ms from launch to the first frame drawn; startup_window, startup_setup and
//              startup_frame: opening the window, the set-up and the first frame, inside it
//   sim_fps    frames a second of quarnel-sim over a whole sequence; sim_frames: frames it ran;
//              sim_done: 1 when the sequence ended by itself
//   peak_rss   MiB, the peak resident size of one run of a sequence with drawing
// Drawing goes through the cached path, the default; the same figures of the immediate path carry
// the suffix _immediate (frame_immediate, peak_rss_immediate, capture_immediate, gl_calls_immediate).
//   cache_mib  MiB kept in GL memory after the timed frames; draw_calls: draw calls of the last one
//   gl_calls   GL calls of one frame, counted by a tracer
//   compare_frame, compare_differing, compare_clear, compare_largest, compare_psnr, compare_pixels:
//              one frame drawn through both paths: its number, the pixels that differ, those that
//              differ by more than 2 levels, the largest difference, the PSNR in dB (0: identical),
//              the pixels compared
class Results {
  public:
    // Takes one raw line; false (and nothing kept) when it is not one of the two forms.
    bool addLine(const std::string& line) {
        if (line.compare(0, 5, "info,") == 0) {
            std::vector<std::string> fields = split(line, 3);
            if (fields.size() != 3 || fields[1].empty()) {
                return false;
            }
            info_[fields[1]] = fields[2];
            return true;
        }
        std::vector<std::string> fields = split(line, 4);
        if (fields.size() != 4 || fields[0] != "sample" || fields[1].empty()) {
            return false;
        }
        char* end = nullptr;
        long sequence = strtol(fields[2].c_str(), &end, 10);
        if (fields[2].empty() || *end != '\0' || sequence < 0) {
            return false;
        }
        double value = strtod(fields[3].c_str(), &end);
        if (fields[3].empty() || *end != '\0' || !std::isfinite(value)) {
            return false;
        }
        samples_[{fields[1], int(sequence)}].push_back(value);
        return true;
    }

    // Takes every line of a raw file's text; returns how many lines were refused.
    int addText(const std::string& text) {
        std::istringstream in(text);
        int refused = 0;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && !addLine(line)) {
                refused++;
            }
        }
        return refused;
    }

    bool has(const std::string& name, int sequence) const { return samples_.count({name, sequence}) != 0; }

    Summary summary(const std::string& name, int sequence) const {
        auto found = samples_.find({name, sequence});
        return found == samples_.end() ? Summary() : summarize(found->second);
    }

    // The sequences that have samples of `name`, in rising order.
    std::vector<int> sequences(const std::string& name) const {
        std::vector<int> result;
        for (const auto& entry : samples_) {
            if (entry.first.first == name) {
                result.push_back(entry.first.second);
            }
        }
        return result;
    }

    std::string info(const std::string& key) const {
        auto found = info_.find(key);
        return found == info_.end() ? std::string() : found->second;
    }

    // All samples of one figure, in the order they were read.
    std::vector<double> values(const std::string& name, int sequence) const {
        auto found = samples_.find({name, sequence});
        return found == samples_.end() ? std::vector<double>() : found->second;
    }

    // Median of one figure over the median of another, 0 when either is missing or the divisor is 0.
    double ratio(const std::string& name, int sequence, const std::string& ofName, int ofSequence) const {
        if (!has(name, sequence) || !has(ofName, ofSequence)) {
            return 0;
        }
        double divisor = summary(ofName, ofSequence).median;
        return divisor > 0 ? summary(name, sequence).median / divisor : 0;
    }

  private:
    // Splits at the first `count - 1` commas; the last field keeps the rest of the line.
    static std::vector<std::string> split(const std::string& line, size_t count) {
        std::vector<std::string> fields;
        size_t start = 0;
        while (fields.size() + 1 < count) {
            size_t comma = line.find(',', start);
            if (comma == std::string::npos) {
                break;
            }
            fields.push_back(line.substr(start, comma - start));
            start = comma + 1;
        }
        fields.push_back(line.substr(start));
        return fields;
    }

    std::map<std::pair<std::string, int>, std::vector<double>> samples_;
    std::map<std::string, std::string> info_;
};

// One row of the CSV file and of the reference table: a figure, and its ratio to another.
struct FigureRow {
    std::string name;
    int sequence;
    std::string unit;
    std::string ratioTo; // "floor 0", "frame 5", ... or empty
    Summary summary;
    double ratio;
};

inline std::string unitOf(const std::string& name) {
    if (name == "sim_fps") {
        return "frames/s";
    }
    if (name == "sim_frames") {
        return "frames";
    }
    if (name == "sim_done") {
        return "flag";
    }
    if (name == "peak_rss" || name == "peak_rss_immediate" || name == "cache_mib") {
        return "MiB";
    }
    if (name == "draw_calls" || name == "gl_calls" || name == "gl_calls_immediate") {
        return "calls";
    }
    if (name == "compare_frame") {
        return "frame";
    }
    if (name == "compare_differing" || name == "compare_clear" || name == "compare_pixels") {
        return "pixels";
    }
    if (name == "compare_largest") {
        return "levels";
    }
    if (name == "compare_psnr") {
        return "dB";
    }
    return "ms";
}

// Every figure of the run in a fixed order, each with the ratio the table prints beside it:
// a frame against the floor, a frame without drawing and a captured frame against the frame with
// drawing of the same sequence, start-up parts against the whole start-up.
inline std::vector<FigureRow> figureRows(const Results& results) {
    const std::vector<std::pair<std::string, std::pair<std::string, int>>> order = {
        {"floor", {"", 0}},
        {"frame", {"floor", 0}},
        {"nodraw", {"frame", -1}},
        {"capture", {"frame", -1}},
        {"readback", {"", 0}},
        {"bmp", {"", 0}},
        {"convert", {"", 0}},
        {"startup", {"", 0}},
        {"startup_window", {"startup", -1}},
        {"startup_setup", {"startup", -1}},
        {"startup_frame", {"startup", -1}},
        {"startup_immediate", {"startup", -1}},
        {"sim_fps", {"", 0}},
        {"sim_frames", {"", 0}},
        {"sim_done", {"", 0}},
        {"peak_rss", {"", 0}},
        {"frame_immediate", {"frame", -1}},
        {"capture_immediate", {"frame_immediate", -1}},
        {"peak_rss_immediate", {"peak_rss", -1}},
        {"gl_calls", {"", 0}},
        {"gl_calls_immediate", {"gl_calls", -1}},
        {"draw_calls", {"", 0}},
        {"cache_mib", {"", 0}},
        {"compare_frame", {"", 0}},
        {"compare_differing", {"compare_pixels", -1}},
        {"compare_clear", {"compare_pixels", -1}},
        {"compare_largest", {"", 0}},
        {"compare_psnr", {"", 0}},
        {"compare_pixels", {"", 0}},
    };
    std::vector<FigureRow> rows;
    for (const auto& entry : order) {
        const std::string& name = entry.first;
        for (int sequence : results.sequences(name)) {
            FigureRow row{name, sequence, unitOf(name), "", results.summary(name, sequence), 0};
            const std::string& ofName = entry.second.first;
            if (!ofName.empty()) {
                // -1 stands for the row's own sequence.
                int ofSequence = entry.second.second < 0 ? sequence : entry.second.second;
                if (results.has(ofName, ofSequence)) {
                    row.ratioTo = ofName + " " + std::to_string(ofSequence);
                    row.ratio = results.ratio(name, sequence, ofName, ofSequence);
                }
            }
            rows.push_back(row);
        }
    }
    return rows;
}

inline std::string formatNumber(double value) {
    char text[32];
    snprintf(text, sizeof text, "%.4g", value);
    return text;
}

// The CSV file: a header line, then one line per figure. Figures with no samples are left out.
inline std::string formatCsv(const Results& results) {
    std::string out = "measurement,sequence,unit,samples,median,min,max,ratio,ratio_to\n";
    for (const FigureRow& row : figureRows(results)) {
        out += row.name + "," + std::to_string(row.sequence) + "," + row.unit + "," +
               std::to_string(row.summary.samples) + "," + formatNumber(row.summary.median) + "," +
               formatNumber(row.summary.minimum) + "," + formatNumber(row.summary.maximum) + "," +
               (row.ratioTo.empty() ? std::string() : formatNumber(row.ratio)) + "," + row.ratioTo + "\n";
    }
    return out;
}

// printf into a std::string.
template <typename... Arguments> std::string format(const char* pattern, Arguments... arguments) {
    char text[512];
    snprintf(text, sizeof text, pattern, arguments...);
    return text;
}

// "median min max" of a figure in columns of `width`, or dashes where it was not measured.
// `scale` turns the figure's unit into the column's (1000 for ms shown as us).
inline std::string summaryColumns(const Results& results, const std::string& name, int sequence, int width,
                                  int precision, double scale = 1) {
    if (!results.has(name, sequence)) {
        return format("%*s %*s %*s", width, "-", width, "-", width, "-");
    }
    Summary s = results.summary(name, sequence);
    return format("%*.*f %*.*f %*.*f", width, precision, s.median * scale, width, precision,
                  s.minimum * scale, width, precision, s.maximum * scale);
}

inline std::string ratioColumn(double ratio, int width, const char* pattern) {
    return ratio > 0 ? format(pattern, width, ratio) : format("%*s", width, "-");
}

// The sequences that have samples of any of `names`, in rising order.
inline std::vector<int> sequencesOf(const Results& results, const std::vector<std::string>& names) {
    std::vector<int> sequences;
    for (const std::string& name : names) {
        for (int sequence : results.sequences(name)) {
            if (std::find(sequences.begin(), sequences.end(), sequence) == sequences.end()) {
                sequences.push_back(sequence);
            }
        }
    }
    std::sort(sequences.begin(), sequences.end());
    return sequences;
}

// The plain table for standard output and the README: per sequence the frame with drawing
// against the floor, the same frames with drawing off, memory, start-up and the simulator; then
// the floor itself and capture. Figures that were not measured show as dashes.
inline std::string formatTable(const Results& results) {
    std::string out;
    const std::string resolution = results.info("resolution");
    out += "Machine:  " + results.info("machine") + "\n";
    out += "Renderer: " + results.info("renderer") + "\n";
    out +=
        "Display:  " + results.info("server") + ", window " + (resolution.empty() ? "?" : resolution) + "\n";
    out += "Run:      " + results.info("run") + "\n";

    const std::string triple = format("%8s %8s %8s", "median", "min", "max");
    out += "\nFrame time per sequence, all timed frames of all runs\n";
    out += "    | frame with drawing, ms     | ratio  | drawing off, us            | ratio      | peak\n";
    out += "seq | " + triple + " | xfloor | " + triple + " | of frame   | RSS MiB\n";
    for (int sequence : sequencesOf(results, {"frame", "nodraw", "peak_rss"})) {
        double share = results.ratio("nodraw", sequence, "frame", sequence);
        out += format("%3d | ", sequence) + summaryColumns(results, "frame", sequence, 8, 2) + " | " +
               ratioColumn(results.ratio("frame", sequence, "floor", 0), 6, "%*.1f") + " | " +
               summaryColumns(results, "nodraw", sequence, 8, 2, 1000) + " | " +
               (share > 0 ? format("%9.5f%%", share * 100) : format("%10s", "-")) + " | " +
               (results.has("peak_rss", sequence)
                    ? format("%7.1f", results.summary("peak_rss", sequence).maximum)
                    : format("%7s", "-")) +
               "\n";
    }

    if (!sequencesOf(results, {"frame_immediate", "gl_calls", "gl_calls_immediate"}).empty()) {
        out +=
            "\nThe two drawing paths: the immediate frame against the cached one above, GL calls a frame,\n"
            "what the cache keeps and the peak resident size of both\n";
        out += "    | immediate frame, ms        | speed- | GL calls a frame     | draw  | cache   | peak "
               "RSS MiB\n";
        out += "seq | " + triple + " | up     |   cached   immediate | calls |     MiB | cached immediate\n";
        for (int sequence : sequencesOf(results, {"frame_immediate", "gl_calls", "gl_calls_immediate"})) {
            auto median = [&](const char* name, const char* pattern, int width) {
                return results.has(name, sequence)
                           ? format(pattern, width, results.summary(name, sequence).median)
                           : format("%*s", width, "-");
            };
            auto speedUp = [](double ratio) {
                return ratio > 0 ? format("%5.2fx", ratio) : format("%6s", "-");
            };
            auto largest = [&](const char* name) {
                return results.has(name, sequence) ? format("%6.1f", results.summary(name, sequence).maximum)
                                                   : format("%6s", "-");
            };
            out += format("%3d | ", sequence) + summaryColumns(results, "frame_immediate", sequence, 8, 2) +
                   " | " + speedUp(results.ratio("frame_immediate", sequence, "frame", sequence)) + " | " +
                   median("gl_calls", "%*.0f", 8) + " " + median("gl_calls_immediate", "%*.0f", 11) + " | " +
                   median("draw_calls", "%*.0f", 5) + " | " + median("cache_mib", "%*.1f", 7) + " | " +
                   largest("peak_rss") + " " + largest("peak_rss_immediate") + "\n";
        }
    }

    if (!sequencesOf(results, {"compare_differing"}).empty()) {
        out +=
            "\nSame pictures: frames spread over each run drawn through both paths from the same state;\n"
            "the most of all its frames (pixels that differ, and by more than 2 levels), PSNR the lowest\n";
        out += "seq | frames | differing pixels     | by > 2 levels      | largest | PSNR dB\n";
        for (int sequence : sequencesOf(results, {"compare_differing"})) {
            const double pixels = results.summary("compare_pixels", sequence).maximum;
            const Summary differing = results.summary("compare_differing", sequence);
            const Summary clear = results.summary("compare_clear", sequence);
            // Identical frames give 0; the lowest of the others is the figure.
            double lowest = 0;
            for (double psnr : results.values("compare_psnr", sequence)) {
                if (psnr > 0 && (lowest == 0 || psnr < lowest)) {
                    lowest = psnr;
                }
            }
            auto share = [&](double count) { return pixels > 0 ? 100 * count / pixels : 0; };
            out += format("%3d | %6zu | %8.0f  %7.3f%% | %7.0f  %7.4f%% | %7.0f | ", sequence,
                          differing.samples, differing.maximum, share(differing.maximum), clear.maximum,
                          share(clear.maximum), results.summary("compare_largest", sequence).maximum) +
                   (lowest > 0 ? format("%7.1f", lowest) : std::string("identical")) + "\n";
        }
    }

    out += "\nStart-up, from launch to the first frame drawn, ms; its parts as medians; the immediate\n"
           "path's start-up beside it\n";
    out += "seq | " + triple + " | window+glyphs   set-up  first frame | immediate\n";
    for (int sequence : sequencesOf(results, {"startup"})) {
        out += format("%3d | ", sequence) + summaryColumns(results, "startup", sequence, 8, 1) + " | " +
               format("%13.1f %8.2f %12.1f", results.summary("startup_window", sequence).median,
                      results.summary("startup_setup", sequence).median,
                      results.summary("startup_frame", sequence).median) +
               " | " +
               (results.has("startup_immediate", sequence)
                    ? format("%9.1f", results.summary("startup_immediate", sequence).median)
                    : format("%9s", "-")) +
               "\n";
    }

    out += "\nSimulator over whole sequences, frames a second\n";
    out += "seq |  frames  ended | " + format("%10s %10s %10s", "median", "min", "max") + "\n";
    for (int sequence : sequencesOf(results, {"sim_fps"})) {
        bool ended = results.summary("sim_done", sequence).minimum > 0;
        out += format("%3d | %7.0f  %5s | ", sequence, results.summary("sim_frames", sequence).maximum,
                      ended ? "yes" : "no") +
               summaryColumns(results, "sim_fps", sequence, 10, 0) + "\n";
    }

    out += "\nDisplay path and capture, ms\n";
    out += format("%-32s", "") + " | " + triple + " | samples | ratio\n";
    auto line = [&](const std::string& label, const std::string& name, int sequence,
                    const std::string& ratio) {
        out += format("%-32s | ", label.c_str()) + summaryColumns(results, name, sequence, 8, 2) +
               format(" | %7zu | ", results.summary(name, sequence).samples) + ratio + "\n";
    };
    line("floor: clear and swap", "floor", 0, "");
    for (int sequence : sequencesOf(results, {"capture"})) {
        std::string ratio;
        if (results.has("frame", sequence)) {
            double extra =
                results.summary("capture", sequence).median - results.summary("frame", sequence).median;
            ratio = format("%.2fx the plain frame: %+.1f ms a picture",
                           results.ratio("capture", sequence, "frame", sequence), extra);
        }
        line(format("frame with capture, sequence %d", sequence), "capture", sequence, ratio);
    }
    for (int sequence : sequencesOf(results, {"readback", "bmp", "convert"})) {
        line(format("  read-back, sequence %d", sequence), "readback", sequence, "");
        line("  BMP written", "bmp", sequence, "");
        line("  converter run", "convert", sequence, "");
    }
    return out;
}

} // namespace bench
