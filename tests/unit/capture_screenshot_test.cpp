// ScreenShot with a stand-in converter alone on the search path: the log lines, the arguments
// as the converter receives them, what is left in the folder when it succeeds, fails or is
// missing, the descriptors it inherits, and the folder and file failures.
#include "tests/unit/capture_fixture.h"

#include "capture/converter.h"
#include "capture/picture_file.h"
#include "capture/screenshot.h"

#include <cerrno>     // Required for: errno, ECHILD
#include <fcntl.h>    // Required for: open
#include <sys/wait.h> // Required for: waitpid

namespace {

// The lines of a picture written and handed to the converter.
std::string writtenLines(const std::string& bmp, const std::string& jpeg) {
    return "Starting screenshot.\nWidth=4, height=3\n" + bmp + " opened.\nWriting buffer to file.\n" + bmp +
           " saved.\nexecuting convert " + bmp + " -quality 90 " + jpeg + "...\n";
}

using ScreenShotTest = CaptureTest;

TEST_F(ScreenShotTest, TheConverterGetsFourSeparateArgumentsNoShellAndNoDescriptorsOfOurs) {
    // A blank and a semicolon in the folder: through a shell they would split the command.
    const std::string folder = work.path + "/class 7; touch injected";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    setSavePath(folder);
    scene.picNumber = 41;
    const std::string arguments = work.path + "/arguments", descriptors = work.path + "/descriptors";
    // Slow on purpose: the JPEG is only there after ScreenShot if the program waited.
    converter.installScript("printf '%s\\n' \"$@\" > '" + arguments +
                            "'\n"
                            "for fd in /proc/$$/fd/*; do echo \"${fd##*/}\"; done > '" +
                            descriptors +
                            "'\n"
                            "/bin/sleep 0.3\n"
                            "/bin/cp \"$1\" \"$4\"");
    // Two descriptors left open across exec, as a library might leave its connection.
    int leaked = open("/dev/null", O_RDONLY);
    ASSERT_GE(dup2(leaked, 47), 0);
    close(leaked);

    const std::string bmp = folder + "/pic_00041.bmp", jpeg = folder + "/pic_00041.jpg";
    int result = -1;
    std::string out;
    {
        WorkingFolder inWork(work.path);
        out = outputOf([&] { result = ScreenShot(); });
    }
    close(47);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, writtenLines(bmp, jpeg) + "...done.\n");
    EXPECT_EQ(lines(readFile(arguments)), (std::vector<std::string>{bmp, "-quality", "90", jpeg}));
    EXPECT_FALSE(exists(work.path + "/injected"));
    for (const std::string& fd : lines(readFile(descriptors))) {
        EXPECT_NE(fd, "47") << "the converter inherited a descriptor of the program";
    }
    // The converter was waited for, and reaped: no child is left.
    EXPECT_TRUE(exists(jpeg));
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // The stand-in copied the BMP, so the JPEG shows what was written.
    BmpFile picture = readBmp(jpeg);
    EXPECT_EQ(picture.width, 4);
    EXPECT_EQ(picture.height, 3);
    EXPECT_EQ(bmpPixel(picture, 3, 2), (Rgb8{0xEE, 0xEE, 0xEE}));
    EXPECT_FALSE(exists(bmp));
    EXPECT_EQ(scene.picNumber, 42);
    EXPECT_EQ(backend.reads, 1);
}

