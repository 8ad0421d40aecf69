// Supersampling: the parts a large picture is drawn in, the box filter down, and quarnel-render's
// --antialias against pictures drawn large and filtered here, in parts and whole, cut and resumed.
#include "render/antialias.h"
#include "render/caption_burner.h"
#include "render/options.h"
#include "sequences/runner.h"
#include "tests/unit/render_support.h"

#include <algorithm>  // Required for: copy_n, count
#include <filesystem> // Required for: the folder the words are found from

using namespace render_support;

namespace {

// The parts cover the large picture once, each a whole number of blocks within the context's size.
TEST(Antialias, PartsCoverTheLargePictureOnceInWholeBlocks) {
    const struct {
        int width, height, factor, largest;
        size_t parts;
        int contextWidth, contextHeight;
    } cases[] = {
        {1920, 1080, 2, 4096, 1, 3840, 2160}, // fits whole
        {3840, 2160, 2, 4096, 4, 3840, 2160}, // 4K at 2: four parts
        {3840, 2160, 4, 4096, 12, 3840, 2880}, {1920, 1080, 3, 4096, 2, 2880, 3240},
        {1001, 7, 3, 1000, 4, 753, 21},                                 // uneven: the last column narrower
        {160, 90, 2, 64, 15, 64, 60},          {64, 36, 4, 3, 0, 0, 0}, // not one block fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.factor) + ", parts up to " + std::to_string(c.largest));
        const SupersamplePlan plan = planSupersampling(c.width, c.height, c.factor, c.largest, c.largest);
        ASSERT_EQ(plan.parts.size(), c.parts);
        if (c.parts == 0) {
            continue;
        }
        EXPECT_EQ(plan.largeWidth, c.width * c.factor);
        EXPECT_EQ(plan.largeHeight, c.height * c.factor);
        EXPECT_EQ(plan.contextWidth, c.contextWidth);
        EXPECT_EQ(plan.contextHeight, c.contextHeight);
        std::vector<int> covered(size_t(plan.largeWidth) * plan.largeHeight, 0);
        for (const ViewPart& part : plan.parts) {
            EXPECT_LE(int(part.width), std::min(c.largest, plan.contextWidth));
            EXPECT_LE(int(part.height), std::min(c.largest, plan.contextHeight));
            for (unsigned value : {part.x, part.y, part.width, part.height}) {
                EXPECT_EQ(value % unsigned(c.factor), 0u);
            }
            for (unsigned y = part.y; y < part.y + part.height && int(y) < plan.largeHeight; y++) {
                for (unsigned x = part.x; x < part.x + part.width && int(x) < plan.largeWidth; x++) {
                    covered[size_t(y) * plan.largeWidth + x]++;
                }
            }
        }
        EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), long(covered.size()));
    }
}

// Each pixel is the rounded mean of its block, written where the part lies in the picture.
TEST(Antialias, TheFilterTakesTheRoundedMeanOfEachBlockIntoItsPlace) {
    // A part of 4x2 large pixels at factor 2: two picture pixels, placed at x = 1, y = 1 of a
    // 3x2 picture. Rows bottom first; red and green carry the test values, blue stays 7.
    const unsigned char part[] = {
        0, 255, 7, 1, 255, 7, 254, 0, 7, 255, 1, 7, // bottom row
        1, 255, 7, 1, 254, 7, 254, 0, 7, 254, 0, 7, // top row
    };
    std::vector<unsigned char> picture(3 * 2 * 3, 99);
    filterPartDown(part, {2, 2, 4, 2}, 2, picture.data(), 3);
    // Red 0.75 -> 1 and green 254.75 -> 255; red 254.25 -> 254 and green 0.25 -> 0.
    const std::vector<unsigned char> expected = {
        99, 99, 99, 99, 99,  99, 99,  99, 99, // bottom row untouched
        99, 99, 99, 1,  255, 7,  254, 0,  7,
    };
    EXPECT_EQ(picture, expected);
}

