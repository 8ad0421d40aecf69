// quarnel-render against the program's own capture on a real X server: the same frames, the
// program's kept as BMPs by a stand-in converter that fails, quarnel-render's drawn offscreen
// without a display; and the same after camera keys, pressed in the window and given to --keys.
// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "tests/realx/capture_support.h"

#include <csignal> // Required for: SIGTERM
#include <cstdio>  // Required for: snprintf

using namespace capture_support;

namespace {

const std::string renderer = QUARNEL_RENDER;

std::string numbered(const char* pattern, long number) {
    char name[64];
    snprintf(name, sizeof name, pattern, number);
    return name;
}

// Runs the program on sequence `sequence` capturing from frame 12 (picture 1) until picture
// `lastPicture` is there, then stops it. The pictures stay BMPs.
void captureWithTheProgram(const XServer& server, const RunFolder& run, int sequence, int lastPicture) {
    StandInConverter converter("exit 1");
    ChildProgram child;
    ASSERT_TRUE(child.start({program, std::to_string(sequence), "0", "1"}, server.name(), run.path));
    const std::string last =
        run.path + "/picsequence_" + std::to_string(sequence) + numbered("/pic_%05ld.bmp", lastPicture);
    Clock::time_point start = Clock::now();
    // The picture after the last one is opened only once the last one is complete.
    const std::string next = numbered("pic_%05ld.bmp opened.", lastPicture + 1);
    ASSERT_TRUE(child.waitForOutput(next, 120)) << child.output();
    child.signal(SIGTERM);
    ASSERT_TRUE(child.wait(60)) << child.output();
    ASSERT_TRUE(std::filesystem::exists(last)) << secondsSince(start);
}

// Pixels that differ between two pictures, as ImageMagick counts them.
long differingPixels(const std::string& a, const std::string& b) {
    int status = -1;
    std::string out = runProgram({"compare", "-metric", "AE", a, b, "null:"}, "", "", status);
    return out.empty() || status > 1 ? -1 : std::stol(out);
}

TEST(RenderAgainstCapture, Sequence8FramesFastForwardedAreThePicturesTheProgramCaptures) {
    XServer* server = sharedXvfb();
    if (server == nullptr) {
        GTEST_SKIP() << "Xvfb cannot run on this machine";
    }
    RunFolder run;
    captureWithTheProgram(*server, run, 8, 5);
    // Frames 12 to 16 were pictures 1 to 5; quarnel-render runs frames 1 to 11 with drawing off.
    int status = -1;
    std::string out =
        runProgram({renderer, "8", "--from", "12", "--to", "16", "--format", "bmp", "--jobs", "2"}, "",
                   run.path, status, 120);
    ASSERT_EQ(status, 0) << out;
    out = runProgram({renderer, "8", "--from", "12", "--to", "16", "--jobs", "2"}, "", run.path, status, 120);
    ASSERT_EQ(status, 0) << out;
    for (long frame = 12; frame <= 16; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::string captured = run.path + "/picsequence_8" + numbered("/pic_%05ld.bmp", frame - 11);
        const std::string rendered = run.path + "/render_8" + numbered("/frame_%05ld", frame);
        // The BMP is the capture's file byte for byte; the PNG holds the same pixels.
        EXPECT_TRUE(readFile(rendered + ".bmp") == readFile(captured));
        EXPECT_EQ(differingPixels(rendered + ".png", captured), 0);
    }
}

TEST(RenderAgainstCapture, TheThreeCoilRotorAtALaterFrameIsThePictureTheProgramCaptures) {
    XServer* server = sharedXvfb();
    if (server == nullptr) {
        GTEST_SKIP() << "Xvfb cannot run on this machine";
    }
    RunFolder run;
    // Frames 12 to 30, the rotor turning from the first frame on.
    captureWithTheProgram(*server, run, 9, 19);
    int status = -1;
    std::string out = runProgram(
        {renderer, "9", "--from", "1", "--to", "30", "--format", "bmp", "--jobs", "1", "--out", "drawn"}, "",
        run.path, status, 240);
    ASSERT_EQ(status, 0) << out;
    out = runProgram(
        {renderer, "9", "--from", "28", "--to", "30", "--format", "bmp", "--jobs", "1", "--out", "skipped"},
        "", run.path, status, 120);
    ASSERT_EQ(status, 0) << out;
    for (long frame = 12; frame <= 30; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::string captured = run.path + "/picsequence_9" + numbered("/pic_%05ld.bmp", frame - 11);
        EXPECT_TRUE(readFile(run.path + "/drawn" + numbered("/frame_%05ld.bmp", frame)) ==
                    readFile(captured));
        // Fast-forwarded: the cached path draws the geometry from GL memory, so the picture does
        // not depend on what earlier frames sent. (Mesa's immediate mode remembers the vertices
        // sent before, and there a few pixels of this heavy scene, depth ties, depend on them.)
        if (frame >= 28) {
            long differing =
                differingPixels(run.path + "/skipped" + numbered("/frame_%05ld.bmp", frame), captured);
            EXPECT_EQ(differing, 0);
        }
    }
}

// Camera keys pressed in the window while it captures, against quarnel-render --keys with the same
// keys just before the frame of the first picture after them. Sequence 8's camera stands still,
// so the frame in which each key happens to arrive changes only the pictures before that one.
TEST(RenderAgainstCapture, CameraKeysGiveThePicturesTheProgramCapturesAfterTheSameKeys) {
    XServer* server = sharedXvfb();
    if (server == nullptr) {
        GTEST_SKIP() << "Xvfb cannot run on this machine";
    }
    RunFolder run;
    StandInConverter converter("exit 1");
    ChildProgram child;
    ASSERT_TRUE(child.start({program, "8", "0", "1"}, server->name(), run.path));
    ASSERT_TRUE(child.waitForOutput("pic_00003.bmp opened.", 120)) << child.output();
    ASSERT_TRUE(sendKeys(*server, {"Left", "Left", "Prior", "plus", "u"}));
    // The first picture opened after the last key's camera line is the first with every key; it
    // and the one after it are complete once the picture after those is opened.
    long first = -1;
    for (Clock::time_point start = Clock::now(); secondsSince(start) < 120; usleep(20000)) {
        const std::string out = child.output();
        const size_t lastKey = out.rfind("translateX=");
        if (count(out, "translateX=") == 5) {
            const std::vector<int> after = openedPictures(out.substr(lastKey));
            if (after.size() >= 3) {
                first = after[0];
                break;
            }
        }
    }
    child.signal(SIGTERM);
    ASSERT_TRUE(child.wait(60)) << child.output();
    ASSERT_GT(first, 0) << child.output();
    // Picture 1 was frame 12.
    const long frame = first + 11;
    int status = -1;
    const std::string out =
        runProgram({renderer, "8", "--from", std::to_string(frame), "--to", std::to_string(frame + 1),
                    "--keys", "left,left,page-up,plus,u", "--format", "bmp", "--jobs", "2", "--out", "keys"},
                   "", run.path, status, 120);
    ASSERT_EQ(status, 0) << out;
    for (long picture = first; picture <= first + 1; picture++) {
        SCOPED_TRACE("picture " + std::to_string(picture));
        const std::string captured = run.path + "/picsequence_8" + numbered("/pic_%05ld.bmp", picture);
        const std::string rendered =
            readFile(run.path + "/keys" + numbered("/frame_%05ld.bmp", picture + 11));
        EXPECT_FALSE(rendered.empty());
        EXPECT_TRUE(rendered == readFile(captured));
    }
    // The keys moved the camera: the picture before them is another one.
    const std::string before = run.path + "/picsequence_8" + numbered("/pic_%05ld.bmp", first - 1);
    EXPECT_FALSE(readFile(before) == readFile(run.path + "/keys" + numbered("/frame_%05ld.bmp", frame)));
}

} // namespace
