// The glyph folder lookup: which folder holds the files, the installed folder worked out from
// an executable's path, and the order working folder, QUARNEL_DATA, installed folder.
#include "text/data_folder.h"

#include "tests/support/child_program.h"

#include <gtest/gtest.h>

#include <filesystem> // Required for: making folders
#include <fstream>    // Required for: making files
#include <unistd.h>   // Required for: chdir, getcwd

namespace {

// Fills a folder with 256 tiny files named by glyphFileName, so the layout follows the lookup's
// own naming. A leaveOut from 0 to 255 leaves that one file missing; the default -1 matches no
// code, so the set is whole.
void makeGlyphFolder(const std::string& folder, int leaveOut = -1) {
    std::filesystem::create_directories(folder);
    for (int code = 0; code < 256; code++) {
        if (code != leaveOut) {
            // The temporary stream closes at the end of the statement, so each file is written
            // before the next is opened.
            std::ofstream(glyphFileName(folder, code)) << "BM";
        }
    }
}

TEST(DataFolder, GlyphFileNamesKeepTheWorkingFoldersForm) {
    EXPECT_EQ(glyphFileName(workingDataFolder, 0), "Data/font_000.bmp");
    EXPECT_EQ(glyphFileName(workingDataFolder, 100), "Data/font_100.bmp");
    EXPECT_EQ(glyphFileName("/usr/share/quarnel/Data", 255), "/usr/share/quarnel/Data/font_255.bmp");
}

TEST(DataFolder, TheInstalledFolderFollowsTheExecutable) {
    struct Case {
        const char* executable;
        const char* folder;
    };
    // The executable's name and its bin folder give way to share/quarnel/Data:
    // /opt/quarnel/bin/quarnel-render leaves /opt/quarnel, hence /opt/quarnel/share/quarnel/Data.
    // An empty path stays empty instead of becoming a relative folder.
    for (const Case& c :
         {Case{"/usr/bin/quarnel", "/usr/share/quarnel/Data"},
          Case{"/tmp/root/usr/bin/quarnel-sim", "/tmp/root/usr/share/quarnel/Data"},
          Case{"/opt/quarnel/bin/quarnel-render", "/opt/quarnel/share/quarnel/Data"}, Case{"", ""}}) {
        EXPECT_EQ(installedDataFolder(c.executable), c.folder) << c.executable;
    }
}

TEST(DataFolder, OwnExecutableIsTheTestItself) {
    std::string path = ownExecutablePath();
    EXPECT_EQ(std::filesystem::path(path).filename(), "quarnel_unit_tests") << path;
}

// Runs in a fresh working folder, which is given back afterwards.
class GlyphFolderOrder : public testing::Test {
  protected:
    std::string root;
    std::string previous;
    // Only a path to work from: no test creates a file here.
    std::string installedExecutable;
    std::string installedData;
    std::string environmentData;

    void SetUp() override {
        root = makeTempDir("data-folder");
        // Read before the chdir, since TearDown needs the old folder to return to.
        previous = std::filesystem::current_path().string();
        // A failure here skips the test body, which would otherwise write its relative "Data" into
        // the caller's folder.
        ASSERT_EQ(chdir(root.c_str()), 0);
        installedExecutable = root + "/prefix/bin/quarnel";
        installedData = root + "/prefix/share/quarnel/Data";
        environmentData = root + "/elsewhere";
    }
    void TearDown() override {
        // Leave root before removing it, or the process would stand in a deleted folder and the
        // next SetUp could not read its current path.
        EXPECT_EQ(chdir(previous.c_str()), 0);
        removeTree(root);
    }
    // Captures what the lookup prints while it runs. Each call replaces output, so a check sees
    // the latest call's text alone.
    std::string find(const char* environmentValue, std::string& output) {
        testing::internal::CaptureStdout();
        std::string folder = findGlyphFolder(environmentValue, installedExecutable);
        output = testing::internal::GetCapturedStdout();
        return folder;
    }
};

TEST_F(GlyphFolderOrder, AFolderHoldsTheFilesOnlyWhenAll256AreFiles) {
    EXPECT_FALSE(holdsGlyphFiles(""));
    EXPECT_FALSE(holdsGlyphFiles(root + "/missing"));
    makeGlyphFolder(root + "/whole");
    EXPECT_TRUE(holdsGlyphFiles(root + "/whole"));
    makeGlyphFolder(root + "/partial", 100);
    EXPECT_FALSE(holdsGlyphFiles(root + "/partial"));
    makeGlyphFolder(root + "/folder-for-a-file", 7);
    // The name left free above is taken by a folder, so the path exists but is not a file.
    std::filesystem::create_directory(glyphFileName(root + "/folder-for-a-file", 7));
    EXPECT_FALSE(holdsGlyphFiles(root + "/folder-for-a-file"));
}

TEST_F(GlyphFolderOrder, TheWorkingFolderComesFirst) {
    makeGlyphFolder("Data");
    makeGlyphFolder(environmentData);
    makeGlyphFolder(installedData);
    std::string output;
    EXPECT_EQ(find(environmentData.c_str(), output), "Data");
    EXPECT_EQ(output, "");
}

TEST_F(GlyphFolderOrder, QuarnelDataComesBeforeTheInstalledFolder) {
    // With 255 of 256 files, the working folder is passed over.
    makeGlyphFolder("Data", 100);
    makeGlyphFolder(environmentData);
    makeGlyphFolder(installedData);
    std::string output;
    EXPECT_EQ(find(environmentData.c_str(), output), environmentData);
    EXPECT_EQ(output, "");
}

TEST_F(GlyphFolderOrder, TheInstalledFolderIsTheLastPlace) {
    makeGlyphFolder(installedData);
    std::string output;
    EXPECT_EQ(find(nullptr, output), installedData);
    // An empty value counts as unset, so it brings no message.
    EXPECT_EQ(find("", output), installedData);
    EXPECT_EQ(output, "");
    // This test never makes environmentData, so the value is reported and the search goes on.
    EXPECT_EQ(find(environmentData.c_str(), output), installedData);
    EXPECT_EQ(output, "QUARNEL_DATA is \"" + environmentData +
                          "\", which does not hold font_000.bmp to font_255.bmp.\n");
}

TEST_F(GlyphFolderOrder, WithTheFilesNowhereTheWorkingFolderIsUsed) {
    makeGlyphFolder("Data", 100);
    std::string output;
    // The incomplete "Data" is still the answer when no place holds the full set, and nothing is
    // printed.
    EXPECT_EQ(find(nullptr, output), "Data");
    EXPECT_EQ(output, "");
}

} // namespace
