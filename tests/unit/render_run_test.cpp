// quarnel-render runs offscreen, without a display: the same files whatever the number of jobs,
// shards that add up to the range, --resume, the ends of a range, and the three picture formats.
#include "tests/unit/render_support.h"

#include "capture/picture_file.h"

using namespace render_support;

namespace {

TEST(Render, OneJobAndFourJobsWriteTheSameFiles) {
    // Sequence 8's charges move from the first frame; sequence 12 switches lights on and off in
    // every frame: the workers that start later in the range fast-forward through both.
    for (const char* sequence : {"8", "12"}) {
        SCOPED_TRACE(std::string("sequence ") + sequence);
        RenderFolder folder;
        int status = -1;
        std::string out = render({sequence, "--to", "16", "--size", "160x90", "--jobs", "1", "--out", "one"},
                                 folder.path, status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_NE(out.find("quarnel-render: rendered 16 frames into one in "), std::string::npos) << out;
        out = render({sequence, "--to", "16", "--size", "160x90", "--jobs", "4", "--out", "four", "--quiet"},
                     folder.path, status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_EQ(out, "");
        auto one = folderContents(folder / "one");
        EXPECT_EQ(namesIn(folder / "one"), frameNames(1, 16));
        EXPECT_TRUE(one == folderContents(folder / "four"));
        // Not a blank picture: the scene is in it.
        int width = 0, height = 0;
        std::vector<unsigned char> pixels = pngPixels(folder / "one/frame_00016.png", width, height);
        EXPECT_EQ(width, 160);
        EXPECT_EQ(height, 90);
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0), long(pixels.size()));
    }
}

// Mesa's immediate mode keeps the history of the vertices sent since the context was made, and a
// few pixels of a heavy frame depend on it (a depth tie settled the other way): a fast-forwarded
// frame of the three-coil rotor can differ from the same frame drawn after all the ones before it.
// Strict on how few: more would be state the fast-forward fails to carry.
TEST(Render, FastForwardedFramesOfTheThreeCoilRotorDifferInAFewPixelsAtMost) {
    RenderFolder folder;
    int status = -1;
    std::string out =
        render({"9", "--to", "20", "--size", "160x90", "--jobs", "1", "--out", "drawn", "--quiet"},
               folder.path, status);
    ASSERT_EQ(status, 0) << out;
    out = render(
        {"9", "--from", "12", "--to", "20", "--size", "160x90", "--jobs", "3", "--out", "skipped", "--quiet"},
        folder.path, status);
    ASSERT_EQ(status, 0) << out;
    for (const std::string& name : frameNames(12, 20)) {
        SCOPED_TRACE(name);
        int width = 0, height = 0;
        std::vector<unsigned char> drawn = pngPixels(folder / "drawn/" + name, width, height);
        std::vector<unsigned char> skipped = pngPixels(folder / "skipped/" + name, width, height);
        ASSERT_EQ(drawn.size(), skipped.size());
        ASSERT_EQ(drawn.size(), size_t(160 * 90 * 3));
        size_t differing = 0;
        for (size_t i = 0; i < drawn.size(); i += 3) {
            differing += std::equal(&drawn[i], &drawn[i] + 3, &skipped[i]) ? 0 : 1;
        }
        EXPECT_LE(differing, 16u);
    }
}

TEST(Render, ShardsTogetherGiveExactlyTheRange) {
    RenderFolder folder;
    long rendered = 0;
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        int status = -1;
        std::string out =
            render({"8", "--from", "5", "--to", "14", "--size", "64x36", "--shard", shard, "--jobs", "2"},
                   folder.path, status);
        ASSERT_EQ(status, 0) << out;
        size_t at = out.find("rendered ");
        ASSERT_NE(at, std::string::npos) << out;
        rendered += std::stol(out.substr(at + 9));
    }
    // No frame twice, none left out, none outside.
    EXPECT_EQ(rendered, 10);
    EXPECT_EQ(namesIn(folder / "render_8"), frameNames(5, 14));
}

