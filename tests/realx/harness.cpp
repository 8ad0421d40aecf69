// Real-X test harness: servers, child programs, and the test's own X client.
#include "tests/realx/harness.h"

#include <X11/Xutil.h>                // Required for: XGetPixel
#include <X11/extensions/xf86vmode.h> // Required for: XF86VidModeGetModeLine

#include <cerrno>     // Required for: errno
#include <chrono>     // Required for: timeouts
#include <csignal>    // Required for: kill
#include <cstdio>     // Required for: FILE, printf
#include <cstdlib>    // Required for: mkdtemp, atexit
#include <cstring>    // Required for: strerror
#include <fcntl.h>    // Required for: pipe2, O_CLOEXEC
#include <filesystem> // Required for: temporary folders
#include <fstream>    // Required for: the Xorg configuration and the PPM picture
#include <poll.h>     // Required for: poll
#include <sys/wait.h> // Required for: waitpid
#include <unistd.h>   // Required for: fork, exec, usleep

namespace {

// Starts an X server whose command line takes "-displayfd N" and waits for its display number.
bool startServer(XServer& server, std::vector<std::string> argv, const std::string& logPath,
                 std::string& why) {
    int fds[2];
    // The pipe is close-on-exec, yet "-displayfd" names its write end by number, so the server has
    // to inherit that end under the very number put on its command line.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        why = std::string("pipe: ") + strerror(errno);
        return false;
    }
    argv.push_back("-displayfd");
    argv.push_back(std::to_string(fds[1]));
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int pid = spawnProgram(argv, log, fds[1], "", "");
    // Once the parent's copy of the write end is closed, the server holds the only one left. If it
    // dies early, the read below meets the end of the pipe and the wait stops at once instead of
    // lasting the full 20 seconds.
    close(fds[1]);
    if (log >= 0) {
        close(log);
    }
    if (pid < 0) {
        close(fds[0]);
        why = "fork failed";
        return false;
    }
    std::string number;
    Clock::time_point start = Clock::now();
    // The number may come in pieces, and only the newline shows that it is complete: after "9" the
    // loop goes on, and a following "9\n" makes it 99. Polling in slices of 100 ms keeps the time
    // limit in force while nothing arrives.
    while (secondsSince(start) < 20 && number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buffer[32];
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            number.append(buffer, size_t(n));
        }
    }
    close(fds[0]);
    // Reached without a newline after a timeout, a failed read or an early exit of the server. The
    // kill does no harm to a child that has already exited, and waitpid collects it in either
    // case, so no zombie stays behind.
    if (number.find('\n') == std::string::npos) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        why = argv[0] + " did not report a display (see " + logPath + ")";
        return false;
    }
    // Set before the first connection is tried, because stopServer finds the process by this field
    // when the connection fails.
    server.pid = pid;
    server.number = std::stoi(number);
    Display* display = openDisplay(server);
    if (display == nullptr) {
        stopServer(server);
        why = "cannot connect to " + server.name();
        return false;
    }
    int opcode, event, error;
    server.vidMode = XQueryExtension(display, "XFree86-VidModeExtension", &opcode, &event, &error) == True;
    XCloseDisplay(display);
    return true;
}

// Xlib's default error handler ends the process. With this one a failed request, such as asking
// about a window that has just been destroyed, only shows in the return value of the call.
int quietErrors(Display*, XErrorEvent*) {
    return 0;
}

// The servers that the tests of one process share. The "tried" flags record the attempt, not its
// success, so a server that cannot start costs its waiting time once and later callers get nullptr
// directly.
struct SharedServers {
    XServer xvfb, xorg;
    bool xvfbTried = false, xorgTried = false;
    std::string xorgWhy, xvfbWhy;
};

// Created on the first call. sharedXvfb and sharedXorg call this before they register
// stopSharedServers with atexit, so at exit the handler runs while the object still exists.
SharedServers& shared() {
    static SharedServers servers;
    return servers;
}

// Registered twice when both servers were asked for. The second run finds both pids at -1 and does
// nothing.
void stopSharedServers() {
    stopServer(shared().xvfb);
    stopServer(shared().xorg);
}

} // namespace

