// The live captions against a real X server: the C key in the program, its line and the title
// and caption over the scene, in English and in the locale's Arabic and Chinese; and the window's
// overlay set against the burned caption, pixel by pixel, on both drawing paths.
// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "tests/realx/capture_support.h"
#include "tests/realx/window_fixture.h"

#include "app/window.h"
#include "draw/backend_gl.h"
#include "text/caption_picture.h"

#include <GL/gl.h>    // Required for: the clear colour of the overlay's ground
#include <cstdlib>    // Required for: getenv, setenv, unsetenv
#include <filesystem> // Required for: the catalogues linked into the run folder
#include <unistd.h>   // Required for: usleep

using namespace capture_support;

namespace {

// The pixels of the screen's top third (or its bottom third) in the light yellow of a caption's
// title line.
long titleColouredPixels(Display* display, bool top = true) {
    const int height = DisplayHeight(display, DefaultScreen(display));
    return top ? captionTitlePixels(display, 0, height / 3)
               : captionTitlePixels(display, height * 2 / 3, height);
}

TEST(LiveCaptions, TheCKeyShowsAndHidesTheStepsTitleAndCaptionAndSaysSo) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    RunFolder folder;
    ChildProgram child;
    ASSERT_TRUE(startProgram(child, *server, folder.path, {"8", "0", "0"})) << child.output();
    // Off at start. Paused, so that the sequence stays on its step while the keys are sent.
    ASSERT_TRUE(sendKeys(*server, {"space"}));
    usleep(300000);
    EXPECT_EQ(titleColouredPixels(display), 0);
    ASSERT_TRUE(sendKeys(*server, {"c"}));
    ASSERT_TRUE(child.waitForOutput("Captions on\n", 10)) << child.output();
    usleep(800000);
    // Sequence 8's captions sit at the top, clear of the battery at the bottom.
    EXPECT_GT(titleColouredPixels(display), 200);
    EXPECT_EQ(titleColouredPixels(display, false), 0);
    ASSERT_TRUE(sendKeys(*server, {"c"}));
    ASSERT_TRUE(child.waitForOutput("Captions off\n", 10)) << child.output();
    usleep(800000);
    EXPECT_EQ(titleColouredPixels(display), 0);
    EXPECT_EQ(child.output().find("cannot be shown"), std::string::npos) << child.output();
    ASSERT_TRUE(endWithEscape(child, *server)) << child.output();
}

// While it lives, the locale's variables name `language` for the programs started, as a user's
// session would (LANGUAGE first, LC_ALL so that no "C" locale puts it aside).
struct LocaleLanguage {
    std::vector<std::pair<const char*, std::string>> saved;
    bool hadValue[2] = {false, false};
    explicit LocaleLanguage(const std::string& language) {
        const char* names[] = {"LANGUAGE", "LC_ALL"};
        for (int i = 0; i < 2; i++) {
            const char* value = getenv(names[i]);
            hadValue[i] = value != nullptr;
            saved.emplace_back(names[i], value != nullptr ? value : "");
            setenv(names[i], language.c_str(), 1);
        }
    }
    ~LocaleLanguage() {
        for (int i = 0; i < 2; i++) {
            if (hadValue[i]) {
                setenv(saved[size_t(i)].first, saved[size_t(i)].second.c_str(), 1);
            } else {
                unsetenv(saved[size_t(i)].first);
            }
        }
    }
};

TEST(LiveCaptions, TheCKeyShowsTheCaptionsInTheLocalesLanguageArabicAndChinese) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    for (const char* language : {"ar", "zh_CN"}) {
        SCOPED_TRACE(language);
        RunFolder folder;
        // The catalogues beside the words, as in a checkout.
        std::filesystem::create_directory_symlink(sourceDir + "/po", folder.path + "/po");
        ChildProgram child;
        {
            const LocaleLanguage locale(language);
            ASSERT_TRUE(startProgram(child, *server, folder.path, {"8", "0", "0"})) << child.output();
        }
        // Paused and back on its first step, wherever it had got to before the keys came, then
        // the captions on: the first step's title over the first piece of its caption.
        ASSERT_TRUE(sendKeys(*server, {"space", "Home", "c"}, {"--delay", "50"}));
        ASSERT_TRUE(child.waitForOutput("Captions on\n", 10)) << child.output();
        usleep(800000);
        // Kept in the build folder for a person to look at.
        EXPECT_TRUE(
            saveScreen(display, std::string(QUARNEL_BINARY_DIR) + "/live-captions-" + language + ".png"));
        EXPECT_GT(titleColouredPixels(display), 200);
        EXPECT_EQ(titleColouredPixels(display, false), 0);
        EXPECT_EQ(child.output().find("cannot be shown"), std::string::npos) << child.output();
        ASSERT_TRUE(endWithEscape(child, *server)) << child.output();
    }
}

class CaptionOverlay : public WindowTest {
  protected:
    CaptionOverlay() : WindowTest(640, 360) {}
};

// The window lays the box over its pixels as burnCaption lays it over a rendered picture: the
// same pixels but for the GL's rounding of the blend.
TEST_F(CaptionOverlay, TheWindowsOverlayIsTheBurnedCaption) {
    openWindow();
    CaptionPicture picture;
    std::string error;
    ASSERT_TRUE(makeCaptionPicture({"Über die Windungen", "à 17 caractères"}, 1, 640, 360, picture, error))
        << error;
    for (GlDrawPath path : {GlDrawPath::cached, GlDrawPath::immediate}) {
        SCOPED_TRACE(path == GlDrawPath::cached ? "cached" : "immediate");
        setGlDrawPath(path);
        DrawBackend& gl = glDrawBackend();
        setDrawBackend(&gl);
        glClearColor(0.2f, 0.5f, 0.8f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        int width = 0, height = 0;
        std::vector<unsigned char> ground, drawn;
        ASSERT_TRUE(gl.readPixels(width, height, ground));
        ASSERT_EQ(width, 640);
        gl.overlay(picture.x, picture.y, picture.width, picture.height, picture.rgba.data());
        ASSERT_TRUE(gl.readPixels(width, height, drawn));
        std::vector<unsigned char> burned = ground;
        burnCaption(burned.data(), width, height, true, picture);
        int worst = 0;
        long changed = 0;
        for (size_t i = 0; i < drawn.size(); i++) {
            worst = std::max(worst, std::abs(int(drawn[i]) - int(burned[i])));
            changed += drawn[i] != ground[i] ? 1 : 0;
        }
        EXPECT_LE(worst, 2);
        EXPECT_GT(changed, long(picture.width) * picture.height);
    }
}

} // namespace
