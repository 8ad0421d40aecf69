// quarnel-render when things go wrong: stopped by SIGINT/SIGTERM, a worker killed outright, a
// folder that cannot be written, a full disk, no EGL. Nothing torn under a final name, no
// temporary left, one line that says what happened.
#include "tests/unit/render_support.h"

#include <csignal>  // Required for: SIGINT, SIGTERM, SIGKILL, kill
#include <fcntl.h>  // Required for: open
#include <thread>   // Required for: sleep_for
#include <unistd.h> // Required for: geteuid, read, close

using namespace render_support;

namespace {

// The pictures of a folder once there are at least `atLeast`; false after `seconds`.
bool waitForPictures(const std::string& folder, size_t atLeast, double seconds) {
    Clock::time_point start = Clock::now();
    while (secondsSince(start) < seconds) {
        size_t pictures = 0;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            pictures += entry.path().filename().string().rfind("frame_", 0) == 0 ? 1 : 0;
        }
        if (pictures >= atLeast) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Every file of the folder is a whole picture under its final name: no temporary, nothing torn.
void expectOnlyWholePictures(const std::string& folder) {
    for (const auto& [name, bytes] : folderContents(folder)) {
        EXPECT_EQ(name.rfind("frame_", 0), 0u) << name;
        EXPECT_TRUE(wholePng(bytes)) << name;
    }
}

// A file of /proc/PID, empty when the process has gone: a process that ends while its file is read
// makes the read fail with ESRCH, which a stream reports by throwing.
std::string readProcessFile(const std::string& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, size_t(got));
    }
    close(fd);
    return got < 0 ? std::string() : text;
}

// The worker processes of the render writing into `folder`: the processes whose command line
// names the folder and whose parent does too.
std::vector<int> workersOf(const std::string& folder) {
    std::map<int, int> parentOf;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string commandLine = readProcessFile(entry.path().string() + "/cmdline");
        if (commandLine.find(folder) == std::string::npos) {
            continue;
        }
        std::string stat = readProcessFile(entry.path().string() + "/stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        // After ") ": the state, then the parent's pid.
        parentOf[std::stoi(name)] = std::stoi(stat.substr(close + 4));
    }
    std::vector<int> workers;
    for (const auto& [pid, parent] : parentOf) {
        if (parentOf.count(parent)) {
            workers.push_back(pid);
        }
    }
    return workers;
}

TEST(RenderFaults, StopSignalsKeepTheFinishedPicturesRemoveTemporariesAndEndWith130Or143) {
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE("signal " + std::to_string(c.signal));
        RenderFolder folder;
        const std::string out = folder / "pictures";
        ChildProgram child;
        ASSERT_TRUE(child.start(
            {renderer, "1", "--to", "400", "--size", "64x36", "--jobs", "2", "--out", out}, "", folder.path));
        ASSERT_TRUE(waitForPictures(out, 2, 60)) << child.output();
        child.signal(c.signal);
        ASSERT_TRUE(child.wait(60)) << child.output();
        EXPECT_EQ(child.exitStatus(), c.status) << child.output();
        EXPECT_NE(child.output().find("quarnel-render: stopped by signal " + std::to_string(c.signal)),
                  std::string::npos)
            << child.output();
        expectOnlyWholePictures(out);
        EXPECT_LT(namesIn(out).size(), 400u);
        // The workers are gone with the parent.
        EXPECT_TRUE(workersOf(out).empty());
    }
}

