// quarnel-render writing videos, run as a user runs it: the GNU parallel recipe of the README
// (shards on local job slots, then --join) giving every frame of sequence 8 once, compared with
// the pictures of the same frames; and the refusals and failures of the command line.
#include "frame/captions.h"
#include "text/catalogue.h"
#include "tests/support/child_program.h"

#include <gtest/gtest.h>

#include <algorithm>  // Required for: sort
#include <cmath>      // Required for: log10
#include <cstdlib>    // Required for: getenv
#include <filesystem> // Required for: listing the output folder
#include <fstream>    // Required for: reading the .vtt files
#include <string>     // Required for: paths and output
#include <vector>     // Required for: arguments

namespace {

const std::string render = QUARNEL_RENDER;

// The small size keeps the recipe's pictures cheap; drawing costs the same at any size here.
constexpr int width = 320;
constexpr int height = 180;

// Decodes the frames of a video or picture to RGB bytes, one frame after another, through the
// ffmpeg filter `filter` ("" for none): a select expression of the video frames wanted, or the
// colours at half size as a video keeps them.
std::string decodeRgb(const std::string& path, const std::string& filter) {
    std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-i", path};
    if (!filter.empty()) {
        argv.insert(argv.end(), {"-vf", filter, "-fps_mode", "passthrough"});
    }
    argv.insert(argv.end(), {"-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    int status = -1;
    std::string out = runProgram(argv, "", "", status, 60);
    EXPECT_EQ(status, 0);
    return out;
}

// Peak signal-to-noise ratio of two pictures of equal size, in dB (99 when equal).
double psnr(const std::string& a, const std::string& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); i++) {
        const double d = double(static_cast<unsigned char>(a[i])) - double(static_cast<unsigned char>(b[i]));
        sum += d * d;
    }
    const double mse = sum / double(a.size());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

class VideoRender : public testing::Test {
  protected:
    void SetUp() override { folder = makeTempDir("video-render"); }
    void TearDown() override { removeTree(folder); }

    // Runs a shell line from the source folder (where Data/ is); returns its output.
    std::string shell(const std::string& line, int& status, double seconds = 600) {
        return runProgram({"sh", "-c", line}, "", QUARNEL_SOURCE_DIR, status, seconds);
    }

    // The names in the folder: a failed or finished write leaves no temporary behind.
    std::vector<std::string> files() const { return folderNames(folder); }

    std::string folder;
};

TEST_F(VideoRender, TheParallelRecipeGivesEveryFrameOfTheSequenceOnce) {
    // The README's recipe with local job slots instead of -S hosts; each shard runs two workers,
    // so that a shard is itself two segments joined.
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    int status = -1;
    std::string out =
        shell("parallel -j 3 " + render + " 8 --size " + size + " --jobs 2 --quiet --shard {}/3 --out " +
                  folder + "/part_{}.mp4 ::: 1 2 3 && " + render + " --join " + folder + "/quarnel-8.mp4 " +
                  folder + "/part_*.mp4",
              status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "quarnel-render: joined 3 parts into " + folder + "/quarnel-8.mp4\n");
    // Each video with its captions beside it; the whole video one file a shipped language too,
    // the parts their recorded language's alone, which is all the recipe over hosts brings back.
    std::vector<std::string> expected;
    for (const std::string video : {"part_1", "part_2", "part_3", "quarnel-8"}) {
        expected.insert(expected.end(), {video + ".mp4", video + ".vtt"});
    }
    for (const std::string& language : wordsLanguages()) {
        expected.push_back("quarnel-8." + language + ".vtt");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);
    const std::string video = folder + "/quarnel-8.mp4";

    // The joined captions are the whole run's, as the simulator gives them: every cue once, none
    // cut where the shards or their segments met.
    const std::string wholeRun = runProgram({QUARNEL_SIM, "8", "--captions"}, "", QUARNEL_SOURCE_DIR, status);
    ASSERT_EQ(status, 0);
    std::ifstream joinedCaptions(folder + "/quarnel-8.vtt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(joinedCaptions), std::istreambuf_iterator<char>()),
              wholeRun);

    // Every frame once: 432 frames at 30 a second, the two steps as chapters at frames 1 and 32,
    // titled with their words.
    Words words;
    std::string error;
    ASSERT_TRUE(loadWords(std::string(QUARNEL_SOURCE_DIR) + "/Data/words/en.txt", words, error)) << error;
    out = runProgram(
        {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=nb_read_frames,r_frame_rate,width,height:chapter=start_time,end_time:chapter_tags=title",
         "-of", "csv=p=0", video},
        "", "", status, 60);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lines(out),
              (std::vector<std::string>{"320,180,30/1,432", "0.000000,1.033333," + chapterTitle(words, 8, 1),
                                        "1.033333,14.400000," + chapterTitle(words, 8, 2)}))
        << out;
    // The joined video's name is the words file's title of the sequence.
    out =
        runProgram({"ffprobe", "-v", "error", "-show_entries", "format_tags=title", "-of", "csv=p=0", video},
                   "", "", status, 60);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lines(out), std::vector<std::string>{"Quarnel sequence 8: " + words.sequences[8].title}) << out;