// "-noreset" keeps the server's state when its last client disconnects, so programs run one after
// another meet the same server.
bool startXvfb(XServer& server, int width, int height, std::string& why,
               const std::vector<std::string>& extraArguments) {
    std::vector<std::string> arguments = {"-noreset"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    return startResettingXvfb(server, width, height, why, arguments);
}

// Without "-noreset" among the extra arguments the server resets each time its last client leaves,
// and the trial connection in startServer can already be such a client. The log is named after the
// test process, so a second server started by the same process overwrites the log of the first.
bool startResettingXvfb(XServer& server, int width, int height, std::string& why,
                        const std::vector<std::string>& extraArguments) {
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> argv = {"Xvfb", "-screen", "0", screen, "-nolisten", "tcp"};
    argv.insert(argv.end(), extraArguments.begin(), extraArguments.end());
    return startServer(server, argv, "/tmp/quarnel-xvfb-" + std::to_string(getpid()) + ".log", why);
}

// Writes a configuration for the dummy driver into a fresh folder, starts Xorg on it and then
// enlarges the screen. What can be checked beforehand is checked first, so that `why` names the
// real obstacle and not just a server that reported no display.
bool startXorgDummy(XServer& server, std::string& why) {
    if (geteuid() != 0) {
        why = "Xorg with the dummy driver needs root";
        return false;
    }
    if (!std::filesystem::exists("/usr/lib/xorg/modules/drivers/dummy_drv.so")) {
        why = "the dummy video driver (xserver-xorg-video-dummy) is not installed";
        return false;
    }
    std::string dir = makeTempDir("xorg");
    std::string config = dir + "/dummy.conf";
    std::ofstream out(config);
    // The desktop mode is the first of the Modes list; the virtual screen is large enough for the
    // full-screen mode the program asks for.
    out << "Section \"Device\"\n  Identifier \"dev0\"\n  Driver \"dummy\"\n  VideoRam 65536\nEndSection\n"
           "Section \"Monitor\"\n  Identifier \"mon0\"\n  HorizSync 5.0-1000.0\n  VertRefresh 5.0-200.0\n"
           "  Modeline \"1280x720\" 74.25 1280 1390 1430 1650 720 725 730 750 +hsync +vsync\n"
           "  Modeline \"1920x1080\" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync\n"
           "EndSection\n"
           "Section \"Screen\"\n  Identifier \"scr0\"\n  Device \"dev0\"\n  Monitor \"mon0\"\n  DefaultDepth "
           "24\n"
           "  SubSection \"Display\"\n    Depth 24\n    Virtual 1920 1080\n    Modes \"1280x720\" "
           "\"1920x1080\"\n"
           "  EndSubSection\nEndSection\n"
           "Section \"ServerLayout\"\n  Identifier \"lay0\"\n  Screen \"scr0\"\nEndSection\n"
           "Section \"ServerFlags\"\n  Option \"AutoAddDevices\" \"false\"\n  Option \"AutoEnableDevices\" "
           "\"false\"\n"
           "  Option \"DontVTSwitch\" \"true\"\nEndSection\n";
    // Closing flushes the stream; Xorg must find the whole configuration on disk when it starts.
    out.close();
    if (!startServer(
            server,
            {"Xorg", "-config", config, "-noreset", "-nolisten", "tcp", "-logfile", dir + "/xorg.log"},
            dir + "/xorg.out", why)) {
        return false;
    }
    // The driver sizes the screen to its first mode, and the server refuses a mode larger than
    // the screen; a desktop with room for the larger mode is what a mode switch needs.
    if (!setScreenSize(server, 1920, 1080)) {
        stopServer(server);
        why = "xrandr could not size the screen to 1920x1080";
        return false;
    }
    return true;
}

bool setScreenSize(const XServer& server, int width, int height) {
    int status = -1;
    runProgram({"xrandr", "--fb", std::to_string(width) + "x" + std::to_string(height)}, server.name(), "",
               status);
    return status == 0;
}

// Asks with SIGTERM, looks every 20 ms whether the server has gone, and after 5 seconds kills it.
// The check for a positive pid matters: kill with -1 would signal every process the user may
// signal. Resetting the fields makes a second call harmless.
void stopServer(XServer& server) {
    if (server.pid > 0) {
        kill(server.pid, SIGTERM);
        Clock::time_point start = Clock::now();
        while (waitpid(server.pid, nullptr, WNOHANG) == 0) {
            if (secondsSince(start) > 5) {
                kill(server.pid, SIGKILL);
                waitpid(server.pid, nullptr, 0);
                break;
            }
            usleep(20000);
        }
    }
    server.pid = -1;
    server.number = -1;
}

// Returns a pointer to the shared object, which stays owned here. A test that stops this server
// takes it from all later tests: the attempt is not repeated, and they get nullptr.
XServer* sharedXvfb() {
    SharedServers& s = shared();
    if (!s.xvfbTried) {
        s.xvfbTried = true;
        atexit(stopSharedServers);
        if (!startXvfb(s.xvfb, 1920, 1080, s.xvfbWhy)) {
            printf("Xvfb cannot run here: %s\n", s.xvfbWhy.c_str());
        }
    }
    return s.xvfb.pid > 0 ? &s.xvfb : nullptr;
}

XServer* sharedXorg() {
    SharedServers& s = shared();
    if (!s.xorgTried) {
        s.xorgTried = true;
        atexit(stopSharedServers);
        if (!startXorgDummy(s.xorg, s.xorgWhy)) {
            printf("Xorg with the dummy driver cannot run here: %s\n", s.xorgWhy.c_str());
        }
    }
    return s.xorg.pid > 0 ? &s.xorg : nullptr;
}

// False can also mean that the program runs but did not print its line within 20 seconds; it is
// then left running in `child`, whose output the caller can still show.
bool startProgram(ChildProgram& child, const XServer& server, const std::string& folder,
                  const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {QUARNEL_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (!child.start(argv, server.name(), folder) || !child.waitForOutput("Fonts OK.\n", 20)) {
        return false;
    }
    usleep(500000);
    return true;
}

// The options go before the keys, as xdotool expects. No window is named, so the keys reach
// whichever window has the focus. True means that xdotool succeeded, not that the program has
// acted on the keys; wait for its output to know that.
bool sendKeys(const XServer& server, const std::vector<std::string>& keys,
              const std::vector<std::string>& options) {
    std::vector<std::string> argv = {"xdotool", "key"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), keys.begin(), keys.end());
    int status = -1;
    runProgram(argv, server.name(), "", status);
    return status == 0;
}

// The result of sendKeys is not needed: if Escape does not arrive, the wait runs out. The exit
// status is read only after the wait has succeeded.
bool endWithEscape(ChildProgram& child, const XServer& server, double seconds) {
    sendKeys(server, {"Escape"});
    return child.wait(seconds) && child.exitStatus() == 0;
}

// Counts matches that do not overlap: "aa" is found once in "aaa". `part` must not be empty, since
// the search moves on by its length.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        n++;
    }
    return n;
}

