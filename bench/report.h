// The benchmark's figures: raw samples as quarnel-bench writes them, their summaries (median,
// minimum, maximum), the one table of measurements (name, unit, what each is set against, what it
// means), the ratios between figures of one run, and the CSV file and plain table made from them.
#pragma once

#include <cstddef> // Required for: size_t
#include <map>     // Required for: samples grouped by measurement and sequence
#include <string>  // Required for: names and texts
#include <utility> // Required for: pair
#include <vector>  // Required for: sample lists

namespace bench {

// One measurement the bench writes. Its figure is set against the figure `comparedTo` (a ratio
// beside it in the CSV file) of sequence `comparedSequence`, or of its own sequence when that is
// ownSequence; `comparedTo` empty: set against nothing.
struct Measurement {
    const char* name;
    const char* unit;
    const char* comparedTo;
    int comparedSequence;
    const char* meaning;
};

constexpr int ownSequence = -1;

// Every measurement, in the order of the CSV file. Raw lines of other names are read and kept
// but left out of the CSV file.
const std::vector<Measurement>& measurements();

// The measurement of that name, or nullptr.
const Measurement* findMeasurement(const std::string& name);

// Median, minimum and maximum of a list of samples.
struct Summary {
    size_t samples = 0;
    double median = 0;
    double minimum = 0;
    double maximum = 0;
};

// The median of an even count is the mean of the middle two, so that two runs of equal length
// that differ only in one half give different figures. An empty list gives a summary of 0 samples.
Summary summarize(std::vector<double> values);

// The samples of one run, read from the raw file's lines: "sample,NAME,SEQUENCE,VALUE" or
// "info,KEY,TEXT" (TEXT may hold commas).
class Results {
  public:
    // Takes one raw line; false (and nothing kept) when it is not one of the two forms.
    bool addLine(const std::string& line);
    // Takes every line of a raw file's text; returns how many lines were refused.
    int addText(const std::string& text);

    bool has(const std::string& name, int sequence) const;
    Summary summary(const std::string& name, int sequence) const;
    // The sequences that have samples of `name`, in rising order.
    std::vector<int> sequences(const std::string& name) const;
    std::string info(const std::string& key) const;
    // All samples of one figure, in the order they were read.
    std::vector<double> values(const std::string& name, int sequence) const;
    // Median of one figure over the median of another, 0 when either is missing or the divisor is 0.
    double ratio(const std::string& name, int sequence, const std::string& ofName, int ofSequence) const;

  private:
    std::map<std::pair<std::string, int>, std::vector<double>> samples_;
    std::map<std::string, std::string> info_;
};

// One row of the CSV file: a figure, and its ratio to the figure it is set against.
struct FigureRow {
    std::string name;
    int sequence;
    std::string unit;
    std::string ratioTo; // "floor 0", "frame 5", ... or empty
    Summary summary;
    double ratio;
};

// Every figure of the run in the order of the table of measurements, each with its ratio.
std::vector<FigureRow> figureRows(const Results& results);

// The CSV file: a header line, then one line per figure. Figures with no samples are left out.
std::string formatCsv(const Results& results);

// printf into a std::string.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// The plain table for standard output and docs/performance.md: per sequence the frame with drawing
// against the floor, the same frames with drawing off, memory; the two paths; the same pictures;
// start-up; the simulator; the floor itself and capture. Figures not measured show as dashes.
std::string formatTable(const Results& results);

// The limit's table: per sequence the triangles of a moving frame, those handed to the GL and those
// that reach a pixel, under the same head of machine, renderer and run.
std::string formatLimitTable(const Results& results);

} // namespace bench