    // Frames at the shards' and segments' ends and beyond, against pictures of the same frames.
    // H.264 is lossy and a video keeps the colours at half size, which alone costs the thin
    // coloured wires about 32 dB at this size: each decoded frame is measured against its picture
    // at half-size colours (what a perfect encoder would give), and against the picture itself.
    const long compared[] = {1, 32, 72, 73, 144, 145, 288, 289, 432};
    const size_t count = sizeof compared / sizeof compared[0];
    std::string select;
    for (long frame : compared) {
        select += (select.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(frame - 1) + ")";
        out = shell(render + " 8 --from " + std::to_string(frame) + " --to " + std::to_string(frame) +
                        " --size " + size + " --jobs 1 --quiet --out " + folder + "/pictures",
                    status);
        ASSERT_EQ(status, 0) << out;
    }
    const std::string decoded = decodeRgb(video, "select=" + select);
    const size_t frameBytes = size_t(width) * height * 3;
    ASSERT_EQ(decoded.size(), frameBytes * count);
    for (size_t n = 0; n < count; n++) {
        char name[32];
        snprintf(name, sizeof name, "/pictures/frame_%05ld.png", compared[n]);
        const std::string picture = decodeRgb(folder + name, "");
        const std::string halfColours = decodeRgb(folder + name, "format=yuv420p");
        ASSERT_EQ(picture.size(), frameBytes);
        ASSERT_EQ(halfColours.size(), frameBytes);
        const std::string inVideo = decoded.substr(n * frameBytes, frameBytes);
        const double same = psnr(inVideo, halfColours);
        std::printf("frame %ld: PSNR %.1f dB against its picture at half-size colours, %.1f dB against the "
                    "picture (the half-size colours alone: %.1f dB)\n",
                    compared[n], same, psnr(inVideo, picture), psnr(halfColours, picture));
        // Measured: 37 to 48 dB for the frame's own picture (the least at the end of a group of
        // pictures), 29 for the neighbouring frame's.
        EXPECT_GT(same, 34.0) << "frame " << compared[n];
        // The video's next frame is told apart from this frame's picture: the order shows.
        if (n + 1 < count && compared[n + 1] == compared[n] + 1) {
            const double next = psnr(decoded.substr((n + 1) * frameBytes, frameBytes), halfColours);
            std::printf("  the video's frame %ld against it: %.1f dB\n", compared[n + 1], next);
            EXPECT_LT(next, same - 3) << "frame " << compared[n];
        }
    }
}

// A preview: 640x360 whatever the default size, every frame of the range, a fast encoding that
// the file records (so that it joins only with other previews).
TEST_F(VideoRender, APreviewIsSmallFastAndSaysSo) {
    int status = -1;
    const std::string video = folder + "/preview.mp4";
    std::string out = shell(render + " 8 --steps 1 --preview --quiet --out " + video, status);
    ASSERT_EQ(status, 0) << out;
    out = runProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                      "stream=width,height,nb_read_frames:format_tags=quarnel_encoding", "-of", "csv=p=0",
                      video},
                     "", "", status, 60);
    EXPECT_EQ(lines(out), (std::vector<std::string>{"640,360,31",
                                                    "h264 yuv420p bt709 crf 30 preset veryfast closed-gop"}))
        << out;
}