// Pixels of two pictures of one size that differ in some channel by more than `levels`.
size_t pixelsApart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int levels) {
    size_t apart = 0;
    for (size_t at = 0; at + 2 < a.size() && at + 2 < b.size(); at += 3) {
        bool far = false;
        for (size_t channel = 0; channel < 3; channel++) {
            far = far || std::abs(int(a[at + channel]) - int(b[at + channel])) > levels;
        }
        apart += far ? 1 : 0;
    }
    return apart;
}

// --antialias 1 is the program's capture byte for byte; --antialias 2 is the picture drawn at twice
// the size and filtered down here, byte for byte; the same drawn in parts differs only by rounding,
// in a few scattered pixels, with no seam where the parts meet.
TEST(Antialias, APictureIsTheLargePictureFilteredDownWholeOrInParts) {
    RenderFolder folder;
    const std::vector<std::string> frame = {"8", "--from", "200", "--to", "200", "--jobs", "1"};
    const auto run = [&](std::vector<std::string> more, const std::string& out,
                         const std::string& tile = "") {
        std::vector<std::string> argv = {
            "/bin/sh", "-c", (tile.empty() ? "" : "QUARNEL_RENDER_TILE=" + tile + " ") + "exec \"$@\"", "sh",
            renderer};
        argv.insert(argv.end(), frame.begin(), frame.end());
        argv.insert(argv.end(), more.begin(), more.end());
        argv.insert(argv.end(), {"--out", out});
        int status = -1;
        std::string said = runProgram(argv, "", folder.path, status, 120);
        EXPECT_EQ(status, 0) << said;
        int width = 0, height = 0;
        std::vector<unsigned char> pixels = pngPixels(folder / out + "/frame_00200.png", width, height);
        EXPECT_EQ(pixels.size(), size_t(width) * height * 3);
        return pixels;
    };
    const std::vector<unsigned char> plain = run({"--size", "160x90"}, "plain");
    EXPECT_EQ(run({"--size", "160x90", "--antialias", "1"}, "one"), plain);

    // Rows top first as the PNG holds them: a block is the same four pixels either way.
    const std::vector<unsigned char> large = run({"--size", "320x180"}, "large");
    std::vector<unsigned char> filtered(plain.size());
    filterPartDown(large.data(), {0, 0, 320, 180}, 2, filtered.data(), 160);
    const std::vector<unsigned char> smooth = run({"--size", "160x90", "--antialias", "2"}, "smooth");
    EXPECT_TRUE(smooth == filtered);
    EXPECT_GT(pixelsApart(smooth, plain, 8), 500u); // the edges did change

    // Parts of at most 64 large pixels: 5 columns and 3 rows of parts.
    const std::vector<unsigned char> inParts = run({"--size", "160x90", "--antialias", "2"}, "parts", "64");
    ASSERT_EQ(inParts.size(), smooth.size());
    EXPECT_LT(pixelsApart(inParts, smooth, 8), 30u);
    // A seam would show along the parts' edges (every 32 pixels across, 30 up from the bottom).
    size_t seam = 0;
    for (int y = 0; y < 90; y++) {
        for (int x = 0; x < 160; x++) {
            const bool edge = x % 32 == 0 || x % 32 == 31 || (89 - y) % 30 == 0 || (89 - y) % 30 == 29;
            const size_t at = (size_t(y) * 160 + size_t(x)) * 3;
            for (size_t channel = 0; edge && channel < 3; channel++) {
                seam += std::abs(int(inParts[at + channel]) - int(smooth[at + channel])) > 8 ? 1 : 0;
            }
        }
    }
    EXPECT_LT(seam, 10u);
}

