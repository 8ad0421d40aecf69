// The frame's capture rule with a back end whose swap leaves rubbish in the back buffer: which
// frames become which pictures, and that each picture is the frame itself, read before the swap.
#include "tests/unit/capture_fixture.h"

#include "frame/frame.h"

namespace {

using CaptureRuleTest = CaptureTest;

TEST_F(CaptureRuleTest, PicturesAreNumberedFromTheFirstPictureNumberAndShowTheirOwnFrame) {
    struct Case {
        int startPicNumber;
        int frames;
        std::vector<std::pair<int, int>> pictures; // picture number, frame it shows
        int picNumberAfter;
    };
    // Ten frames are skipped, then picNumber counts from 0; the frame on which it has reached the
    // first picture number is the first picture.
    const Case cases[] = {
        {1, 13, {{1, 12}, {2, 13}}, 3},  {0, 12, {{0, 11}, {1, 12}}, 2}, {3, 15, {{3, 14}, {4, 15}}, 5},
        {-4, 12, {{0, 11}, {1, 12}}, 2}, {1000000, 25, {}, 15},
    };
    converter.installScript("/bin/cp \"$1\" \"$4\"");
    for (const Case& c : cases) {
        SCOPED_TRACE("first picture number " + std::to_string(c.startPicNumber));
        resetScene();
        backend.frames = 0;
        backend.reads = 0;
        const std::string folder = work.path + "/start " + std::to_string(c.startPicNumber);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        setSavePath(folder);
        scene.animation = 13;
        scene.startPicNumber = c.startPicNumber;

        outputOf([&] {
            for (int frame = 0; frame < c.frames; frame++) {
                drawGLScene();
            }
        });
        EXPECT_EQ(scene.picNumber, c.picNumberAfter);
        EXPECT_EQ(backend.reads, int(c.pictures.size()));
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().extension(), ".jpg") << entry.path();
            files++;
        }
        EXPECT_EQ(files, c.pictures.size());
        for (const auto& [number, frame] : c.pictures) {
            char name[32];
            snprintf(name, sizeof name, "/pic_%05d.jpg", number);
            BmpFile picture = readBmp(folder + name);
            ASSERT_EQ(picture.width, 4) << name;
            // Red is the number of the frame that filled the back buffer; rubbish would be 0xEE.
            EXPECT_EQ(bmpPixel(picture, 0, 0), (Rgb8{frame, 0, 0})) << name;
            EXPECT_EQ(bmpPixel(picture, 3, 2), (Rgb8{frame, 3, 2})) << name;
        }
    }
}

// Capture off is an empty picture folder; startPicNumber then holds 1000000 for the record, and a
// sequence without a script that runs past a million frames still writes no picture. With a
// folder, the same number is a first picture number like any other.
TEST_F(CaptureRuleTest, CaptureOffNeverCapturesHoweverFarTheFramesCount) {
    converter.installScript("/bin/cp \"$1\" \"$4\"");
    for (const bool withFolder : {false, true}) {
        SCOPED_TRACE(withFolder ? "a picture folder" : "no picture folder");
        resetScene();
        backend.reads = 0;
        const std::string folder = work.path + (withFolder ? "/million" : "/picsequence_13");
        if (withFolder) {
            ASSERT_TRUE(std::filesystem::create_directory(folder));
            setSavePath(folder);
        }
        scene.animation = 13;
        scene.startPicNumber = 1000000;
        scene.firstStart = 0;
        scene.picNumber = 999998;
        std::string out = outputOf([&] {
            for (int frame = 0; frame < 4; frame++) {
                drawGLScene();
            }
        });
        // Frames 1 and 2 count up to the number; frames 3 and 4 are captured only with a folder,
        // and without one the count goes on past the number.
        EXPECT_EQ(backend.reads, withFolder ? 2 : 0);
        EXPECT_EQ(scene.picNumber, 1000002);
        EXPECT_EQ(out.find("Starting screenshot.") != std::string::npos, withFolder) << out;
        EXPECT_EQ(std::filesystem::exists(folder + "/pic_1000001.jpg"), withFolder);
        EXPECT_EQ(std::filesystem::exists(folder), withFolder);
    }
}

// A frame cycle without the program's capture (the simulator, a build without pictures): a frame
// the rule takes is read by nobody and written nowhere, and the number stays, as after a failed
// write.
TEST_F(CaptureRuleTest, WithoutAPictureWriterAFrameTakenIsWrittenNowhere) {
    setFrameCapture({nullptr, nullptr});
    converter.installScript("/bin/cp \"$1\" \"$4\"");
    const std::string folder = work.path + "/no writer";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    setSavePath(folder);
    scene.animation = 13;
    scene.startPicNumber = 5;
    scene.firstStart = 0;
    scene.picNumber = 4;
    const std::string out = outputOf([&] {
        for (int frame = 0; frame < 3; frame++) {
            drawGLScene();
        }
    });
    EXPECT_EQ(backend.reads, 0);
    EXPECT_EQ(scene.picNumber, 5);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

} // namespace
