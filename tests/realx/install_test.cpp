// The installed program: `cmake --install` into a prefix of its own, and the Debian package
// unpacked into a throwaway root, each run from a folder without Data/ on a private Xvfb.
// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "tests/realx/harness.h"
#include "text/data_folder.h"

#include <cstdlib>    // Required for: unsetenv
#include <filesystem> // Required for: listing folders
#include <unistd.h>   // Required for: usleep

namespace {

const std::string binaryDir = QUARNEL_BINARY_DIR;
const std::string cmake = QUARNEL_CMAKE;
const std::string cpack = QUARNEL_CPACK;

// Tells whether this build tree holds the renderer. Both tests expect its files only then, so a
// build without it still passes.
bool renderIsBuilt() {
    return std::filesystem::exists(binaryDir + "/quarnel-render");
}

// A small screen: frames of sequence 12 take a few milliseconds there, so its whole run is short.
class InstalledProgram : public testing::Test {
  protected:
    // Starts with process id -1, so TearDown can stop it even when SetUp skipped before a server
    // was running: GoogleTest calls TearDown in that case too.
    XServer server;
    std::string scratch;

    void SetUp() override {
        // The installed folder is to be found from the executable alone.
        unsetenv("QUARNEL_DATA");
        std::string why;
        // A server of the fixture's own, since the shared one has a 1920x1080 screen.
        if (!startXvfb(server, 640, 480, why)) {
            GTEST_SKIP() << why;
        }
        scratch = makeTempDir("install");
        ASSERT_FALSE(scratch.empty());
    }
    void TearDown() override {
        stopServer(server);
        removeTree(scratch);
    }

