// quarnel-render's command line: every wrong option named on one line before any work starts,
// exit status 1; the defaults; the ends of a range.
#include "tests/unit/render_support.h"

#include "frame/timeline.h"
#include "render/options.h"

using namespace render_support;

namespace {

// Each case runs the program through render() and reads back its whole output and exit status, so
// this covers the message the user sees as well as the parsing behind it. The cases share one
// folder, which is listed after the last of them to show that no refused command line left
// something behind.
TEST(RenderOptions, EveryWrongOptionIsNamedOnOneLineWithAPointerToHelpAndStatusOne) {
    struct Case {
        std::vector<std::string> arguments;
        // Compared as a prefix, so a case may stop before the reason is spelled out in full, as
        // the one for --quality "101" does. It has to start with the program's name, because the
        // match is tried at the first byte of the output only.
        std::string line; // the start of the first line of the output
    };
    // The cases near the end depend on sequence 8 as it is now, with 432 frames and two steps; a
    // change to its timing changes their numbers. The frames in brackets come from the time:
    // 0:14.5 is 14.5 x 30 + 1 = 436 as a start, and 0:18 at 25 frames a second is 18 x 25 = 450 as
    // an end. The last case adds up to 100001 presses, one over the limit, though each count alone
    // is allowed.
    const std::vector<Case> cases = {
        {{}, "quarnel-render: the sequence is missing"},
        {{"0"}, "quarnel-render: sequence 0 has no script: 1 to 12"},
        {{"13"}, "quarnel-render: sequence 13 has no script: 1 to 12"},
        {{"-3"}, "quarnel-render: \"-3\" is no sequence: 1 to 12"},
        {{"abc"}, "quarnel-render: \"abc\" is no sequence: 1 to 12"},
        {{"8", "9"}, "quarnel-render: one sequence only: \"9\" is one too many"},
        {{"8", "--from", "-5"}, "quarnel-render: --from \"-5\": a frame is a whole number from 1 on"},
        {{"8", "--from", "0"}, "quarnel-render: --from \"0\": a frame is a whole number from 1 on"},
        {{"8", "--to", "ten"}, "quarnel-render: --to \"ten\": a frame is a whole number from 1 on"},
        {{"8", "--from", "12x"}, "quarnel-render: --from \"12x\": a frame is a whole number from 1 on"},
        {{"8", "--to"}, "quarnel-render: --to needs a value"},
        {{"8", "--from", "20", "--to", "10"}, "quarnel-render: --from 20 is after --to 10"},
        {{"8", "--size", "640"}, "quarnel-render: --size \"640\": the size is WIDTHxHEIGHT"},
        {{"8", "--size", "0x480"}, "quarnel-render: --size \"0x480\": the size is WIDTHxHEIGHT"},
        {{"8", "--size", "640x-1"}, "quarnel-render: --size \"640x-1\": the size is WIDTHxHEIGHT"},
        {{"8", "--size", "99999x10"}, "quarnel-render: --size \"99999x10\": the size is WIDTHxHEIGHT"},
        {{"8", "--shard", "0/4"}, "quarnel-render: --shard \"0/4\": the shard is K/N"},
        {{"8", "--shard", "5/4"}, "quarnel-render: --shard \"5/4\": the shard is K/N"},
        {{"8", "--shard", "1/0"}, "quarnel-render: --shard \"1/0\": the shard is K/N"},
        {{"8", "--shard", "2"}, "quarnel-render: --shard \"2\": the shard is K/N"},
        {{"8", "--format", "gif"}, "quarnel-render: --format \"gif\": the format is png, jpg or bmp"},
        {{"8", "--quality", "0"},
         "quarnel-render: --quality \"0\": the quality is a whole number from 1 to 100"},
        {{"8", "--quality", "101"}, "quarnel-render: --quality \"101\": the quality is a whole number"},
        {{"8", "--jobs", "0"}, "quarnel-render: --jobs \"0\": the number of jobs is a whole number from 1"},
        {{"8", "--jobs", "two"}, "quarnel-render: --jobs \"two\": the number of jobs is a whole number"},
        {{"8", "--out", ""}, "quarnel-render: --out needs a folder name"},
        {{"8", "--fast"}, "quarnel-render: unknown option \"--fast\""},
        {{"8", "--lang", "de/x"}, "quarnel-render: --lang \"de/x\": a language is named as its catalogue is"},
        {{"8", "--lang", "DE"}, "quarnel-render: --lang \"DE\": a language is named as its catalogue is"},
        // Options that do not apply to the output, refused the same way.
        {{"8", "--quality", "50"},
         "quarnel-render: --quality is for JPEG pictures: --format png has no quality to set"},
        {{"8", "--format", "bmp", "--quality", "50"},
         "quarnel-render: --quality is for JPEG pictures: --format bmp has no quality to set"},
        {{"8", "--crf", "20"},
         "quarnel-render: --crf is for a video: give --out a name ending in .mp4 or .webm"},
        {{"8", "--out", "X.MP4", "--resume"},
         "quarnel-render: --resume is for pictures: --out \"X.MP4\" writes"},
        {{"8", "--out", "clip.WebM", "--quality", "50"},
         "quarnel-render: --quality is for pictures: --out \"clip.WebM\" writes a video"},
        // Outputs that are neither a folder nor a video of a supported kind; a file where pictures
        // want a folder, a folder where a video wants a file.
        {{"8", "--out", "x.avi"},
         "quarnel-render: --out \"x.avi\": .avi is not an output here; give a folder for pictures, or a "
         "video ending in .mp4 (H.264) or .webm (VP9)"},
        {{"8", "--out", "films/X.MKV"}, "quarnel-render: --out \"films/X.MKV\": .mkv is not an output here"},
        {{"8", "--out", "x.mov"}, "quarnel-render: --out \"x.mov\": .mov is not an output here"},
        {{"8", "--out", "afile"},
         "quarnel-render: --out \"afile\": it is a file, and pictures go into a folder"},
        {{"8", "--out", "adir.mp4"},
         "quarnel-render: --out \"adir.mp4\": it is a folder, and a video is one file"},
        // Ranges by step and by time, antialiasing and the preview.
        {{"8", "--from", "1:5"},
         "quarnel-render: --from \"1:5\": a frame is a whole number from 1 on, or a time M:SS or M:SS.s"},
        {{"8", "--to", "0:60"},
         "quarnel-render: --to \"0:60\": a frame is a whole number from 1 on, or a time"},
        {{"8", "--steps", "0"},
         "quarnel-render: --steps \"0\": the steps are K or K-L, whole numbers from 1 on"},
        {{"8", "--steps", "3-2"}, "quarnel-render: --steps \"3-2\": the steps are K or K-L"},
        {{"8", "--steps", "two"}, "quarnel-render: --steps \"two\": the steps are K or K-L"},
        {{"8", "--steps", "1", "--from", "3"}, "quarnel-render: --steps gives the range: not with --from"},
        {{"8", "--antialias", "0"},
         "quarnel-render: --antialias \"0\": the antialiasing is a whole number from 1 to 4"},
        {{"8", "--antialias", "5"},
         "quarnel-render: --antialias \"5\": the antialiasing is a whole number from 1 to 4"},
        {{"8", "--preview", "--size", "64x36"},
         "quarnel-render: --size is set by --preview: give one or the other"},
        {{"8", "--antialias", "2", "--preview"}, "quarnel-render: --antialias is set by --preview"},
        {{"8", "--preview", "--crf", "20", "--out", "p.mp4"}, "quarnel-render: --crf is set by --preview"},
        // Checked after the sequence's own end is known.
        {{"8", "--from", "433"}, "quarnel-render: --from 433 is past the end of sequence 8 (frame 432)"},
        {{"8", "--from", "0:14.5"},
         "quarnel-render: --from 0:14.5 (frame 436) is past the end of sequence 8 (frame 432)"},
        {{"8", "--to", "0:18", "--fps", "25", "--out", "v.mp4"},
         "quarnel-render: --to 0:18 (frame 450) is past the end of sequence 8 (frame 432)"},
        {{"8", "--steps", "3"}, "quarnel-render: --steps 3: sequence 8 has steps 1 to 2"},
        {{"8", "--steps", "2-4"}, "quarnel-render: --steps 2-4: sequence 8 has steps 1 to 2"},
        {{"8", "--keys", "left,Left"},
         "quarnel-render: --keys \"left,Left\": no camera key is named \"Left\""},
        {{"8", "--keys", "plus,,u"}, "quarnel-render: --keys \"plus,,u\": the keys are camera key names"},
        {{"8", "--keys", ""}, "quarnel-render: --keys \"\": the keys are camera key names"},
        {{"8", "--keys", "u,up:0"},
         "quarnel-render: --keys \"u,up:0\": \"up:0\": a key's count is a whole number from 1 to 100000"},
        {{"8", "--keys", "up:1x"}, "quarnel-render: --keys \"up:1x\": \"up:1x\": a key's count is"},
        {{"8", "--keys", "up:-2"}, "quarnel-render: --keys \"up:-2\": \"up:-2\": a key's count is"},
        {{"8", "--keys", "up:99999999999999999999"}, "quarnel-render: --keys \"up:99999999999999999999\": "},
        {{"8", "--keys", "plus:60000,minus:40001"},
         "quarnel-render: --keys \"plus:60000,minus:40001\": at most 100000 presses in all"},
    };
    // The file and the folder must be there before the first run: "afile" and "adir.mp4" are
    // refused for what they are on disk, while their names alone would pass as a folder for
    // pictures and as a video.
    RenderFolder folder;
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // any program runs.
    std::ofstream(folder / "afile") << "in the way";
    std::filesystem::create_directory(folder / "adir.mp4");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // No case expects -1, so a status that render() did not set cannot pass for the expected
        // 1.
        int status = -1;
        std::string out = render(c.arguments, folder.path, status);
        EXPECT_EQ(status, 1);
        // rfind with position 0 looks at the start only: it gives 0 when the output begins with
        // the line and npos otherwise, without searching the rest.
        EXPECT_EQ(out.rfind(c.line, 0), 0u) << out;
        // With the count of line ends below, this rules out a second message, for example the same
        // fault reported again from another place.
        EXPECT_EQ(count(out, "quarnel-render: "), 1u) << out;
        // One line; a wrong option's ends with where the usage is, which only --help prints.
        EXPECT_EQ(count(out, "\n"), 1u) << out;
        // Messages that depend on the sequence's length or steps are told apart by their wording.
        // They answer a well-formed command line, so they carry no pointer to the usage: "--steps
        // 3" belongs here, "--steps 0" does not. A new message of this kind needs its wording
        // added here, or the next check fails for it.
        const bool aboutTheRange = out.find("sequence 8 has steps") != std::string::npos ||
                                   out.find("past the end") != std::string::npos;
        // Comparing the two truth values checks both directions: the pointer must end the line of
        // a wrong option and must be absent from a message about the range.
        EXPECT_EQ(out.find(" (quarnel-render --help for the usage)\n") != std::string::npos, !aboutTheRange)
            << out;
        // Nothing was started: no folder, no picture.
        EXPECT_FALSE(std::filesystem::exists(folder / "render_8"));
    }
    // The check inside the loop knows only the default folder render_8. Cases with --out could
    // leave other names, such as v.mp4 or films, so the whole folder is compared here.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        left.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    // Capitals sort before small letters, which puts Data first.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Data", "adir.mp4", "afile"}));
}

