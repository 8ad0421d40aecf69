// Real-X test harness: headless X servers of the test's own (Xvfb, and Xorg with the dummy video
// driver), the program run as a child with its output captured, and a small Xlib client that
// looks at the screen the way a user would.
#pragma once

#include <X11/Xlib.h> // Required for: Display, Window

#include "tests/support/child_program.h"

#include <string> // Required for: names

struct XServer {
    int number = -1;      // display number, -1 while not running
    int pid = -1;         // server process
    bool vidMode = false; // offers XFree86-VidModeExtension
    std::string name() const { return ":" + std::to_string(number); }
};

// Starts Xvfb with one screen of the given size on a free display number. On failure returns
// false with the reason in `why`.
bool startXvfb(XServer& server, int width, int height, std::string& why,
               const std::vector<std::string>& extraArguments = {});
// The same without -noreset, as a plain Xvfb starts: whenever its last client leaves, the
// server resets, and refuses connections while it does.
bool startResettingXvfb(XServer& server, int width, int height, std::string& why,
                        const std::vector<std::string>& extraArguments = {});
// Starts Xorg with the dummy driver: desktop mode 1280x720 on a 1920x1080 screen, so that a
// switch to the 1920x1080 mode it also offers can succeed. Needs root.
bool startXorgDummy(XServer& server, std::string& why);
// Resizes the screen (the root window) without changing the video mode, through xrandr.
bool setScreenSize(const XServer& server, int width, int height);
void stopServer(XServer& server);

// The servers the whole test binary shares, started on first use. A server the machine cannot
// run is reported once and then null, for the caller to skip.
XServer* sharedXvfb();
XServer* sharedXorg();

// In a test body: `server` from `start` (sharedXvfb or sharedXorg) and `display`, a client of the
// test's own on it; the test is skipped when the machine cannot run that server.
#define REQUIRE_SERVER(server, display, start)                                                               \
    XServer* server = start();                                                                               \
    if (server == nullptr) {                                                                                 \
        GTEST_SKIP() << #start " cannot run on this machine";                                                \
    }                                                                                                        \
    Display* display = openDisplay(*server);                                                                 \
    ASSERT_NE(display, nullptr);

// --- The test's own X client ---
Display* openDisplay(const XServer& server);
// The top-level window whose name is `title`, or, for override-redirect windows (which carry no
// name), the first mapped override-redirect child of the root; 0 while none is there.
Window findProgramWindow(Display* display, double seconds);
// The current video mode's size.
void currentMode(Display* display, int& width, int& height);
// True when this client can grab the keyboard (so nobody else holds it); releases it again.
bool keyboardIsFree(Display* display);
// Sends WM_PROTOCOLS / WM_DELETE_WINDOW to `window`, as a window manager's close does.
void sendDeleteWindow(Display* display, Window window);
// The colour of a screen pixel (root window coordinates), 8 bits per channel.
struct Rgb {
    int r, g, b;
};
Rgb pixelAt(Display* display, int x, int y);
// Saves the root window as a PNG (through ImageMagick's convert) for a person to look at.
bool saveScreen(Display* display, const std::string& pngPath);
