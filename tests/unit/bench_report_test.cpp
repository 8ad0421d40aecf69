// The benchmark's report: summaries of samples, the raw lines it accepts and refuses, the ratios
// between figures of one run, and the CSV file and table built from them.
#include "bench/report.h"

#include <gtest/gtest.h>

namespace {

using bench::Results;
using bench::summarize;

// The median comes from the sorted samples, so input order must not matter: {4, 1, 10, 2} sorts to
// 1, 2, 4, 10 and gives (2 + 4) / 2 = 3. In {5, 5, 5, 90} the outlier moves the maximum but not
// the median, where a mean would give 26.25. No samples at all gives zeros throughout, so a reader
// has to look at `samples` to tell that from a measured 0.
TEST(BenchReport, SummaryTakesTheMiddleOfTheSortedSamples) {
    struct Case {
        std::vector<double> values;
        size_t samples;
        double median, minimum, maximum;
    };
    const std::vector<Case> cases = {
        {{7}, 1, 7, 7, 7},
        {{3, 1, 2}, 3, 2, 1, 3},
        // An even count: the mean of the two middle samples, not either of them.
        {{4, 1, 10, 2}, 4, 3, 1, 10},
        {{5, 5, 5, 90}, 4, 5, 5, 90},
        {{}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Names the samples in a failure message, since the loop runs every case through the same
        // expectations.
        SCOPED_TRACE(testing::PrintToString(c.values));
        bench::Summary s = summarize(c.values);
        EXPECT_EQ(s.samples, c.samples);
        EXPECT_DOUBLE_EQ(s.median, c.median);
        EXPECT_DOUBLE_EQ(s.minimum, c.minimum);
        EXPECT_DOUBLE_EQ(s.maximum, c.maximum);
    }
}

// A raw line is `sample,<measurement>,<sequence>,<value>` or `info,<key>,<text>`. A line that
// breaks the form must be turned down before anything of it is stored, or a half-read line would
// distort the medians.
TEST(BenchReport, RawLinesAreTakenOrRefusedWhole) {
    Results results;
    EXPECT_TRUE(results.addLine("sample,frame,3,12.5"));
    EXPECT_TRUE(results.addLine("sample,frame,3,7.5"));
    // A renderer's name holds commas of its own: everything after the key is the text.
    EXPECT_TRUE(results.addLine("info,renderer,llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5"));
    EXPECT_EQ(results.info("renderer"), "llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5");

    // Each entry breaks one rule: a field missing or empty, a sequence that is no number or is
    // negative, a value with a unit behind it, a value that is not finite, a field too many, an
    // unknown kind of line, an info line without a key or without text. The numbers must be read
    // to the end of their field, or `1.0ms` would pass as 1.0.
    const std::vector<std::string> refused = {
        "sample,frame,3",       "sample,frame,x,1.0",  "sample,frame,-1,1.0", "sample,frame,3,",
        "sample,frame,3,1.0ms", "sample,frame,3,nan",  "sample,frame,3,inf",  "sample,,3,1.0",
        "sample,frame,3,1,2",   "measure,frame,3,1.0", "info,,text",          "info,key",
    };
    for (const std::string& line : refused) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(results.addLine(line));
    }
    // Nothing of a refused line is kept.
    bench::Summary frame = results.summary("frame", 3);
    // The two good lines give (12.5 + 7.5) / 2 = 10. Had `sample,frame,3,1,2` been taken up to its
    // fourth field, there would be a third sample here.
    EXPECT_EQ(frame.samples, 2u);
    EXPECT_DOUBLE_EQ(frame.median, 10);
    EXPECT_EQ(results.sequences("frame"), std::vector<int>{3});

    Results counted;
    // addText returns how many lines it refused: `broken line` and the one ending in `x`. The
    // blank line is skipped without being counted, and a refusal does not stop the reading, so the
    // 6 after the broken line still arrives.
    EXPECT_EQ(counted.addText("sample,floor,0,4\n\nbroken line\nsample,floor,0,6\nsample,floor,0,x\n"), 2);
    EXPECT_EQ(counted.summary("floor", 0).samples, 2u);
}

// A small run: the floor, two sequences with drawing, one of them without drawing and with
// capture, and a capture whose plain frame was never measured.
Results smallRun() {
    Results results;
    // The result of addText is not checked here, so a mistyped line would show up later as a
    // figure missing from the CSV or the table. The medians to reckon with are 5 for the floor,
    // 110 for frame 1 and 205 for capture 1.
    results.addText("info,machine,test machine\n"
                    "sample,floor,0,4\nsample,floor,0,6\n"
                    "sample,frame,1,100\nsample,frame,1,120\nsample,frame,1,110\n"
                    "sample,frame,2,50\n"
                    "sample,nodraw,1,0.011\n"
                    "sample,capture,1,200\nsample,capture,1,210\n"
                    "sample,capture,4,300\n"
                    "sample,peak_rss,1,180.5\n");
    return results;
}

// The whole text is compared, so row order and number format are fixed too. Frames are set against
// the floor (110 / 5 = 22), the other timings against the frame of their own sequence: 0.011 / 110
// = 0.0001 and 205 / 110 = 1.864, to four significant digits. Capture 4 has no frame 4, so both
// ratio fields stay empty but their commas remain.
TEST(BenchReport, CsvGivesEachFigureWithItsRatioToTheFigureItIsMeasuredAgainst) {
    const std::string csv = bench::formatCsv(smallRun());
    EXPECT_EQ(csv, "measurement,sequence,unit,samples,median,min,max,ratio,ratio_to\n"
                   "floor,0,ms,2,5,4,6,,\n"
                   "frame,1,ms,3,110,100,120,22,floor 0\n"
                   "frame,2,ms,1,50,50,50,10,floor 0\n"
                   "nodraw,1,ms,1,0.011,0.011,0.011,0.0001,frame 1\n"
                   "capture,1,ms,2,205,200,210,1.864,frame 1\n"
                   "capture,4,ms,1,300,300,300,,\n"
                   "peak_rss,1,MiB,1,180.5,180.5,180.5,,\n");
}

// The rows are searched for with their padding, so a changed column width or precision fails here
// even when the figures are right.
TEST(BenchReport, TableShowsRatiosBesideTheFiguresAndDashesWhereNothingWasMeasured) {
    const std::string table = bench::formatTable(smallRun());
    EXPECT_NE(table.find("Machine:  test machine\n"), std::string::npos);
    // Sequence 1: 110 ms against a 5 ms floor, drawing off 11 us, 0.01 % of the frame.
    EXPECT_NE(table.find("  1 |   110.00   100.00   120.00 |   22.0 |    11.00    11.00    11.00 |   "
                         "0.01000% |   180.5\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("  2 |    50.00    50.00    50.00 |   10.0 |        -        -        - |          "
                         "- |       -\n"),
              std::string::npos)
        << table;
    // Both numbers come from the medians of sequence 1: 205 / 110 = 1.86 and 205 - 110 = 95.
    EXPECT_NE(table.find("1.86x the plain frame: +95.0 ms a picture"), std::string::npos) << table;
    // A capture without its plain frame has no ratio to print.
    EXPECT_NE(table.find("frame with capture, sequence 4   |   300.00   300.00   300.00 |       1 | \n"),
              std::string::npos)
        << table;
}

TEST(BenchReport, PathsTableSetsTheImmediateFrameAgainstTheCachedOne) {
    Results results;
    results.addText("sample,frame,6,100\nsample,frame_immediate,6,160\nsample,frame_immediate,6,180\n"
                    "sample,gl_calls,6,120\nsample,gl_calls_immediate,6,1600000\nsample,draw_calls,6,29\n"
                    "sample,cache_mib,6,34.1\nsample,peak_rss,6,290\nsample,peak_rss,6,300\n"
                    "sample,peak_rss_immediate,6,180\n"
                    "sample,frame_immediate,7,90\n"
                    "sample,startup,6,250\nsample,startup_frame,6,200\nsample,startup_immediate,6,240\n");
    const std::string table = bench::formatTable(results);
    // The single startup sample of 250 serves as median, minimum and maximum alike; 200 is
    // `startup_frame` and 240 `startup_immediate`.
    EXPECT_NE(
        table.find("  6 |    250.0    250.0    250.0 |           0.0     0.00        200.0 |     240.0\n"),
        std::string::npos)
        << table;
    // 170 ms against 100: 1.7 times as fast; the largest resident size of the runs.
    EXPECT_NE(
        table.find("  6 |   170.00   160.00   180.00 |  1.70x |      120     1600000 |    29 |    34.1 |  "
                   "300.0  180.0\n"),
        std::string::npos)
        << table;
    // Nothing cached measured for 7: no ratio, dashes.
    EXPECT_NE(
        table.find("  7 |    90.00    90.00    90.00 |      - |        -           - |     - |       - |  "
                   "    -      -\n"),
        std::string::npos)
        << table;
    const std::string csv = bench::formatCsv(results);
    // The ratio is the immediate figure over the cached one, 170 / 100, so above 1 means the
    // cached path is faster.
    EXPECT_NE(csv.find("frame_immediate,6,ms,2,170,160,180,1.7,frame 6\n"), std::string::npos) << csv;
    // Four significant digits turn large counts into exponent form: 1600000 / 120 = 13333.3 is
    // written 1.333e+04.
    EXPECT_NE(csv.find("gl_calls_immediate,6,calls,1,1.6e+06,1.6e+06,1.6e+06,1.333e+04,gl_calls 6\n"),
              std::string::npos)
        << csv;
}

TEST(BenchReport, StretchesTableSetsEachPathBesideTheOthersAndTheLayerAgainstTheFloor) {
    Results results;
    // Zeros for both `_first` and `_frames` say that a sequence has no stretch of that kind; the
    // table shows them as dashes.
    results.addText(
        "sample,floor,0,2\n"
        "sample,still_first,8,33\nsample,still_frames,8,400\nsample,still_share,8,99.3\n"
        "sample,still_immediate,8,80\nsample,still_nolayer,8,60\nsample,still,8,5\nsample,still,8,3\n"
        "sample,moving_first,8,0\nsample,moving_frames,8,0\n"
        "sample,still_first,12,0\nsample,still_frames,12,0\nsample,still_share,12,0\n"
        "sample,moving_first,12,11\nsample,moving_frames,12,1991\nsample,moving_immediate,12,2.5\n"
        "sample,moving,12,2.4\n");
    const std::string table = bench::formatTable(results);
    // Sequence 8: a still frame of the layer at 4 ms, twice the floor; no moving stretch.
    EXPECT_NE(
        table.find("  8 |     33    400    99% |     80.00     60.00      4.00 |    2.0 |      -      - | "
                   "        -         -         - |      -\n"),
        std::string::npos)
        << table;
    // Sequence 12 never stands still; no path without the layer was measured.
    EXPECT_NE(
        table.find(" 12 |      -      -     0% |         -         -         - |      - |     11   1991 | "
                   "     2.50         -      2.40 |    1.2\n"),
        std::string::npos)
        << table;
    const std::string csv = bench::formatCsv(results);
    EXPECT_NE(csv.find("still,8,ms,2,4,3,5,2,floor 0\n"), std::string::npos) << csv;
}

// Each column picks its worst value by itself, so a row can mix samples: 30000 differing pixels
// come from the second one, the largest difference of 245 from the first. Worst means the highest
// count but the lowest PSNR, 48.25. The shares are taken of the picture's pixels: 30000 / 2073600
// = 1.447%.
TEST(BenchReport, SamePicturesTableGivesTheWorstFrameOfEachSequence) {
    Results results;
    results.addText("sample,compare_differing,9,20000\nsample,compare_differing,9,30000\n"
                    "sample,compare_clear,9,100\nsample,compare_clear,9,300\n"
                    "sample,compare_largest,9,245\nsample,compare_largest,9,200\n"
                    "sample,compare_psnr,9,49.5\nsample,compare_psnr,9,48.25\n"
                    "sample,compare_pixels,9,2073600\nsample,compare_pixels,9,2073600\n"
                    "sample,compare_differing,12,0\nsample,compare_clear,12,0\nsample,compare_largest,12,0\n"
                    "sample,compare_psnr,12,0\nsample,compare_pixels,12,2073600\n");
    const std::string table = bench::formatTable(results);
    EXPECT_NE(table.find("  9 |      2 |    30000    1.447% |     300   0.0145% |     245 |    48.2\n"),
              std::string::npos)
        << table;
    // 0 stands for identical pictures, whose PSNR has no finite value.
    EXPECT_NE(table.find(" 12 |      1 |        0    0.000% |       0   0.0000% |       0 | identical\n"),
              std::string::npos)
        << table;
}

// The share divides by `limit_submitted`, not by `limit_triangles`: 163884 / 1000000 = 16.4%,
// where the 1037912 triangles would give 15.8%. For sequence 12 both counts are 160, so sequence 6
// is the one that tells them apart.
TEST(BenchReport, LimitTableGivesTheShareOfTheSubmittedTrianglesThatReachAPixel) {
    Results results;
    results.addText(
        "info,run,today, commit abc\n"
        "sample,limit_frame,6,1255\nsample,limit_shapes,6,28092\nsample,limit_triangles,6,1037912\n"
        "sample,limit_submitted,6,1000000\nsample,limit_visible,6,163884\n"
        "sample,limit_covered,6,488462\n"
        "sample,limit_frame,12,1001\nsample,limit_shapes,12,3\nsample,limit_triangles,12,160\n"
        "sample,limit_submitted,12,160\nsample,limit_visible,12,62\nsample,limit_covered,12,169212\n");
    const std::string table = bench::formatLimitTable(results);
    EXPECT_NE(table.find("Run:      today, commit abc\n"), std::string::npos) << table;
    EXPECT_NE(
        table.find("  6 |   1255 |  28092 |   1037912 |   1000000 |        163884 |        16.4% |         "
                   "488462\n"),
        std::string::npos)
        << table;
    EXPECT_NE(
        table.find(" 12 |   1001 |      3 |       160 |       160 |            62 |        38.8% |         "
                   "169212\n"),
        std::string::npos)
        << table;
    // The limit is a table of its own: the frame tables' sections are not in it.
    EXPECT_EQ(table.find("Frame time per sequence"), std::string::npos) << table;
    const std::string csv = bench::formatCsv(results);
    // The CSV keeps the share as a plain fraction, 0.1639, and names the figure it was divided by.
    EXPECT_NE(
        csv.find("limit_visible,6,triangles,1,1.639e+05,1.639e+05,1.639e+05,0.1639,limit_submitted 6\n"),
        std::string::npos)
        << csv;
}

} // namespace