// `times` counts from the start of the program's output, not from this call, so a caller waiting
// for one more line passes a running total: 1, then 2, then 3. The text that never comes turns
// waitForOutput into a pause of 0.05 seconds.
bool waitForCount(ChildProgram& child, const std::string& text, size_t times, double seconds) {
    for (Clock::time_point start = Clock::now(); secondsSince(start) < seconds;) {
        if (count(child.output(), text) >= times) {
            return true;
        }
        child.waitForOutput("a line the program never prints", 0.05);
    }
    // Counts once more, for output that arrived during the last pause.
    return count(child.output(), text) >= times;
}

std::vector<std::string> linesStarting(const std::string& out, const std::string& start) {
    std::vector<std::string> result;
    for (const std::string& line : lines(out)) {
        // rfind limited to position 0 tests for a prefix without searching the rest of the line.
        if (line.rfind(start, 0) == 0) {
            result.push_back(line);
        }
    }
    return result;
}

// The error handler belongs to the whole process, so it covers every display the test opens from
// then on. The result is null if the server cannot be reached; otherwise the caller closes it.
Display* openDisplay(const XServer& server) {
    XSetErrorHandler(quietErrors);
    return XOpenDisplay(server.name().c_str());
}

// Looks at least once, even with no time given, then every 50 ms, and returns 0 when time runs
// out. Only viewable direct children of the root count: one titled "Electric field", or one
// without a title that bypasses the window manager (override-redirect).
Window findProgramWindow(Display* display, double seconds) {
    Clock::time_point start = Clock::now();
    do {
        Window root = DefaultRootWindow(display), parent, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(display, root, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && found == 0; i++) {
                XWindowAttributes attributes;
                // A window can vanish between the listing and this question; the call then returns
                // 0 and the window is skipped.
                if (!XGetWindowAttributes(display, children[i], &attributes) ||
                    attributes.map_state != IsViewable) {
                    continue;
                }
                char* name = nullptr;
                // A window with some other title is passed over even if it is override-redirect,
                // because the second branch is reached only when there is no name.
                if (XFetchName(display, children[i], &name) && name != nullptr) {
                    if (std::string(name) == "Electric field") {
                        found = children[i];
                    }
                    XFree(name);
                } else if (attributes.override_redirect) {
                    found = children[i];
                }
            }
            if (children != nullptr) {
                XFree(children);
            }
        }
        if (found != 0) {
            return found;
        }
        usleep(50000);
    } while (secondsSince(start) < seconds);
    return 0;
}