// The program's output must equal renderUsage() as called in the test itself, so one extra line
// around the usage would fail. The search for --shard K/N keeps two empty texts from counting as a
// match.
TEST(RenderOptions, HelpPrintsTheUsageAndEndsWithStatusZero) {
    int status = -1;
    std::string out = render({"--help"}, "", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, renderUsage());
    EXPECT_NE(out.find("--shard K/N"), std::string::npos);
}

// Here the parser is called directly, without starting the program. One options object goes
// through all four calls, so the later expectations also depend on each call replacing what the
// one before it left.
TEST(RenderOptions, DefaultsAndGivenValues) {
    RenderOptions options;
    std::string error;
    const char* plain[] = {"quarnel-render", "8"};
    // The count includes the program's name, as argc does. The 6 is the number of jobs to use when
    // --jobs is absent, which is why jobs is 6 below and 2 once the option is given.
    ASSERT_EQ(parseRenderOptions(2, plain, 6, options, error), ParseResult::run) << error;
    EXPECT_EQ(options.sequence, 8);
    EXPECT_EQ(options.from, 1);
    // The parser does not know how long a sequence is, so -1 means that no end was given;
    // settleRange puts the last frame in its place.
    EXPECT_EQ(options.to, -1); // the sequence's own end, found by running it
    EXPECT_EQ(options.width, 1920);
    EXPECT_EQ(options.height, 1080);
    EXPECT_EQ(options.folder, "./render_8");
    EXPECT_EQ(options.format, PictureFormat::png);
    EXPECT_EQ(options.quality, 90);
    EXPECT_EQ(options.jobs, 6);
    EXPECT_EQ(options.shardIndex, 1);
    EXPECT_EQ(options.shardCount, 1);
    EXPECT_FALSE(options.resume);
    EXPECT_FALSE(options.quiet);

    // The sequence stands after an option here, so it need not come first. The quality is accepted
    // only because the format is jpg; with png the same option is refused.
    const char* given[] = {"quarnel-render", "--quiet",  "3",       "--from",    "5",
                           "--to",           "9",        "--size",  "101x57",    "--out",
                           "pics",           "--format", "jpg",     "--quality", "75",
                           "--jobs",         "2",        "--shard", "3/4",       "--resume"};
    ASSERT_EQ(parseRenderOptions(20, given, 6, options, error), ParseResult::run) << error;
    EXPECT_EQ(options.sequence, 3);
    EXPECT_EQ(options.from, 5);
    EXPECT_EQ(options.to, 9);
    EXPECT_EQ(options.width, 101);
    EXPECT_EQ(options.height, 57);
    EXPECT_EQ(options.folder, "pics");
    EXPECT_EQ(options.format, PictureFormat::jpeg);
    EXPECT_EQ(options.quality, 75);
    EXPECT_EQ(options.jobs, 2);
    EXPECT_EQ(options.shardIndex, 3);
    EXPECT_EQ(options.shardCount, 4);
    EXPECT_TRUE(options.resume);
    EXPECT_TRUE(options.quiet);
    // Without --keys there are no presses at all, not a default set.
    EXPECT_TRUE(options.keys.empty());

    // The presses in order, a count repeating its key.
    const char* keys[] = {"quarnel-render", "8", "--keys", "left,page-down:3,plus,left:2,u"};
    ASSERT_EQ(parseRenderOptions(4, keys, 6, options, error), ParseResult::run) << error;
    // One left, three page-down, one plus, two left and one u make eight presses. The two groups
    // of left stay apart, because the order of the presses is kept.
    EXPECT_EQ(options.keys, (std::vector<CameraKey>{CameraKey::left, CameraKey::pageDown, CameraKey::pageDown,
                                                    CameraKey::pageDown, CameraKey::plus, CameraKey::left,
                                                    CameraKey::left, CameraKey::u}));
    const char* all[] = {"quarnel-render", "8", "--keys",
                         "plus,minus,u,d,l,r,left,right,up,down,page-up,page-down"};
    ASSERT_EQ(parseRenderOptions(4, all, 6, options, error), ParseResult::run) << error;
    // The object still held the eight presses of the call before, so 12 also shows that the list
    // is replaced: adding to it would give 20.
    EXPECT_EQ(options.keys.size(), 12u);
}