TEST_F(VideoRender, WrongVideoOptionsAndAMissingEncoderAreOneLineAndNoFile) {
    struct Case {
        std::string arguments;
        int status;
        std::string line;
    };
    const std::string out = folder + "/v.mp4";
    // A wrong option's line says where the usage is; a refused join is no wrong option.
    const std::string help = " (quarnel-render --help for the usage)";
    const std::vector<Case> cases = {
        {"8 --size 321x180 --out " + out, 1,
         "--size \"321x180\": a video needs an even width and height (its colours are kept at half size)" +
             help},
        {"8 --resume --out " + out, 1,
         "--resume is for pictures: --out \"" + out + "\" writes a video" + help},
        {"8 --format jpg --out " + out, 1,
         "--format is for pictures: --out \"" + out + "\" writes a video" + help},
        {"8 --crf 60 --out " + out, 1, "--crf \"60\": the rate factor is a whole number from 0 to 51" + help},
        {"8 --fps 0 --out " + out, 1, "--fps \"0\": the frame rate is a whole number from 1 to 240" + help},
        {"8 --fps 25 --out " + folder + "/pictures", 1,
         "--fps is for a video: give --out a name ending in .mp4 or .webm" + help},
        {"--join " + out, 1, "--join needs the output file and at least one part" + help},
        {"--join " + out + " " + folder + "/none.mp4", 1,
         "cannot join: cannot read " + folder + "/none.mp4: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        int status = -1;
        const std::string said = shell(render + " " + c.arguments + " 2>&1 >/dev/null | head -1", status);
        EXPECT_EQ(said, "quarnel-render: " + c.line + "\n");
    }
    // Exit statuses, without the pipe through head.
    for (const Case& c : cases) {
        int status = -1;
        shell(render + " " + c.arguments + " 2>/dev/null", status);
        EXPECT_EQ(status, c.status) << c.arguments;
    }

    // No ffmpeg on the search path: one line, exit status 2, before any frame is drawn.
    int status = -1;
    const std::string said = shell("PATH=/nonexistent " + render + " 8 --out " + out + " 2>&1", status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(said,
              "quarnel-render: ffmpeg is not installed (not found on the search path): install the Debian "
              "package ffmpeg\n");
    EXPECT_TRUE(files().empty());

    // An ffmpeg that fails, as one built without H.264 does: one line naming the video, exit
    // status 2, neither the video nor a segment left (with two workers, the second run).
    const std::string tools = folder + "/bin";
    std::filesystem::create_directory(tools);
    shell("printf '#!/bin/sh\\necho \"Unknown encoder libx264\" >&2\\nexit 1\\n' >" + tools +
              "/ffmpeg && chmod +x " + tools + "/ffmpeg",
          status);
    std::filesystem::create_directory(folder + "/videos");
    const std::string failed =
        shell("PATH=" + tools + ":$PATH " + render + " 8 --size 64x36 --jobs 1 --out " + folder +
                  "/videos/v.mp4 2>&1 | grep -v %",
              status);
    EXPECT_EQ(
        failed,
        "quarnel-render: writing " + folder +
            "/videos/v.mp4 (frames 1 to 432) failed (ffmpeg, exit status 1): Unknown encoder libx264\n");
    shell("PATH=" + tools + ":$PATH " + render + " 8 --size 64x36 --jobs 2 --quiet --out " + folder +
              "/videos/v.mp4 2>/dev/null",
          status);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(folderNames(folder + "/videos").empty());
}

} // namespace