// A picture does not depend on how the range was cut: workers, shards and --resume give the bytes
// of an uncut run, whole and in parts.
TEST(Antialias, CutAndResumedRunsGiveTheUncutPictures) {
    RenderFolder folder;
    for (const std::string tile : {"", "64"}) {
        SCOPED_TRACE(tile.empty() ? "whole" : "in parts");
        const auto run = [&](std::vector<std::string> more) {
            std::vector<std::string> argv = {
                "/bin/sh",
                "-c",
                (tile.empty() ? "" : "QUARNEL_RENDER_TILE=" + tile + " ") + "exec \"$@\"",
                "sh",
                renderer,
                "8",
                "--from",
                "198",
                "--to",
                "203",
                "--size",
                "96x54",
                "--antialias",
                "2"};
            argv.insert(argv.end(), more.begin(), more.end());
            int status = -1;
            std::string said = runProgram(argv, "", folder.path, status, 120);
            EXPECT_EQ(status, 0) << said;
        };
        const std::string uncut = "uncut" + tile, cut = "cut" + tile;
        run({"--jobs", "1", "--out", uncut});
        run({"--jobs", "3", "--shard", "1/2", "--out", cut});
        run({"--jobs", "2", "--shard", "2/2", "--out", cut});
        EXPECT_EQ(folderContents(folder / cut), folderContents(folder / uncut));
        for (const char* name : {"frame_00199.png", "frame_00202.png"}) {
            std::filesystem::remove(folder / cut + "/" + name);
        }
        run({"--jobs", "2", "--resume", "--out", cut});
        EXPECT_EQ(folderContents(folder / cut), folderContents(folder / uncut));
    }
}

// A burned caption is drawn once, at the picture's final size, on the filtered picture: the
// smoothed picture with the caption is the smoothed picture without it, burned here.
TEST(Antialias, ACaptionIsBurnedIntoTheFilteredPicture) {
    RenderFolder folder;
    const auto run = [&](std::vector<std::string> more, const std::string& out) {
        std::vector<std::string> argv = {"8",       "--from",      "100", "--to",   "100", "--size",
                                         "320x180", "--antialias", "2",   "--jobs", "1",   "--out",
                                         out};
        argv.insert(argv.end(), more.begin(), more.end());
        int status = -1;
        std::string said = render(argv, folder.path, status);
        EXPECT_EQ(status, 0) << said;
        int width = 0, height = 0;
        return pngPixels(folder / out + "/frame_00100.png", width, height);
    };
    const std::vector<unsigned char> plain = run({}, "plain"), burned = run({"--captions", "burn"}, "burned");
    ASSERT_EQ(plain.size(), size_t(320) * 180 * 3);
    ASSERT_EQ(burned.size(), plain.size());

    // The burner takes rows bottom first, as they are read back.
    const size_t row = 320 * 3;
    std::vector<unsigned char> here(plain.size());
    for (size_t y = 0; y < 180; y++) {
        std::copy_n(plain.begin() + long((179 - y) * row), row, here.begin() + long(y * row));
    }
    RenderOptions options;
    std::string error;
    const char* argv[] = {"quarnel-render", "8", "--size",     "320x180",
                          "--antialias",    "2", "--captions", "burn"};
    ASSERT_EQ(parseRenderOptions(8, argv, 1, options, error), ParseResult::run) << error;
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    CaptionBurner burner;
    const bool begun = burner.begin(options, sequenceTimeline(8, -1), error);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(begun) << error;
    ASSERT_TRUE(burner.burn(100, here.data(), 320, 180, error)) << error;
    std::vector<unsigned char> expected(plain.size());
    for (size_t y = 0; y < 180; y++) {
        std::copy_n(here.begin() + long((179 - y) * row), row, expected.begin() + long(y * row));
    }
    EXPECT_TRUE(burned == expected);
    EXPECT_GT(pixelsApart(burned, plain, 8), 200u); // a caption is there
}

// 4K at 2 is drawn in four parts of the largest size the context has.
TEST(Antialias, FourKAtTwoIsDrawnInParts) {
    RenderFolder folder;
    int status = -1;
    std::string said =
        render({"12", "--to", "1", "--size", "3840x2160", "--antialias", "2", "--jobs", "1", "--out", "uhd"},
               folder.path, status, 300);
    ASSERT_EQ(status, 0) << said;
    int width = 0, height = 0;
    EXPECT_EQ(pngPixels(folder / "uhd/frame_00001.png", width, height).size(), size_t(3840) * 2160 * 3);
}

} // namespace