// Gives 0 x 0 when the server cannot tell its mode, for example without the VidMode extension.
void currentMode(Display* display, int& width, int& height) {
    int dotClock = 0;
    XF86VidModeModeLine line{};
    width = height = 0;
    if (XF86VidModeGetModeLine(display, DefaultScreen(display), &dotClock, &line)) {
        width = line.hdisplay;
        height = line.vdisplay;
        // The library allocates this private part of the mode line and leaves freeing it to the
        // caller.
        if (line.privsize > 0 && line.c_private != nullptr) {
            XFree(line.c_private);
        }
    }
}

// Finds out by trying: the grab fails while another client holds the keyboard. A grab that
// succeeds is given back at once.
bool keyboardIsFree(Display* display) {
    int result =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (result == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
    }
    // The ungrab may still sit in Xlib's buffer. Waiting for the server to handle it ensures that
    // the test itself no longer holds the keyboard on return.
    XSync(display, False);
    return result == GrabSuccess;
}

// Sends the message a window manager sends when the user closes a window. With NoEventMask the
// event goes to the client that created the window, whatever events it selected.
void sendDeleteWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Without the flush the event could stay in the buffer while the test waits for the program to
    // end.
    XFlush(display);
}

namespace {

// Scales one colour channel to 0..255 whatever its width. With mask 0xff00, pixel 0x12ab34 gives
// 0xab, 171; with the five-bit mask 0xf800, a channel value of 16 gives 16 * 255 / 31 = 131. A
// mask of 0 has no lowest bit, so the search for it must not start.
int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        shift++;
    }
    unsigned long value = (pixel & mask) >> shift;
    unsigned long maximum = mask >> shift;
    return int(value * 255 / maximum);
}

} // namespace

// Reads from the root window, which includes the visible windows on top of it. A point outside the
// screen gives -1 in each channel, a value no real pixel has.
Rgb pixelAt(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {-1, -1, -1};
    }
    unsigned long pixel = XGetPixel(image, 0, 0);
    Rgb rgb{channel(pixel, image->red_mask), channel(pixel, image->green_mask),
            channel(pixel, image->blue_mask)};
    XDestroyImage(image);
    return rgb;
}

// Counts the pixels of the title's colour in the rows from `first` up to but not including `last`,
// over the full width. A failed read gives 0 too, just like rows without the title.
long captionTitlePixels(Display* display, int first, int last) {
    const int width = DisplayWidth(display, DefaultScreen(display));
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, first, unsigned(width),
                              unsigned(last - first), AllPlanes, ZPixmap);
    long found = 0;
    for (int y = 0; image != nullptr && y < last - first; y++) {
        for (int x = 0; x < width; x++) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Fixed shifts take the place of the masks here, so this relies on pixels with red in
            // bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
            const int r = int(pixel >> 16 & 255), g = int(pixel >> 8 & 255), b = int(pixel & 255);
            // A pale yellow passes, such as (255, 220, 120); pure white fails on both green and
            // blue.
            found += r > 235 && g > 200 && g < 245 && b > 90 && b < 150 ? 1 : 0;
        }
    }
    if (image != nullptr) {
        XDestroyImage(image);
    }
    return found;
}

// Writes the screen as a binary PPM beside the target and has ImageMagick's convert turn it into a
// PNG, so the result also depends on that program being installed.
bool saveScreen(Display* display, const std::string& pngPath) {
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    std::string ppm = pngPath + ".ppm";
    {
        // The stream lives only in this block: its end closes the file, so convert reads a
        // complete picture.
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << attributes.width << " " << attributes.height << "\n255\n";
        for (int y = 0; y < attributes.height; y++) {
            for (int x = 0; x < attributes.width; x++) {
                unsigned long pixel = XGetPixel(image, x, y);
                char rgb[3] = {char(channel(pixel, image->red_mask)), char(channel(pixel, image->green_mask)),
                               char(channel(pixel, image->blue_mask))};
                out.write(rgb, 3);
            }
        }
    }
    XDestroyImage(image);
    int status = -1;
    runProgram({"convert", ppm, pngPath}, "", "", status);
    // The intermediate file goes whether or not the conversion worked.
    std::filesystem::remove(ppm);
    return status == 0;
}
