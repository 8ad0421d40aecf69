// The benchmark's report: the table of measurements, raw lines read into samples, their summaries
// and ratios, and the CSV file and plain table made from them.
#include "bench/report.h"

#include <algorithm> // Required for: sort, find
#include <cmath>     // Required for: isfinite
#include <cstdarg>   // Required for: va_list
#include <cstdio>    // Required for: vsnprintf, snprintf
#include <cstdlib>   // Required for: strtod, strtol
#include <sstream>   // Required for: reading the raw file line by line

namespace bench {

// Drawing goes through the cached path, the default; the same figures of the immediate path carry
// the suffix _immediate. A frame is set against the floor, a frame without drawing and a captured
// frame against the frame with drawing of the same sequence, start-up parts against the whole
// start-up, pixel counts against the pixels compared.
const std::vector<Measurement>& measurements() {
    // Built once, on the first call, and shared by reference afterwards. The order of the rows
    // matters: figureRows walks this table, so it is also the order of the CSV. The third field
    // names the row a figure is divided by, empty for none, and the fourth says in which sequence:
    // ownSequence for the figure's own, or a fixed number such as the floor's 0. That name is
    // matched as text against the samples, so a renamed row must be renamed in the rows that refer
    // to it too.
    static const std::vector<Measurement> table = {
        {"floor", "ms", "", 0, "a frame that only clears and swaps (sequence 0)"},
        {"frame", "ms", "floor", 0, "a frame of the real frame code drawn through the cached path"},
        {"nodraw", "ms", "frame", ownSequence, "a frame of the same code with drawing switched off"},
        {"capture", "ms", "frame", ownSequence, "a frame with capture on"},
        {"readback", "ms", "", 0, "reading the frame's pixels back"},
        {"bmp", "ms", "", 0, "writing the BMP, the colour swap included"},
        {"convert", "ms", "", 0, "the converter's run from BMP to JPEG"},
        {"startup", "ms", "", 0, "from launch to the first frame drawn"},
        {"startup_window", "ms", "startup", ownSequence, "inside the start-up: opening the window"},
        {"startup_setup", "ms", "startup", ownSequence, "inside the start-up: the sequence's set-up"},
        {"startup_frame", "ms", "startup", ownSequence, "inside the start-up: the first frame"},
        {"startup_immediate", "ms", "startup", ownSequence, "the start-up on the immediate path"},
        {"sim_fps", "frames/s", "", 0, "quarnel-sim over a whole sequence, program loading included"},
        {"sim_frames", "frames", "", 0, "the frames quarnel-sim ran"},
        {"sim_done", "flag", "", 0, "1 when the sequence ended by itself"},
        {"peak_rss", "MiB", "", 0, "the peak resident size of one run of a sequence with drawing"},
        {"frame_immediate", "ms", "frame", ownSequence, "a frame drawn through the immediate path"},
        {"capture_immediate", "ms", "frame_immediate", ownSequence,
         "a frame with capture on the immediate path"},
        {"peak_rss_immediate", "MiB", "peak_rss", ownSequence,
         "the peak resident size on the immediate path"},
        {"gl_calls", "calls", "", 0, "GL calls of one frame, counted by a tracer"},
        {"gl_calls_immediate", "calls", "gl_calls", ownSequence,
         "GL calls of one frame on the immediate path"},
        {"draw_calls", "calls", "", 0, "draw calls of the last timed frame of the cached path"},
        {"cache_mib", "MiB", "", 0, "kept in GL memory after the timed frames"},
        {"still_share", "%", "", 0,
         "frames of the whole sequence that draw all but their spheres as the frame before"},
        {"still_first", "frame", "", 0, "the first frame of the longest still stretch after frame 10"},
        {"still_frames", "frames", "", 0, "the length of that stretch"},
        {"moving_first", "frame", "", 0, "the first frame of the longest moving stretch after frame 10"},
        {"moving_frames", "frames", "", 0, "the length of that stretch"},
        {"still", "ms", "floor", 0, "a frame of the still stretch on the cached path with its kept layer"},
        {"still_nolayer", "ms", "floor", 0, "the same frames on the cached path without the layer"},
        {"still_immediate", "ms", "floor", 0, "the same frames on the immediate path"},
        {"moving", "ms", "floor", 0, "a frame of the moving stretch on the cached path with its kept layer"},
        {"moving_nolayer", "ms", "floor", 0, "the same frames on the cached path without the layer"},
        {"moving_immediate", "ms", "floor", 0, "the same frames on the immediate path"},
        {"pace_asked", "frames/s", "", 0, "the live pace asked for: QUARNEL_FPS of the program's run"},
        {"pace_still_fps", "frames/s", "pace_asked", ownSequence,
         "the program's frames a second over its still stretch"},
        {"pace_still_gap", "ms", "", 0, "the largest gap between two buffer swaps there"},
        {"pace_moving_fps", "frames/s", "pace_asked", ownSequence, "the same over its moving stretch"},
        {"pace_moving_gap", "ms", "", 0, "the largest gap between two buffer swaps there"},
        {"limit_frame", "frame", "", 0, "the moving frame whose triangles are counted: its number"},
        {"limit_shapes", "shapes", "", 0, "sphere and cylinder calls of that frame"},
        {"limit_triangles", "triangles", "", 0, "the triangles of all its shapes"},
        {"limit_submitted", "triangles", "limit_triangles", ownSequence,
         "of those, the triangles the cached path hands the GL: no shape wholly beyond the view, no "
         "face a sphere wholly in view turns away"},
        {"limit_visible", "triangles", "limit_submitted", ownSequence,
         "of those, the triangles that reach a pixel, by the numbered pass"},
        {"limit_covered", "pixels", "", 0, "the pixels the frame's triangles cover"},
        {"compare_frame", "frame", "", 0, "a frame drawn through both paths: its number"},
        {"compare_differing", "pixels", "compare_pixels", ownSequence,
         "pixels that differ between the two paths"},
        {"compare_clear", "pixels", "compare_pixels", ownSequence,
         "pixels that differ by more than 2 levels"},
        {"compare_largest", "levels", "", 0, "the largest difference of one channel"},
        {"compare_psnr", "dB", "", 0, "the PSNR of the two pictures (0: identical)"},
        {"compare_pixels", "pixels", "", 0, "the pixels compared"},
    };
    return table;
}

// Exact, case-sensitive search from the top of the table; null when no row has the name. The
// pointer leads into the static table, so the caller must not free it.
const Measurement* findMeasurement(const std::string& name) {
    for (const Measurement& measurement : measurements()) {
        if (name == measurement.name) {
            return &measurement;
        }
    }
    return nullptr;
}

// Takes its own copy of the values, so sorting here leaves the order kept in Results as it was.
Summary summarize(std::vector<double> values) {
    Summary summary;
    summary.samples = values.size();
    // With no values the even branch below would read values[middle - 1] with middle 0, an index
    // that wraps round, and front() would have nothing to return. The caller gets a Summary whose
    // sample count is 0.
    if (values.empty()) {
        return summary;
    }
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    // An odd count has one middle value, an even count takes the mean of the two around the
    // middle: 5, 1, 3 sorts to 1, 3, 5 and gives 3; 4, 1, 3, 2 sorts to 1, 2, 3, 4, middle is 2,
    // and (2 + 3) / 2 gives 2.5.
    summary.median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    summary.minimum = values.front();
    summary.maximum = values.back();
    return summary;
}

namespace {

// Splits at the first `count - 1` commas; the last field keeps the rest of the line.
std::vector<std::string> split(const std::string& line, size_t count) {
    std::vector<std::string> fields;
    size_t start = 0;
    // The "+ 1" leaves room for the field pushed after the loop: "a,b,c,d" with count 3 pushes "a"
    // and "b" here and keeps "c,d" for the end. A line with too few commas leaves early and yields
    // fewer fields, which the callers detect by the size.
    while (fields.size() + 1 < count) {
        size_t comma = line.find(',', start);
        if (comma == std::string::npos) {
            break;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    // After a trailing comma, start equals the length of the line; substr allows that and gives an
    // empty field, so "sample,frame,3," still has four fields and is refused later for its empty
    // value.
    fields.push_back(line.substr(start));
    return fields;
}

} // namespace

// Accepts "info,key,value" and "sample,name,sequence,value"; any other line returns false and
// stores nothing. The name of a sample is not checked against measurements(): an unlisted one is
// stored and can be asked for, but figureRows goes by the table and gives it no row.
bool Results::addLine(const std::string& line) {
    // Comparing at most the first five characters also works for shorter lines, which simply don't
    // match and go on to the sample check.
    if (line.compare(0, 5, "info,") == 0) {
        // Three fields, so that the value may hold commas itself: "info,machine,8 cores, 16 GiB"
        // gives the key "machine" and the value "8 cores, 16 GiB". An empty value is accepted, an
        // empty key is not.
        std::vector<std::string> fields = split(line, 3);
        if (fields.size() != 3 || fields[1].empty()) {
            return false;
        }
        // A repeated key replaces the earlier value, unlike samples, which pile up under their
        // key.
        info_[fields[1]] = fields[2];
        return true;
    }
    // A surplus comma stays in the fourth field and makes the number check fail:
    // "sample,frame,1,2.5,9" leaves "2.5,9" as the value and is refused.
    std::vector<std::string> fields = split(line, 4);
    if (fields.size() != 4 || fields[0] != "sample" || fields[1].empty()) {
        return false;
    }
    char* end = nullptr;
    long sequence = strtol(fields[2].c_str(), &end, 10);
    // The test for an empty field is needed beside the one on end: strtol reads nothing from ""
    // and leaves end at the terminating zero, which would pass for a complete number. With text
    // left over, as in "12x", end stops at the x.
    if (fields[2].empty() || *end != '\0' || sequence < 0) {
        return false;
    }
    double value = strtod(fields[3].c_str(), &end);
    // The number must fill the field to its end, so a trailing blank refuses the line. strtod also
    // reads "nan" and "inf" and returns infinity for a number too large; isfinite keeps these out,
    // since a NaN has no place in an order and would break the sort in summarize.
    if (fields[3].empty() || *end != '\0' || !std::isfinite(value)) {
        return false;
    }
    // The first sample of a name and sequence creates its list and the push fills it at once, so
    // an entry made here holds at least one value. Later samples follow in the order of the lines,
    // which values() hands back.
    samples_[{fields[1], int(sequence)}].push_back(value);
    return true;
}

// Reads on after a bad line and returns how many were refused; the good ones stay stored. Empty
// lines are skipped without being counted, and a last line without a newline is still read.
// Calling it again adds to the samples already there.
int Results::addText(const std::string& text) {
    std::istringstream in(text);
    int refused = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && !addLine(line)) {
            refused++;
        }
    }
    return refused;
}

// Tells "not measured" from "measured as 0", which a summary's median alone can't do. Looking up
// with count leaves the map as it is, where operator[] would create an empty entry.
bool Results::has(const std::string& name, int sequence) const {
    return samples_.count({name, sequence}) != 0;
}

// An unmeasured figure gives a default Summary and no error, so table code that must show a dash
// asks has() first. The list is copied and sorted anew on each call.
Summary Results::summary(const std::string& name, int sequence) const {
    auto found = samples_.find({name, sequence});
    return found == samples_.end() ? Summary() : summarize(found->second);
}

// Keys pair a name with a sequence and are unique, so one name yields no sequence twice. Merging
// several names can repeat them, which sequencesOf takes care of.
std::vector<int> Results::sequences(const std::string& name) const {
    std::vector<int> result;
    for (const auto& entry : samples_) {
        if (entry.first.first == name) {
            result.push_back(entry.first.second);
        }
    }
    return result;
}

// An unknown key and a key stored with an empty value both come back as an empty string.
std::string Results::info(const std::string& key) const {
    auto found = info_.find(key);
    return found == info_.end() ? std::string() : found->second;
}

// The raw samples as a copy in the order they were added, for figures that a median, minimum and
// maximum can't give, such as the lowest PSNR above 0 in formatTable.
std::vector<double> Results::values(const std::string& name, int sequence) const {
    auto found = samples_.find({name, sequence});
    return found == samples_.end() ? std::vector<double>() : found->second;
}

// Divides median by median: a frame median of 6 ms over a floor median of 1.5 ms gives 4. The
// result 0 also stands for "no ratio", when either side has no samples or the divisor isn't above
// 0; ratioColumn and the other callers that test for it then print a dash.
double Results::ratio(const std::string& name, int sequence, const std::string& ofName,
                      int ofSequence) const {
    if (!has(name, sequence) || !has(ofName, ofSequence)) {
        return 0;
    }
    double divisor = summary(ofName, ofSequence).median;
    return divisor > 0 ? summary(name, sequence).median / divisor : 0;
}

// One row for each listed measurement and sequence with samples, in the order of the table; a
// figure without samples has no row at all.
std::vector<FigureRow> figureRows(const Results& results) {
    std::vector<FigureRow> rows;
    for (const Measurement& measurement : measurements()) {
        const std::string name = measurement.name;
        for (int sequence : results.sequences(name)) {
            FigureRow row{name, sequence, measurement.unit, "", results.summary(name, sequence), 0};
            const std::string ofName = measurement.comparedTo;
            if (!ofName.empty()) {
                // For sequence 3, "nodraw" has ownSequence and is set against "frame 3", while
                // "frame" has a fixed 0 and is set against "floor 0", whatever its own sequence.
                int ofSequence =
                    measurement.comparedSequence == ownSequence ? sequence : measurement.comparedSequence;
                // Without samples of the other figure ratioTo stays empty, and formatCsv goes by
                // that to leave the ratio blank instead of writing a 0.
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

// Text beyond 511 characters is cut off without notice, so long headings and the free text of info
// lines are appended to the strings directly and only short pieces go through here. The arguments
// must match the pattern in type, as with printf: a std::string goes in as c_str(), a size_t needs
// %zu.
std::string format(const char* pattern, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, pattern);
    vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

namespace {

// Four significant digits, whatever the size: 16.6789 becomes 16.68, and 123456 becomes 1.235e+05.
std::string formatNumber(double value) {
    return format("%.4g", value);
}

} // namespace

// Fields are joined without quoting, which holds as long as no name or unit in measurements()
// contains a comma.
std::string formatCsv(const Results& results) {
    std::string out = "measurement,sequence,unit,samples,median,min,max,ratio,ratio_to\n";
    for (const FigureRow& row : figureRows(results)) {
        // A frame in sequence 3 with three samples, median 6, minimum 5.5 and maximum 7, against a
        // floor median of 1.5 gives "frame,3,ms,3,6,5.5,7,4,floor 0". Without a comparison the
        // last two fields stay empty, but their commas remain, so the column count is the same.
        out += row.name + "," + std::to_string(row.sequence) + "," + row.unit + "," +
               std::to_string(row.summary.samples) + "," + formatNumber(row.summary.median) + "," +
               formatNumber(row.summary.minimum) + "," + formatNumber(row.summary.maximum) + "," +
               (row.ratioTo.empty() ? std::string() : formatNumber(row.ratio)) + "," + row.ratioTo + "\n";
    }
    return out;
}

namespace {

// "median min max" of a figure in columns of `width`, or dashes where it was not measured.
// `scale` turns the figure's unit into the column's (1000 for ms shown as us).
std::string summaryColumns(const Results& results, const std::string& name, int sequence, int width,
                           int precision, double scale = 1) {
    // Both branches fill 3 * width + 2 characters, 26 for width 8, the same as the "median min
    // max" heading in formatTable; change one and the bars of the table no longer line up.
    if (!results.has(name, sequence)) {
        return format("%*s %*s %*s", width, "-", width, "-", width, "-");
    }
    Summary s = results.summary(name, sequence);
    return format("%*.*f %*.*f %*.*f", width, precision, s.median * scale, width, precision,
                  s.minimum * scale, width, precision, s.maximum * scale);
}

// The pattern must take an int width and then a double, as "%*.1f" does.
std::string ratioColumn(double ratio, int width, const char* pattern) {
    return ratio > 0 ? format(pattern, width, ratio) : format("%*s", width, "-");
}

// The sequences that have samples of any of `names`, in rising order.
std::vector<int> sequencesOf(const Results& results, const std::vector<std::string>& names) {
    std::vector<int> sequences;
    for (const std::string& name : names) {
        for (int sequence : results.sequences(name)) {
            // A sequence measured under two of the names would otherwise get two rows in the
            // table.
            if (std::find(sequences.begin(), sequences.end(), sequence) == sequences.end()) {
                sequences.push_back(sequence);
            }
        }
    }
    // Joining name by name can break the order: sequences 2 and 5 of the first name and 1 and 2 of
    // the second are gathered as 2, 5, 1.
    std::sort(sequences.begin(), sequences.end());
    return sequences;
}

// The machine, renderer, display and run a table's figures come from.
std::string runHeader(const Results& results) {
    // Info that was not recorded leaves its label with nothing after it; only the resolution shows
    // a "?" instead.
    std::string out;
    const std::string resolution = results.info("resolution");
    out += "Machine:  " + results.info("machine") + "\n";
    out += "Renderer: " + results.info("renderer") + "\n";
    out +=
        "Display:  " + results.info("server") + ", window " + (resolution.empty() ? "?" : resolution) + "\n";
    out += "Run:      " + results.info("run") + "\n";
    return out;
}

} // namespace

// A table of its own: the limit figures are not part of formatTable, though the CSV lists them
// with the others.
std::string formatLimitTable(const Results& results) {
    std::string out = runHeader(results);
    out += "\nThe limit: the triangles of one moving frame (the middle of each sequence's longest moving\n"
           "stretch), those the cached path hands the GL (no shape wholly beyond the view, no face a sphere\n"
           "wholly in view turns away) and those that reach a pixel, counted by drawing each in a colour of\n"
           "its own number; a perfect visibility oracle would hand over only the last\n";
    out += "seq |  frame | shapes | triangles | submitted | reach a pixel | of submitted | covered pixels\n";
    // The submitted triangles decide which sequences get a row. The other columns are read without
    // asking has(), so the limit figures of a sequence are expected together.
    for (int sequence : sequencesOf(results, {"limit_submitted"})) {
        auto median = [&](const char* name) { return results.summary(name, sequence).median; };
        // The share is a fraction until it is printed: 500 visible of 2000 submitted give 0.25,
        // shown as 25.0%.
        const double share = results.ratio("limit_visible", sequence, "limit_submitted", sequence);
        out +=
            format("%3d | %6.0f | %6.0f | %9.0f | %9.0f | %13.0f | %11.1f%% | %14.0f\n", sequence,
                   median("limit_frame"), median("limit_shapes"), median("limit_triangles"),
                   median("limit_submitted"), median("limit_visible"), 100 * share, median("limit_covered"));
    }
    return out;
}

// Appends section after section to one string. Frame times, start-up, simulator and display path
// print their headings even without samples; the two drawing paths, the stretches, the live pace
// and the picture comparison appear only when their figures were measured.
std::string formatTable(const Results& results) {
    std::string out = runHeader(results);

    const std::string triple = format("%8s %8s %8s", "median", "min", "max");
    out += "\nFrame time per sequence, all timed frames of all runs\n";
    out += "    | frame with drawing, ms     | ratio  | drawing off, us            | ratio      | peak\n";
    out += "seq | " + triple + " | xfloor | " + triple + " | of frame   | RSS MiB\n";
    // Any of the three figures is enough for a row, and those missing show as dashes.
    for (int sequence : sequencesOf(results, {"frame", "nodraw", "peak_rss"})) {
        // With drawing off at 0.012 ms and a frame of 6 ms the share is 0.002, printed as
        // 0.20000%; the 0.012 ms themselves are scaled by 1000 and stand as 12.00 us.
        double share = results.ratio("nodraw", sequence, "frame", sequence);
        // The frame is divided by the floor of sequence 0, the only one this table uses. For the
        // resident size the maximum counts, not the median, as a peak over several runs is the
        // highest of them.
        out += format("%3d | ", sequence) + summaryColumns(results, "frame", sequence, 8, 2) + " | " +
               ratioColumn(results.ratio("frame", sequence, "floor", 0), 6, "%*.1f") + " | " +
               summaryColumns(results, "nodraw", sequence, 8, 2, 1000) + " | " +
               (share > 0 ? format("%9.5f%%", share * 100) : format("%10s", "-")) + " | " +
               (results.has("peak_rss", sequence)
                    ? format("%7.1f", results.summary("peak_rss", sequence).maximum)
                    : format("%7s", "-")) +
               "\n";
    }

    // The same names must stand here and in the loop below, or the heading could appear without
    // rows or rows be left out.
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
            // Immediate over cached, so above 1 the cached path is the faster: 12 ms against 6 ms
            // prints 2.00x. The "x" takes one character, hence width 5 for the number and 6 for
            // the dash.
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

    if (!sequencesOf(results, {"still_frames", "moving_frames"}).empty()) {
        out += "\nStill and moving stretches: median ms a frame on each path over the same frames, the\n"
               "cached path with its kept layer against the floor; a still frame draws all but its spheres\n"
               "(the charges) as the frame before\n";
        // Three columns of 9 and two blanks make 29 characters, the width of the blank "%29s" in
        // the second heading line. In the same way "%-20s" spans first, frames and share, and
        // "%-13s" spans first and frames.
        const std::string paths = format("%9s %9s %9s", "immediate", "no layer", "cached");
        out += "    | " + format("%-20s", "still stretch") + " | " + paths + " | xfloor | " +
               format("%-13s", "moving") + " | " + paths + " | xfloor\n";
        out += "seq | " + format("%6s %6s %6s", "first", "frames", "share") + " | " + format("%29s", "") +
               " |        | " + format("%6s %6s", "first", "frames") + " | " + format("%29s", "") + " |\n";
        for (int sequence : sequencesOf(results, {"still_frames", "moving_frames"})) {
            auto median = [&](const char* name) {
                return results.has(name, sequence) ? format("%9.2f", results.summary(name, sequence).median)
                                                   : format("%9s", "-");
            };
            // A length of 0 means there is no such stretch, and its first frame would say nothing,
            // so both show as dashes.
            auto stretch = [&](const char* first, const char* frames) {
                const double length = results.summary(frames, sequence).maximum;
                return length > 0 ? format("%6.0f %6.0f", results.summary(first, sequence).maximum, length)
                                  : format("%6s %6s", "-", "-");
            };
            // still_share is already a percentage and is printed as it is, unlike the ratios
            // elsewhere that are multiplied by 100 first.
            out += format("%3d | ", sequence) + stretch("still_first", "still_frames") +
                   (results.has("still_share", sequence)
                        ? format(" %5.0f%%", results.summary("still_share", sequence).maximum)
                        : format(" %6s", "-")) +
                   " | " + median("still_immediate") + " " + median("still_nolayer") + " " + median("still") +
                   " | " + ratioColumn(results.ratio("still", sequence, "floor", 0), 6, "%*.1f") + " | " +
                   stretch("moving_first", "moving_frames") + " | " + median("moving_immediate") + " " +
                   median("moving_nolayer") + " " + median("moving") + " | " +
                   ratioColumn(results.ratio("moving", sequence, "floor", 0), 6, "%*.1f") + "\n";
        }
    }

    if (!sequencesOf(results, {"pace_asked"}).empty()) {
        out += "\nLive pace: the program itself with QUARNEL_FPS set, its buffer swaps seen by a preloaded\n"
               "library, over the still and the moving stretch above; frames a second and the largest gap\n"
               "between two swaps, ms\n";
        out += "seq | asked | still: frames/s  largest gap | moving: frames/s  largest gap\n";
        for (int sequence : sequencesOf(results, {"pace_asked"})) {
            auto figure = [&](const char* name, const char* pattern, int width) {
                return results.has(name, sequence)
                           ? format(pattern, width, results.summary(name, sequence).median)
                           : format("%*s", width, "-");
            };
            // Each gap sample is already a largest gap; with several samples in a sequence the
            // column shows their median, not the largest of all.
            out += format("%3d | %5.0f | ", sequence, results.summary("pace_asked", sequence).median) +
                   figure("pace_still_fps", "%*.1f", 15) + " " + figure("pace_still_gap", "%*.1f", 12) +
                   " | " + figure("pace_moving_fps", "%*.1f", 16) + " " +
                   figure("pace_moving_gap", "%*.1f", 12) + "\n";
        }
    }

    if (!sequencesOf(results, {"compare_differing"}).empty()) {
        out +=
            "\nSame pictures: frames spread over each run drawn through both paths from the same state;\n"
            "the most of all its frames (pixels that differ, and by more than 2 levels), PSNR the lowest\n";
        out += "seq | frames | differing pixels     | by > 2 levels      | largest | PSNR dB\n";
        for (int sequence : sequencesOf(results, {"compare_differing"})) {
            const double pixels = results.summary("compare_pixels", sequence).maximum;
            // There is one sample for each compared frame, so the sample count of this figure
            // serves as the "frames" column.
            const Summary differing = results.summary("compare_differing", sequence);
            const Summary clear = results.summary("compare_clear", sequence);
            // Identical frames give 0; the lowest of the others is the figure.
            double lowest = 0;
            // The summary's minimum won't do here: a single identical frame would make it 0. From
            // 0, 48.2 and 41.7 the loop keeps 41.7; when all are 0, lowest stays 0 and the row
            // says "identical".
            for (double psnr : results.values("compare_psnr", sequence)) {
                if (psnr > 0 && (lowest == 0 || psnr < lowest)) {
                    lowest = psnr;
                }
            }
            // Guards the division when no pixel count was recorded. 250 differing pixels of 100000
            // give 0.25, already in percent.
            auto share = [&](double count) { return pixels > 0 ? 100 * count / pixels : 0; };
            // Each maximum is taken on its own, so the figures of one row can come from different
            // frames.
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
        // The parts are medians taken separately, so they need not add up to the median of the
        // whole start-up beside them.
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
        // The minimum of the flags means that one run cut short is enough for "no": 1, 1, 0 gives
        // 0.
        bool ended = results.summary("sim_done", sequence).minimum > 0;
        out += format("%3d | %7.0f  %5s | ", sequence, results.summary("sim_frames", sequence).maximum,
                      ended ? "yes" : "no") +
               summaryColumns(results, "sim_fps", sequence, 10, 0) + "\n";
    }

    out += "\nDisplay path and capture, ms\n";
    out += format("%-32s", "") + " | " + triple + " | samples | ratio\n";
    // Appends one row to out, which it holds by reference. A figure without samples still gets its
    // row, with dashes. Labels are padded to 32 characters to match the heading; a longer one
    // would push its columns to the right.
    auto line = [&](const std::string& label, const std::string& name, int sequence,
                    const std::string& ratio) {
        out += format("%-32s | ", label.c_str()) + summaryColumns(results, name, sequence, 8, 2) +
               format(" | %7zu | ", results.summary(name, sequence).samples) + ratio + "\n";
    };
    line("floor: clear and swap", "floor", 0, "");
    for (int sequence : sequencesOf(results, {"capture"})) {
        std::string ratio;
        // Without plain frames of the same sequence there is nothing to compare with, and the last
        // column stays empty.
        if (results.has("frame", sequence)) {
            // The difference of the two medians is the cost of one captured picture: 20 ms with
            // capture against 6 ms without prints "3.33x the plain frame: +14.0 ms a picture". The
            // "+" in the pattern shows the sign either way.
            double extra =
                results.summary("capture", sequence).median - results.summary("frame", sequence).median;
            ratio = format("%.2fx the plain frame: %+.1f ms a picture",
                           results.ratio("capture", sequence, "frame", sequence), extra);
        }
        line(format("frame with capture, sequence %d", sequence), "capture", sequence, ratio);
    }
    // Three rows for each sequence that has any of these figures; only the first names the
    // sequence, and the two below belong to it.
    for (int sequence : sequencesOf(results, {"readback", "bmp", "convert"})) {
        line(format("  read-back, sequence %d", sequence), "readback", sequence, "");
        line("  BMP written", "bmp", sequence, "");
        line("  converter run", "convert", sequence, "");
    }
    return out;
}

} // namespace bench