    // Runs `program 12 0 0` in an empty folder to the sequence's own end.
    void expectANormalRunFromAnEmptyFolder(const std::string& program, const std::string& prefix) {
        std::string empty = scratch + "/empty";
        // The folder is left in place afterwards; the first test starts its second run of the
        // program in it.
        std::filesystem::create_directory(empty);
        int status = -1;
        std::string out = runProgram({program, "12", "0", "0"}, server.name(), empty, status, 60);
        EXPECT_EQ(status, 0) << out;
        // The whole passage is compared, prefix included, so glyphs loaded from a different Data
        // folder, such as the one in the source tree, would fail the test.
        EXPECT_NE(
            out.find("Loading fonts...\nGlyph bitmaps from " + prefix + "/share/quarnel/Data\nFonts OK.\n"),
            std::string::npos)
            << out;
        EXPECT_EQ(out.find("Could not"), std::string::npos) << out;
        EXPECT_TRUE(std::filesystem::is_empty(empty)) << "the run left files in its working folder";
    }
};

TEST_F(InstalledProgram, CmakeInstallIntoAPrefixRunsFromAnyFolder) {
    std::string prefix = scratch + "/prefix";
    int status = -1;
    // This copies what is already built and compiles nothing. The prefix given here replaces the
    // configured one, so nothing lands in the system's folders.
    std::string out = runProgram({cmake, "--install", binaryDir, "--prefix", prefix}, "", "", status, 60);
    ASSERT_EQ(status, 0) << out;

    std::vector<std::string> programs = {"quarnel", "quarnel-sim"};
    if (renderIsBuilt()) {
        programs.push_back("quarnel-render");
    }
    for (const std::string& program : programs) {
        EXPECT_TRUE(std::filesystem::exists(prefix + "/bin/" + program)) << program;
        EXPECT_TRUE(std::filesystem::exists(prefix + "/share/man/man1/" + program + ".1.gz")) << program;
    }
    EXPECT_TRUE(holdsGlyphFiles(prefix + "/share/quarnel/Data"));
    EXPECT_TRUE(std::filesystem::exists(prefix + "/share/quarnel/Data/words/en.txt"));
    EXPECT_TRUE(std::filesystem::exists(prefix + "/share/applications/quarnel.desktop"));
    EXPECT_TRUE(std::filesystem::exists(prefix + "/share/icons/hicolor/scalable/apps/quarnel.svg"));

    // Comes before the window check below, which relies on the empty folder made in this call.
    expectANormalRunFromAnEmptyFolder(prefix + "/bin/quarnel", prefix);

    // The frame with the installed glyphs: without a set-up the camera stands inside a lit white
    // sphere, and glyph 255's white corners keep it white.
    Display* display = openDisplay(server);
    ASSERT_NE(display, nullptr);
    ChildProgram child;
    ASSERT_TRUE(child.start({prefix + "/bin/quarnel", "13", "0", "0"}, server.name(), scratch + "/empty"));
    // The fonts are waited for first, so the 10 seconds for the window do not include the loading
    // time.
    ASSERT_TRUE(child.waitForOutput("Fonts OK.", 20)) << child.output();
    Window window = findProgramWindow(display, 10);
    ASSERT_NE(window, 0u) << child.output();
    // A mapped window need not have been drawn yet; one second leaves time for frames to reach the
    // screen.
    usleep(1000000);
    // The middle of the 640x480 screen. A black pixel sums to 0 and a failed read to -3, so both
    // fall short of the limit of 60.
    Rgb centre = pixelAt(display, 320, 240);
    EXPECT_GT(centre.r + centre.g + centre.b, 60) << "no frame on the screen";
    // Sequence 13 is ended from outside, as a user closing the window would, and that has to count
    // as a normal exit with status 0.
    sendDeleteWindow(display, window);
    ASSERT_TRUE(child.wait(10)) << child.output();
    EXPECT_EQ(child.exitStatus(), 0) << child.output();
    XCloseDisplay(display);
}

TEST_F(InstalledProgram, DebianPackageUnpackedIntoAThrowawayRootRuns) {
    std::string packages = scratch + "/packages";
    int status = -1;
    std::string out = runProgram({cpack, "-G", "DEB", "-B", packages}, "", binaryDir, status, 120);
    ASSERT_EQ(status, 0) << out;
    std::string package;
    for (const auto& entry : std::filesystem::directory_iterator(packages)) {
        if (entry.path().extension() == ".deb") {
            package = entry.path().string();
        }
    }
    ASSERT_FALSE(package.empty()) << out;

    std::string listing = runProgram({"dpkg-deb", "--contents", package}, "", "", status);
    ASSERT_EQ(status, 0) << listing;
    std::vector<std::string> expected = {"./usr/bin/quarnel",
                                         "./usr/bin/quarnel-sim",
                                         "./usr/share/man/man1/quarnel.1.gz",
                                         "./usr/share/man/man1/quarnel-sim.1.gz",
                                         "./usr/share/applications/quarnel.desktop",
                                         "./usr/share/icons/hicolor/scalable/apps/quarnel.svg",
                                         "./usr/share/doc/quarnel/copyright",
                                         "./usr/share/doc/quarnel/changelog.gz"};
    if (renderIsBuilt()) {
        expected.push_back("./usr/bin/quarnel-render");
        expected.push_back("./usr/share/man/man1/quarnel-render.1.gz");
    }
    for (int code = 0; code < 256; code++) {
        expected.push_back("." + glyphFileName("/usr/share/quarnel/Data", code));
    }
    expected.push_back("./usr/share/quarnel/Data/words/en.txt");
    // The catalogues beside it, as the build checked them, and the list of shipped languages.
    expected.push_back("./usr/share/quarnel/Data/words/LINGUAS");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUARNEL_SOURCE_DIR) + "/po")) {
        if (entry.path().extension() == ".po") {
            expected.push_back("./usr/share/quarnel/Data/words/" + entry.path().filename().string());
        }
    }
    for (const std::string& path : expected) {
        EXPECT_NE(listing.find(" " + path + "\n"), std::string::npos) << path;
    }

    std::string fields = runProgram({"dpkg-deb", "--field", package, "Depends", "Suggests"}, "", "", status);
    EXPECT_NE(fields.find("imagemagick"), std::string::npos) << fields;
    EXPECT_NE(fields.find("fonts-dejavu-core"), std::string::npos) << fields;
    EXPECT_NE(fields.find("libfreetype6"), std::string::npos) << fields;
    EXPECT_NE(fields.find("libx11-6"), std::string::npos) << fields;
    EXPECT_NE(fields.find("libxxf86vm1"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Suggests: ffmpeg"), std::string::npos) << fields;

    std::string root = scratch + "/root";
    out = runProgram({"dpkg-deb", "-x", package, root}, "", "", status);
    ASSERT_EQ(status, 0) << out;

    out = runProgram({root + "/usr/bin/quarnel-sim", "8"}, "", "/", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("frames=432 done=1\n"), std::string::npos) << out;
    // The installed words, found from the executable's own folder.
    out = runProgram({root + "/usr/bin/quarnel-sim", "8", "--chapters"}, "", "/", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\nStep 2: "), std::string::npos) << out;

    expectANormalRunFromAnEmptyFolder(root + "/usr/bin/quarnel", root + "/usr");
}

} // namespace