TEST(Render, ResumeRendersOnlyTheMissingFramesAndKeepsWhatIsThere) {
    RenderFolder folder;
    int status = -1;
    std::string out =
        render({"8", "--to", "8", "--size", "64x36", "--jobs", "2", "--out", "p"}, folder.path, status);
    ASSERT_EQ(status, 0) << out;
    auto complete = folderContents(folder / "p");
    ASSERT_EQ(complete.size(), 8u);

    std::filesystem::remove(folder / "p/frame_00003.png");
    std::filesystem::remove(folder / "p/frame_00006.png");
    // A present file is taken as done, whatever it holds; a temporary left by a killed run is not.
    std::ofstream(folder / "p/frame_00007.png") << "kept";
    std::ofstream(folder / "p/.frame_00003.png.tmp") << "torn";

    out = render({"8", "--to", "8", "--size", "64x36", "--jobs", "2", "--out", "p", "--resume"}, folder.path,
                 status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("rendered 2 frames"), std::string::npos) << out;
    auto resumed = folderContents(folder / "p");
    EXPECT_EQ(resumed["frame_00007.png"], "kept");
    resumed["frame_00007.png"] = complete["frame_00007.png"];
    EXPECT_TRUE(resumed == complete);

    // Nothing missing: nothing to do.
    out = render({"8", "--to", "8", "--size", "64x36", "--out", "p", "--resume"}, folder.path, status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("rendered 0 frames"), std::string::npos) << out;
}

TEST(Render, TheRangeStopsAtTheSequencesEnd) {
    RenderFolder folder;
    int status = -1;
    std::string out = render({"8", "--from", "430", "--to", "500", "--size", "32x18"}, folder.path, status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(namesIn(folder / "render_8"), frameNames(430, 432));
}

// A range by step is the frames the timeline gives the step; a range by time the frames shown
// at those times (sequence 8: step 1 is frames 1 to 31).
TEST(Render, StepsAndTimesRenderExactlyTheirFrames) {
    RenderFolder folder;
    int status = -1;
    std::string out = render({"8", "--steps", "1", "--size", "32x18", "--out", "steps"}, folder.path, status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(namesIn(folder / "steps"), frameNames(1, 31));
    out = render({"8", "--from", "0:01", "--to", "0:01.1", "--size", "32x18", "--out", "times"}, folder.path,
                 status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(namesIn(folder / "times"), frameNames(31, 33)); // up to 0:01.1, not including it
}

TEST(Render, BmpIsTheCapturesFileAndJpegHasItsQuality) {
    // 101 pixels wide: rows padded as the capture pads them.
    RenderFolder folder;
    int status = -1;
    std::string out;
    for (const char* format : {"png", "bmp", "jpg"}) {
        out = render({"8", "--from", "40", "--to", "40", "--size", "101x57", "--format", format}, folder.path,
                     status);
        ASSERT_EQ(status, 0) << out;
    }
    out = render({"8", "--from", "40", "--to", "40", "--size", "101x57", "--format", "jpg", "--quality", "60",
                  "--out", "q60"},
                 folder.path, status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(namesIn(folder / "render_8"),
              (std::vector<std::string>{"frame_00040.bmp", "frame_00040.jpg", "frame_00040.png"}));

    int width = 0, height = 0;
    std::vector<unsigned char> rgb = pngPixels(folder / "render_8/frame_00040.png", width, height);
    ASSERT_EQ(rgb.size(), size_t(101 * 57 * 3));
    // What the capture writes for the same pixels: bottom row first, blue-green-red.
    std::vector<unsigned char> bgr;
    for (int y = height - 1; y >= 0; y--) {
        bgr.insert(bgr.end(), rgb.begin() + y * width * 3, rgb.begin() + (y + 1) * width * 3);
    }
    swapRedAndBlue(bgr);
    const std::string captured = folder / "captured.bmp";
    ASSERT_EQ(writeBmpFile(captured, width, height, bgr), BmpWrite::Written);
    EXPECT_TRUE(readFile(folder / "render_8/frame_00040.bmp") == readFile(captured));

    int identified = -1;
    EXPECT_EQ(runProgram({"identify", "-format", "%w %h %Q", folder / "render_8/frame_00040.jpg"}, "", "",
                         identified),
              "101 57 90");
    EXPECT_EQ(
        runProgram({"identify", "-format", "%w %h %Q", folder / "q60/frame_00040.jpg"}, "", "", identified),
        "101 57 60");
}

} // namespace
