// quarnel-render's command line: every wrong option named on one line before any work starts,
// exit status 1; the defaults; the ends of a range.
#include "tests/unit/render_support.h"

#include "render/options.h"

using namespace render_support;

namespace {

TEST(RenderOptions, EveryWrongOptionIsNamedOnALineWithTheUsageAndStatusOne) {
    struct Case {
        std::vector<std::string> arguments;
        std::string line; // the start of the first line of the output
    };
    const std::vector<Case> cases = {
        {{}, "quarnel-render: the sequence is missing"},
        {{"0"}, "quarnel-render: the sequence must be a whole number from 1 on, not \"0\""},
        {{"-3"}, "quarnel-render: the sequence must be a whole number from 1 on, not \"-3\""},
        {{"abc"}, "quarnel-render: the sequence must be a whole number from 1 on, not \"abc\""},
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
        // Checked after the sequence's own end is known.
        {{"8", "--from", "433"}, "quarnel-render: --from 433 is past the end of sequence 8 (frame 432)"},
    };
    RenderFolder folder;
    std::ofstream(folder / "afile") << "in the way";
    std::filesystem::create_directory(folder / "adir.mp4");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        int status = -1;
        std::string out = render(c.arguments, folder.path, status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out.rfind(c.line, 0), 0u) << out;
        EXPECT_EQ(count(out, "quarnel-render: "), 1u) << out;
        // Nothing was started: no folder, no picture.
        EXPECT_FALSE(std::filesystem::exists(folder / "render_8"));
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Data", "adir.mp4", "afile"}));
}

TEST(RenderOptions, HelpPrintsTheUsageAndEndsWithStatusZero) {
    int status = -1;
    std::string out = render({"--help"}, "", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, renderUsage());
    EXPECT_NE(out.find("--shard K/N"), std::string::npos);
}

TEST(RenderOptions, DefaultsAndGivenValues) {
    RenderOptions options;
    std::string error;
    const char* plain[] = {"quarnel-render", "8"};
    ASSERT_EQ(parseRenderOptions(2, plain, 6, options, error), ParseResult::run) << error;
    EXPECT_EQ(options.sequence, 8);
    EXPECT_EQ(options.from, 1);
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
}

TEST(RenderOptions, TheCommonSceneRendersOneFrameUnlessARangeIsGiven) {
    RenderOptions options;
    std::string error;
    const char* none[] = {"quarnel-render", "13"};
    ASSERT_EQ(parseRenderOptions(2, none, 1, options, error), ParseResult::run);
    EXPECT_EQ(options.from, 1);
    EXPECT_EQ(options.to, 1);
    const char* from[] = {"quarnel-render", "20", "--from", "7"};
    ASSERT_EQ(parseRenderOptions(4, from, 1, options, error), ParseResult::run);
    EXPECT_EQ(options.from, 7);
    EXPECT_EQ(options.to, 7);
}

} // namespace
