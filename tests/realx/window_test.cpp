// Opening and closing the window in this process, again and again, and a hundred F1 switches in
// a running sequence: nothing that an opening takes (connection, context, colormap, window,
// textures) outlives its closing, and the switches leave the scene as it would be without them.
#include <gtest/gtest.h>

#include "tests/realx/harness.h"

#include "app/keyboard.h"
#include "app/window.h"
#include "draw/backend_gl.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "scene/start_values.h"
#include "scene/state_line.h"
#include "sequences/runner.h"

#include <X11/extensions/XRes.h> // Required for: XResQueryClients
#include <X11/keysym.h>          // Required for: XK_F1
#include <algorithm>             // Required for: std::min, std::max
#include <dirent.h>              // Required for: counting open descriptors
#include <fstream>               // Required for: /proc/self/status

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

// The clients the server has, this observer included.
int serverClients(Display* display) {
    int count = 0;
    XResClient* clients = nullptr;
    if (!XResQueryClients(display, &count, &clients)) {
        return -1;
    }
    XFree(clients);
    return count;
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

// The program's start for `sequence`, as main does it, up to the window: start values, the
// sequence number, `done` cleared and full screen asked for.
void startAsTheProgram(int sequence) {
    resetScene();
    setProgramStartValues();
    scene.animation = sequence;
    scene.done = 0;
    GLWin.fullScreen = 1;
}

// The state line after `frame` frames.
std::string stateLine(int frame) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    printStateLine(out, frame);
    fclose(out);
    std::string line(text, size);
    free(text);
    return line;
}

TEST(Window, AHundredF1SwitchesHoldNothingMoreAndLeaveTheSceneAsWithoutThem) {
    REQUIRE_SERVER(server, observer, sharedXvfb);
    setenv("DISPLAY", server->name().c_str(), 1);
    // Sequence 12: its frames cost little to draw, and its camera moves every frame.
    const int sequence = 12, switches = 100, framesPerSwitch = 2, settled = 10;
    const int frames = switches * framesPerSwitch;

    // Without switches, drawing off: where the scene stands after the frames.
    startAsTheProgram(sequence);
    setDrawBackend(nullptr);
    testing::internal::CaptureStdout();
    setUpSequence();
    for (int frame = 0; frame < frames; frame++) {
        drawGLScene();
    }
    testing::internal::GetCapturedStdout();
    const std::string withoutSwitches = stateLine(frames);

    // The same frames in the window, F1 pressed after every second one.
    startAsTheProgram(sequence);
    setDrawBackend(&glDrawBackend());
    const int clientsBefore = serverClients(observer);
    testing::internal::CaptureStdout();
    ASSERT_EQ(createGLWindow("Electric field", 1920, 1080, GLWin.fullScreen), 1);
    setUpSequence();
    int descriptorsSettled = 0, fewestDescriptors = 1 << 30, mostDescriptors = 0;
    int fewestClients = 1 << 30, mostClients = 0;
    long residentSettled = 0;
    for (int frame = 1; frame <= frames && scene.done == 0; frame++) {
        drawGLScene();
        if (frame % framesPerSwitch != 0) {
            continue;
        }
        keyPressed(XK_F1);
        ASSERT_NE(GLWin.context, nullptr);
        const int done = frame / framesPerSwitch;
        if (done == settled) {
            descriptorsSettled = openDescriptors();
            residentSettled = residentKilobytes();
        }
        if (done >= settled) {
            fewestDescriptors = std::min(fewestDescriptors, openDescriptors());
            mostDescriptors = std::max(mostDescriptors, openDescriptors());
            fewestClients = std::min(fewestClients, serverClients(observer));
            mostClients = std::max(mostClients, serverClients(observer));
        }
    }
    const long residentAfter = residentKilobytes();
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string withSwitches = stateLine(frames);
    killGLWindow();
    setDrawBackend(nullptr);

    EXPECT_EQ(withSwitches, withoutSwitches);
    // Every switch opened the window again, and each opening was whole.
    size_t openings = 0;
    for (size_t at = printed.find("Fonts OK.\n"); at != std::string::npos;
         at = printed.find("Fonts OK.\n", at + 1)) {
        openings++;
    }
    EXPECT_EQ(openings, size_t(switches + 1));
    EXPECT_EQ(fewestDescriptors, descriptorsSettled);
    EXPECT_EQ(mostDescriptors, descriptorsSettled);
    // The program is one client of the server at every moment after a switch.
    EXPECT_EQ(fewestClients, clientsBefore + 1);
    EXPECT_EQ(mostClients, clientsBefore + 1);
    XSync(observer, False);
    EXPECT_EQ(serverClients(observer), clientsBefore);
    // A context, a window's buffers or a glyph set kept per switch would add megabytes over 90
    // switches; the renderer's own caches settle in the first few.
    EXPECT_LT(residentAfter - residentSettled, 4 * 1024);
    XCloseDisplay(observer);
}

} // namespace