TEST_F(ScreenShotTest, AConverterThatFailsHangsOrIsMissingLeavesTheBmpAsThePicture) {
    struct Case {
        const char* what;
        std::string program; // the file `convert` on the search path; empty: none there
        std::string reason;
        std::string says = "";                  // what the converter prints, on either output
        int timeLimitMs = converterTimeLimitMs; // how long it may run
    };
    const std::string marker = work.path + "/ran";
    const Case cases[] = {
        {"exits with a failure", "#!/bin/sh\necho 'convert: no decode delegate' >&2\nexit 3\n",
         "convert exited with status 3", "convert: no decode delegate\n"},
        {"is killed", "#!/bin/sh\nkill -9 $$\n", "convert was ended by signal 9"},
        {"succeeds without a picture", "#!/bin/sh\nexit 0\n", "convert wrote no picture"},
        {"is missing", "", "convert could not be run: No such file or directory"},
        // Without a first line naming its interpreter, only a shell would run it.
        {"is no program", "/bin/touch '" + marker + "'\n", "convert could not be run: Exec format error"},
        // A converter that hangs meets the time limit, shortened here: SIGTERM stops it.
        {"never ends", "#!/bin/sh\nexec /bin/sleep 60\n",
         "convert was still running after 0.3 s and was stopped", "", 300},
        // One that ignores SIGTERM gets SIGKILL; the JPEG it began is no picture.
        {"never ends and ignores SIGTERM",
         "#!/bin/sh\ntrap '' TERM\necho torn > \"$4\"\nexec /bin/sleep 60\n",
         "convert was still running after 0.3 s and was stopped", "", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(converter.file());
        if (!c.program.empty()) {
            converter.install(c.program);
        }
        const std::string folder = work.path + "/pictures";
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        setSavePath(folder);
        scene.picNumber = 7;
        backend.backBuffer = PictureBackend::framePicture(9, 4, 3);

        int result = -1;
        setConverterTimeLimit(c.timeLimitMs);
        std::string out = outputOf([&] { result = ScreenShot(); });
        setConverterTimeLimit(converterTimeLimitMs);
        const std::string bmp = folder + "/pic_00007.bmp", jpeg = folder + "/pic_00007.jpg";
        EXPECT_EQ(out, writtenLines(bmp, jpeg) + c.says + "No JPEG made (" + c.reason +
                           "): the picture stays " + bmp + "\n...done.\n");
        // The BMP is the picture, so it counts: the next one takes the next number.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(scene.picNumber, 8);
        BmpFile kept = readBmp(bmp);
        EXPECT_EQ(kept.bytes.size(), 54u + 12u * 3u);
        EXPECT_EQ(bmpPixel(kept, 3, 2), (Rgb8{9, 3, 2}));
        EXPECT_FALSE(exists(jpeg));
        // Whatever way it ended, the converter was reaped: no child is left.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
    EXPECT_FALSE(exists(marker)) << "a shell ran the converter";
}

TEST_F(ScreenShotTest, APictureFileThatCannotBeOpenedIsNamedAndNotCounted) {
    const std::string folder = work.path + "/removed";
    setSavePath(folder);
    scene.picNumber = 4;
    converter.installScript("/bin/touch '" + work.path + "/ran'");
    int result = -1;
    std::string out = outputOf([&] { result = ScreenShot(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, "Starting screenshot.\nWidth=4, height=3\nCould not open " + folder +
                       "/pic_00004.bmp: No such file or directory\n");
    EXPECT_EQ(scene.picNumber, 4);
    EXPECT_FALSE(exists(work.path + "/ran"));
}

TEST_F(ScreenShotTest, NothingToReadIsNoPicture) {
    setDrawBackend(nullptr);
    setSavePath(work.path);
    int result = -1;
    std::string out = outputOf([&] { result = ScreenShot(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, "Starting screenshot.\nCould not read the picture.\n");
    EXPECT_EQ(scene.picNumber, 0);
    EXPECT_TRUE(std::filesystem::is_empty(work.path));
}

TEST_F(ScreenShotTest, ASnapshotWithCaptureOffGoesIntoTheSequencesFolderNotTheRoot) {
    converter.installScript("/bin/cp \"$1\" \"$4\"");
    WorkingFolder inWork(work.path);
    scene.animation = 5;
    scene.picNumber = 311;
    ASSERT_EQ(scene.SavePath[0], '\0');
    int result = -1;
    std::string out = outputOf([&] { result = ScreenShot(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out,
              writtenLines("./picsequence_5/pic_00311.bmp", "./picsequence_5/pic_00311.jpg") + "...done.\n");
    EXPECT_TRUE(exists(work.path + "/picsequence_5/pic_00311.jpg"));
    EXPECT_FALSE(exists("/pic_00311.bmp"));
    EXPECT_FALSE(exists("/pic_00311.jpg"));
    // The folder is there now, and the next snapshot uses it as it is.
    out = outputOf([&] { result = ScreenShot(); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(exists(work.path + "/picsequence_5/pic_00312.jpg"));
    EXPECT_EQ(scene.SavePath[0], '\0');

    // A file where the folder should be: one line, nothing read, nothing counted.
    scene.animation = 6;
    writeFile(work.path + "/picsequence_6", "in the way");
    int reads = backend.reads;
    out = outputOf([&] { result = ScreenShot(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, "Could not create the picture folder ./picsequence_6: Not a directory\n");
    EXPECT_EQ(scene.picNumber, 313);
    EXPECT_EQ(backend.reads, reads);
}

TEST_F(ScreenShotTest, ThePictureFolderIsCreatedOrTheReasonItIsNotIsPrinted) {
    struct Case {
        const char* what;
        std::string path;
        int result;
        std::string out;
    };
    writeFile(work.path + "/a file", "");
    ASSERT_TRUE(std::filesystem::create_directory(work.path + "/picsequence_2"));
    const Case cases[] = {
        {"new", work.path + "/picsequence_1", 1, ""},
        {"already there", work.path + "/picsequence_2", 1, ""},
        {"a file in the way", work.path + "/a file", 0,
         "Could not create the picture folder " + work.path + "/a file: Not a directory\n"},
        {"under a file", work.path + "/a file/picsequence_3", 0,
         "Could not create the picture folder " + work.path + "/a file/picsequence_3: Not a directory\n"},
        {"no parent", work.path + "/gone/picsequence_4", 0,
         "Could not create the picture folder " + work.path +
             "/gone/picsequence_4: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setSavePath(c.path);
        int result = -1;
        std::string out = outputOf([&] { result = preparePictureFolder(); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(std::filesystem::is_directory(c.path), c.result == 1);
    }
}

} // namespace
