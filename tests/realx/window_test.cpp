// Opening and closing the window in this process, again and again: nothing that an opening takes
// (connection, context, colormap, window, textures) outlives its closing.
#include <gtest/gtest.h>

#include "tests/realx/harness.h"

#include "app/window.h"
#include "draw/backend_gl.h"
#include "scene/scene.h"

#include <dirent.h> // Required for: counting open descriptors
#include <fstream>  // Required for: /proc/self/status

namespace {

int openDescriptors() {
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (readdir(dir) != nullptr) {
        count++;
    }
    closedir(dir);
    return count;
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

unsigned topLevelWindows(Display* display) {
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, root, &root, &parent, &children, &count);
    if (children != nullptr) {
        XFree(children);
    }
    return count;
}

TEST(Window, ClosingAndOpeningAgainLeavesNothingBehind) {
    REQUIRE_SERVER(server, observer, sharedXvfb);
    setenv("DISPLAY", server->name().c_str(), 1);
    resetScene();
    setDrawBackend(&glDrawBackend());
    unsigned windowsBefore = topLevelWindows(observer);

    int descriptors = 0;
    long resident = 0;
    for (int cycle = 0; cycle < 16; cycle++) {
        // Window and full screen alternate, as the F1 key switches them.
        int fullScreen = cycle % 2;
        ASSERT_EQ(createGLWindow("Electric field", 1280, 720, fullScreen), 1);
        ASSERT_NE(GLWin.context, nullptr);
        EXPECT_EQ(GLWin.width, fullScreen ? 1920u : 1280u);
        killGLWindow();
        EXPECT_EQ(GLWin.display, nullptr);
        EXPECT_EQ(GLWin.context, nullptr);
        XSync(observer, False);
        EXPECT_EQ(topLevelWindows(observer), windowsBefore);
        if (cycle == 3) {
            descriptors = openDescriptors();
            resident = residentKilobytes();
        }
    }
    EXPECT_EQ(openDescriptors(), descriptors);
    // The renderer keeps caches of its own after the first context; what grows per opening would
    // show as megabytes over a dozen openings.
    EXPECT_LT(residentKilobytes() - resident, 8 * 1024);
    EXPECT_TRUE(keyboardIsFree(observer));
    setDrawBackend(nullptr);
    XCloseDisplay(observer);
}

} // namespace
