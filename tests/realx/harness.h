// Real-X test harness: headless X servers of the test's own (Xvfb, and Xorg with the dummy video
// driver), the program run on them as a child with its output captured and keys sent to it, and
// a small Xlib client that looks at the screen the way a user would.
#pragma once

#include <X11/Xlib.h> // Required for: Display, Window

#include "tests/support/child_program.h"

#include <string> // Required for: names
#include <vector> // Required for: arguments, keys and lines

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

// --- The program under test, run on a server ---
// Starts the program (its arguments given) on `server` in `folder`, and waits until it has made
// its glyphs and then half a second more, so that it draws frames and takes keys. False when it
// cannot be started or has not made its glyphs within 20 seconds.
bool startProgram(ChildProgram& child, const XServer& server, const std::string& folder,
                  const std::vector<std::string>& arguments);
// Sends keys (X key symbol names) through xdotool to whoever has the keyboard.
bool sendKeys(const XServer& server, const std::vector<std::string>& keys,
              const std::vector<std::string>& options = {});
// Sends Escape and waits for the end; true when the program ended with status 0.
bool endWithEscape(ChildProgram& child, const XServer& server, double seconds = 20);
// How many times `part` stands in `text`.
size_t count(const std::string& text, const std::string& part);
// Waits until the output holds `times` copies of `text`; false after `seconds`.
bool waitForCount(ChildProgram& child, const std::string& text, size_t times, double seconds = 60);
// The lines of an output that begin with `start`, in order.
std::vector<std::string> linesStarting(const std::string& out, const std::string& start);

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
// The pixels of screen rows first..last (last not included) in the light yellow of a caption's
// title line, which no scene has.
long captionTitlePixels(Display* display, int first, int last);
// Saves the root window as a PNG (through ImageMagick's convert) for a person to look at.
bool saveScreen(Display* display, const std::string& pngPath);