// Times count at the video's frame rate: time x fps + 1, the fraction of a frame dropped.
TEST(RenderOptions, TimesAreTheFramesShownAtThem) {
    // A frame of -1 means the text is no time, which cannot be mistaken for a result since frames
    // start at 1. At 25 frames a second 0.04 s is exactly one frame and gives 2, while 0.039 s is
    // 0.975 of a frame and still gives 1. 474.7 x 30 is 14241, and rounding in binary must not
    // lose that frame. The refused forms show the rules: two digits of seconds below 60, digits
    // before the colon, one to three after a point.
    const struct {
        const char* time;
        int fps;
        long frame;
    } cases[] = {
        {"0:00", 30, 1},    {"0:10", 30, 301},     {"1:00", 25, 1501},  {"0:12.5", 30, 376},
        {"0:00.1", 30, 4},  {"0:00.04", 25, 2},    {"0:00.039", 25, 1}, {"7:54.7", 30, 14242},
        {"12:00", 1, 721},  {"1:5", 30, -1},       {"1:60", 30, -1},    {":00", 30, -1},
        {"1:00.", 30, -1},  {"1:00.1234", 30, -1}, {"-1:00", 30, -1},   {"1:00:00", 30, -1},
        {"1.5:00", 30, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frameAtTime(c.time, c.fps), c.frame) << c.time << " at " << c.fps;
    }
    // The rate may come after the time on the command line.
    RenderOptions options;
    std::string error;
    // --fps comes last, so a time can become a frame only after the whole line is read. Converted
    // on sight at the default 30, 0:10 would give 301 instead of 10 x 25 + 1 = 251.
    const char* late[] = {"quarnel-render", "8",     "--from", "0:10",  "--to",
                          "0:11",           "--out", "v.mp4",  "--fps", "25"};
    ASSERT_EQ(parseRenderOptions(10, late, 1, options, error), ParseResult::run) << error;
    EXPECT_EQ(options.from, 251);
    // 0:11 shows frame 11 x 25 + 1 = 276, and the range stops one before it. A range that starts
    // at 0:11 therefore follows on without repeating a frame.
    EXPECT_EQ(options.to, 275); // a range of times ends before the frame shown at its end
    // Half a minute from 1:00 is 900 frames; frame numbers are both included.
    const char* minute[] = {"quarnel-render", "1", "--from", "1:00", "--to", "1:30", "--out", "v.mp4"};
    ASSERT_EQ(parseRenderOptions(8, minute, 1, options, error), ParseResult::run) << error;
    // 1:00 is frame 1801 and 1:30 is frame 2701, so the range is 1801 to 2700.
    EXPECT_EQ(options.to - options.from + 1, 900);
    const char* frames[] = {"quarnel-render", "8", "--from", "411", "--to", "432"};
    ASSERT_EQ(parseRenderOptions(6, frames, 1, options, error), ParseResult::run) << error;
    // An end given as a frame number is itself part of the range, unlike an end given as a time:
    // 432 - 411 + 1 = 22.
    EXPECT_EQ(options.to - options.from + 1, 22);
}