TEST(RenderFaults, AWorkerKilledMidRangeIsReportedWithItsMissingFramesAndResumeCompletesTheRange) {
    RenderFolder folder;
    const std::string out = folder / "pictures";
    // Long enough that the worker killed is still drawing however slowly this test is scheduled:
    // each worker has 200 frames to draw, and it is killed once two pictures are there.
    const long last = 400;
    const std::vector<std::string> range = {
        "8", "--to", std::to_string(last), "--size", "64x36", "--jobs", "2", "--out", out};
    std::vector<std::string> argv = {renderer};
    argv.insert(argv.end(), range.begin(), range.end());
    ChildProgram child;
    ASSERT_TRUE(child.start(argv, "", folder.path));
    ASSERT_TRUE(waitForPictures(out, 2, 60)) << child.output();
    std::vector<int> workers = workersOf(out);
    ASSERT_EQ(workers.size(), 2u);
    kill(workers[1], SIGKILL);
    ASSERT_TRUE(child.wait(60)) << child.output();
    EXPECT_EQ(child.exitStatus(), 3) << child.output();
    expectOnlyWholePictures(out);

    // The line names the frames that are not there, and only those.
    const std::string& said = child.output();
    size_t at = said.find("was ended by signal 9");
    ASSERT_NE(at, std::string::npos) << said;
    size_t listed = said.find("frames missing: ", at);
    ASSERT_NE(listed, std::string::npos) << said;
    std::vector<std::string> present = namesIn(out);
    std::vector<long> absent;
    for (long frame = 1; frame <= last; frame++) {
        if (!std::filesystem::exists(out + "/" + frameNames(frame, frame)[0])) {
            absent.push_back(frame);
        }
    }
    ASSERT_FALSE(absent.empty()) << "the worker finished before it was killed";
    std::string expected = std::to_string(absent.front());
    if (absent.size() > 1) {
        expected += "-" + std::to_string(absent.back());
    }
    EXPECT_EQ(absent.back() - absent.front() + 1, long(absent.size()))
        << "one worker's frames are contiguous";
    EXPECT_EQ(said.compare(listed + 16, expected.size() + 1, expected + ";"), 0) << said;

    std::vector<std::string> resume = range;
    resume.push_back("--resume");
    int status = -1;
    std::string resumed = render(resume, folder.path, status);
    ASSERT_EQ(status, 0) << resumed;
    EXPECT_NE(resumed.find("rendered " + std::to_string(absent.size()) + " frame"), std::string::npos)
        << resumed;
    EXPECT_EQ(namesIn(out), frameNames(1, last));

    // The same pictures as a run that was never cut short.
    std::vector<std::string> whole = {"8",     "--to", std::to_string(last), "--size", "64x36", "--jobs", "3",
                                      "--out", "whole"};
    std::string again = render(whole, folder.path, status);
    ASSERT_EQ(status, 0) << again;
    EXPECT_TRUE(folderContents(out) == folderContents(folder / "whole"));
}

TEST(RenderFaults, AFolderThatCannotBeWrittenIsOneLineWithThePathAndTheReason) {
    RenderFolder folder;
    std::ofstream(folder / "file") << "in the way";
    int status = -1;
    std::string out =
        render({"8", "--to", "2", "--size", "32x18", "--out", folder / "file/pictures"}, folder.path, status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out,
              "quarnel-render: cannot create the folder " + folder / "file/pictures" + ": Not a directory\n");

    // Permissions do not stop root.
    if (geteuid() != 0) {
        std::filesystem::create_directory(folder / "locked");
        std::filesystem::permissions(folder / "locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        out = render({"8", "--to", "2", "--size", "32x18", "--out", folder / "locked"}, folder.path, status);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(out, "quarnel-render: cannot write in the folder " + folder / "locked" +
                           ": Permission denied\n");
        std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_all);
    }
}

TEST(RenderFaults, AFullDiskIsOneLineWithThePathAndTheReasonAndLeavesNoTemporary) {
    // A file size limit of 512 bytes, with the signal that would end the process ignored: the
    // writes fail as on a full disk, with "File too large".
    RenderFolder folder;
    int status = -1;
    std::string out =
        runProgram({"/bin/sh", "-c",
                    "trap '' XFSZ; ulimit -f 1; exec \"$0\" 8 --to 3 --size 160x90 --format bmp "
                    "--jobs 2 --out pictures",
                    renderer},
                   "", folder.path, status, 120);
    EXPECT_EQ(status, 2) << out;
    std::vector<std::string> said = lines(out);
    ASSERT_EQ(said.size(), 1u) << out;
    EXPECT_EQ(said[0].rfind("quarnel-render: cannot write pictures/frame_0000", 0), 0u) << out;
    EXPECT_NE(said[0].find(".bmp: File too large"), std::string::npos) << out;
    EXPECT_TRUE(namesIn(folder / "pictures").empty());
}