// --steps against a timeline, the end of a sequence against the range. No sequence repeats a step
// (their numbers run 1, 2, 3, ... once each); one that did would give everything from the step's
// first beginning to its last end.
TEST(RenderOptions, StepsAndTheEndSettleTheRange) {
    // Each entry is a step with its first and last frame. Step 2 is there twice, at 11 to 20 and
    // 31 to 40, so asking for it alone gives 11 to 40 with step 3 in between, and 1-3 reaches 40
    // and not 30.
    const std::vector<TimelineStep> timeline = {{1, 1, 10}, {2, 11, 20}, {3, 21, 30}, {2, 31, 40}};
    const struct {
        std::vector<const char*> arguments;
        long end;
        long from, to; // or -1 and the error's start
        std::string error;
    } cases[] = {
        {{"--steps", "1"}, 40, 1, 10, ""},
        {{"--steps", "3"}, 40, 21, 30, ""},
        {{"--steps", "1-3"}, 40, 1, 40, ""},
        {{"--steps", "2"}, 40, 11, 40, ""},
        {{"--steps", "3-4"}, 40, -1, -1, "--steps 3-4: sequence 8 has steps 1 to 3"},
        {{"--steps", "7"}, 40, -1, -1, "--steps 7: sequence 8 has steps 1 to 3"},
        {{"--from", "5", "--to", "45"}, 40, 5, 40, ""},
        {{"--from", "0:01"}, 40, 31, 40, ""},
        {{"--from", "41"}, 40, -1, -1, "--from 41 is past the end of sequence 8 (frame 40)"},
        {{"--to", "0:02"}, 40, -1, -1, "--to 0:02 (frame 60) is past the end of sequence 8 (frame 40)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<const char*> argv = {"quarnel-render", "8"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        RenderOptions options;
        std::string error;
        // Parsing must succeed even for the cases that are refused later: the parser judges only
        // how the options are written, and settleRange then holds them against the timeline and
        // the end. Options are made anew for each case because settleRange writes its result into
        // them.
        ASSERT_EQ(parseRenderOptions(int(argv.size()), argv.data(), 1, options, error), ParseResult::run)
            << error;
        const bool settled = settleRange(options, timeline, c.end, error);
        // An empty error in the table is what marks a case as one that must succeed; the -1 values
        // of the others are not looked at.
        EXPECT_EQ(settled, c.error.empty()) << error;
        if (settled) {
            EXPECT_EQ(options.from, c.from);
            EXPECT_EQ(options.to, c.to);
        } else {
            // The text is compared whole and has no program name in front, unlike the lines the
            // program prints.
            EXPECT_EQ(error, c.error);
        }
    }
}

} // namespace