TEST(RenderFaults, NoUsableEglIsOneLineAndStatusTwo) {
    // The EGL loader finds no driver to hand the display to.
    RenderFolder folder;
    int status = -1;
    std::string out =
        runProgram({"/bin/sh", "-c",
                    "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json exec \"$0\" 8 --to 2 --size "
                    "32x18 --jobs 3",
                    renderer},
                   "", folder.path, status, 60);
    EXPECT_EQ(status, 2) << out;
    std::vector<std::string> said = lines(out);
    ASSERT_EQ(said.size(), 1u) << out;
    EXPECT_EQ(said[0].rfind("quarnel-render: no usable EGL/OpenGL: ", 0), 0u) << out;
    EXPECT_TRUE(namesIn(folder / "render_8").empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "render_8"));
}

// A run that fails before its first frame leaves no folder it made, and its line names the
// user's output, never a temporary file beside it.
TEST(RenderFaults, ARunThatFailsBeforeItsFirstFrameLeavesNothingAndNamesTheUsersFile) {
    struct Case {
        std::vector<std::string> arguments;
        bool withData; // run where Data/ is
        int status;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{"8", "--to", "2", "--size", "40000x100", "--out", "made/deeper/pictures"},
         true,
         1,
         "quarnel-render: --size 40000x100 is larger than the OpenGL implementation allows ("},
        {{"8", "--to", "2", "--size", "40000x100", "--out", "V.MP4"},
         true,
         1,
         "quarnel-render: --size 40000x100 is larger than the OpenGL implementation allows ("},
        // A video's folder is never made: a missing one is refused before any work.
        {{"8", "--to", "2", "--size", "64x36", "--out", "made/deeper/v.mp4"},
         true,
         1,
         "quarnel-render: --out \"made/deeper/v.mp4\": there is no folder made/deeper"},
        {{"8", "--to", "2", "--size", "64x36", "--out", "made/pictures"},
         false,
         2,
         "quarnel-render: cannot load the glyph bitmaps Data/font_NNN.bmp"},
        // A video's chapters and captions need the words file, read before any work starts.
        {{"8", "--to", "2", "--size", "64x36", "--out", "v.webm"},
         false,
         2,
         "quarnel-render: cannot read Data/words/en.txt: No such file or directory"},
        // /proc takes no new file, whatever its permission bits say to root.
        {{"8", "--to", "2", "--size", "64x36", "--out", "/proc/x.mp4"},
         true,
         2,
         "quarnel-render: cannot write /proc/x.mp4: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        RenderFolder folder;
        if (!c.withData) {
            std::filesystem::remove(folder / "Data");
        }
        int status = -1;
        std::vector<std::string> argv = {renderer};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string out = runProgram(argv, "", folder.path, status, 60);
        EXPECT_EQ(status, c.status) << out;
        std::vector<std::string> said = lines(out);
        ASSERT_EQ(said.size(), 1u) << out;
        EXPECT_EQ(said[0].rfind(c.line, 0), 0u) << out;
        EXPECT_EQ(said[0].find("segment"), std::string::npos) << out;
        EXPECT_EQ(said[0].find(".tmp"), std::string::npos) << out;
        EXPECT_FALSE(std::filesystem::exists(folder / "made"));
    }
}

TEST(RenderFaults, ASizeLargerThanTheImplementationAllowsIsNamed) {
    RenderFolder folder;
    int status = -1;
    std::string out = render({"8", "--to", "1", "--size", "60000x60000", "--jobs", "1"}, folder.path, status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(
        out.rfind("quarnel-render: --size 60000x60000 is larger than the OpenGL implementation allows (", 0),
        0u)
        << out;
}

} // namespace
