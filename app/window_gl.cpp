// The display window and rendering context: opening and closing, the one-time OpenGL state,
// and the handlers that make sure a mode switch and grabs never outlive the run.
#include "app/window.h"

#include "draw/backend.h"
#include "draw/backend_gl.h"
#include "scene/exit_status.h"
#include "scene/scene.h"
#include "text/fonts.h"

#include <GL/gl.h>     // Required for: the one-time OpenGL state
#include <X11/Xutil.h> // Required for: XSetStandardProperties, XVisualInfo
#include <chrono>      // Required for: the re-opening's time limit
#include <csignal>     // Required for: sigaction, raise
#include <cstdio>      // Required for: printf
#include <cstring>     // Required for: memset
#include <unistd.h>    // Required for: usleep, alarm

DisplayWindow GLWin;

int attrListSgl[10] = {GLX_RGBA,       GLX_RED_SIZE, 4,   GLX_GREEN_SIZE, 4, GLX_BLUE_SIZE, 4,
                       GLX_DEPTH_SIZE, 16,           None};
int attrListDbl[11] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 4,   GLX_GREEN_SIZE, 4, GLX_BLUE_SIZE,
                       4,        GLX_DEPTH_SIZE,   16,           None};

namespace {

// --- X errors ---
// Xlib's own handler prints to standard error and ends the process, which would leave a mode
// switch and the grabs behind. Errors are reported on standard output instead and the run goes
// on; inside a trapped section they are only noted, for the caller to act on.
bool trappingErrors = false;
int trappedError = 0;

int onXError(Display* display, XErrorEvent* event) {
    if (trappingErrors) {
        trappedError = event->error_code;
        return 0;
    }
    char text[256];
    XGetErrorText(display, event->error_code, text, sizeof text);
    printf("X error: %s (request %d.%d)\n", text, event->request_code, event->minor_code);
    return 0;
}

int onXIOError(Display*) {
    printf("Lost the connection to the X display.\n");
    fflush(stdout);
    _exit(environmentStatus);
}

void beginTrap(Display* display) {
    XSync(display, False);
    trappingErrors = true;
    trappedError = 0;
}

// Ends a trapped section; returns the X error code noted in it, or 0.
int endTrap(Display* display) {
    XSync(display, False);
    trappingErrors = false;
    return trappedError;
}

// --- Signals ---
volatile sig_atomic_t requestedStop = 0;

// A copy of what the crash handler needs, written before the switch it may have to undo.
XF86VidModeModeInfo crashRestoreMode;
int crashRestoreScreen = 0;
volatile sig_atomic_t crashRestoreNeeded = 0;

void onStopSignal(int signalNumber) {
    requestedStop = signalNumber;
}

void onCrashSignal(int signalNumber) {
    // Best effort on a fresh connection (the old one may be what crashed); the alarm ends the
    // process should that hang.
    if (crashRestoreNeeded) {
        alarm(2);
        Display* display = XOpenDisplay(nullptr);
        if (display != nullptr) {
            XF86VidModeSwitchToMode(display, crashRestoreScreen, &crashRestoreMode);
            XF86VidModeSetViewPort(display, crashRestoreScreen, 0, 0);
            XSync(display, False);
            XCloseDisplay(display);
        }
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// --- Opening ---

bool queryVidMode(Display* display) {
    int opcode, event, error;
    return XQueryExtension(display, "XFree86-VidModeExtension", &opcode, &event, &error) == True;
}

// Grabs that fail because the window is not viewable yet are tried again for a moment.
template <typename Grab> int grabWithRetry(Grab grab) {
    int result = grab();
    for (int attempt = 0; attempt < 100 && (result == GrabNotViewable || result == AlreadyGrabbed);
         attempt++) {
        usleep(10000);
        result = grab();
    }
    return result;
}

void grabInput() {
    Display* display = GLWin.display;
    Window window = GLWin.window;
    int keyboard = grabWithRetry(
        [&] { return XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime); });
    int pointer = grabWithRetry([&] {
        return XGrabPointer(display, window, True, ButtonPressMask | ButtonReleaseMask | ButtonMotionMask,
                            GrabModeAsync, GrabModeAsync, window, None, CurrentTime);
    });
    if (keyboard != GrabSuccess) {
        printf("Could not grab the keyboard.\n");
    }
    if (pointer != GrabSuccess) {
        printf("Could not grab the pointer.\n");
    }
    GLWin.grabbedInput = true;
}

// Switches to `mode`; false (with the mode unchanged) when the server refuses.
bool switchMode(XF86VidModeModeInfo* mode) {
    crashRestoreMode = GLWin.desktopMode;
    crashRestoreScreen = GLWin.screen;
    crashRestoreNeeded = 1;
    beginTrap(GLWin.display);
    Bool switched = XF86VidModeSwitchToMode(GLWin.display, GLWin.screen, mode);
    if (switched) {
        XF86VidModeSetViewPort(GLWin.display, GLWin.screen, 0, 0);
    }
    int error = endTrap(GLWin.display);
    GLWin.modeSwitched = switched && error == 0;
    crashRestoreNeeded = GLWin.modeSwitched ? 1 : 0;
    return GLWin.modeSwitched;
}

// Opens the display; a refused connection is tried again every 20 ms until `retrySeconds` have
// passed since the first try.
Display* openDisplay(double retrySeconds) {
    const auto start = std::chrono::steady_clock::now();
    Display* display = XOpenDisplay(nullptr);
    while (display == nullptr &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < retrySeconds) {
        usleep(20000);
        display = XOpenDisplay(nullptr);
    }
    return display;
}

// createGLWindow, with the display tried for up to `retrySeconds`.
int openGLWindow(const char* title, int width, int height, int fullScreen, double retrySeconds) {
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIOError);

    GLWin.fullScreen = fullScreen;
    GLWin.display = openDisplay(retrySeconds);
    if (GLWin.display == nullptr) {
        const char* name = XDisplayName(nullptr);
        if (name == nullptr || name[0] == '\0') {
            printf("Could not open an X display: DISPLAY is not set.\n");
        } else {
            printf("Could not open the X display \"%s\".\n", name);
        }
        return 0;
    }
    Display* display = GLWin.display;
    GLWin.screen = DefaultScreen(display);
    GLWin.window = 0;
    GLWin.context = nullptr;
    GLWin.colormap = 0;
    GLWin.modeSwitched = false;
    GLWin.grabbedInput = false;

    // Video modes: the last exact match of the requested size wins, else the current mode.
    // Without the extension, full screen keeps the screen's current size.
    XF86VidModeModeInfo** modes = nullptr;
    int modeNum = 0;
    int bestMode = 0;
    GLWin.hasVidMode = queryVidMode(display);
    if (GLWin.hasVidMode) {
        int major = 0, minor = 0;
        XF86VidModeQueryVersion(display, &major, &minor);
        printf("XF86VidModeExtension-Version %d.%d\n", major, minor);
        if (!XF86VidModeGetAllModeLines(display, GLWin.screen, &modeNum, &modes) || modeNum < 1) {
            GLWin.hasVidMode = false;
        }
    }
    if (GLWin.hasVidMode) {
        GLWin.desktopMode = *modes[0];
        for (int i = 0; i < modeNum; i++) {
            if (modes[i]->hdisplay == width && modes[i]->vdisplay == height) {
                bestMode = i;
            }
        }
    } else {
        memset(&GLWin.desktopMode, 0, sizeof GLWin.desktopMode);
        printf("No XF86VidModeExtension: full screen keeps the screen's current size.\n");
    }

    // Asked first, so that a server without GLX gets one line of ours and none from Xlib.
    int glxOpcode, glxEvent, glxError;
    bool hasGlx = XQueryExtension(display, "GLX", &glxOpcode, &glxEvent, &glxError) == True;
    XVisualInfo* visual = hasGlx ? glXChooseVisual(display, GLWin.screen, attrListDbl) : nullptr;
    if (visual != nullptr) {
        printf("Got Doublebuffered Visual!\n");
    } else if (hasGlx) {
        visual = glXChooseVisual(display, GLWin.screen, attrListSgl);
        if (visual != nullptr) {
            printf("Only Singlebuffered Visual!\n");
        }
    }
    if (visual == nullptr) {
        printf("No usable GLX visual on display \"%s\".\n", DisplayString(display));
        if (modes != nullptr) {
            XFree(modes);
        }
        return 0;
    }

    int glxMajor = 0, glxMinor = 0;
    glXQueryVersion(display, &glxMajor, &glxMinor);
    printf("glX-Version %d.%d\n", glxMajor, glxMinor);

    GLWin.context = glXCreateContext(display, visual, nullptr, True);
    if (GLWin.context == nullptr) {
        printf("Could not create a GLX rendering context.\n");
        XFree(visual);
        if (modes != nullptr) {
            XFree(modes);
        }
        return 0;
    }

    Window root = RootWindow(display, visual->screen);
    GLWin.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    GLWin.attributes.colormap = GLWin.colormap;
    GLWin.attributes.border_pixel = 0;
    const long eventMask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask |
                           ExposureMask | StructureNotifyMask;

    if (GLWin.fullScreen) {
        unsigned int screenWidth = unsigned(DisplayWidth(display, GLWin.screen));
        unsigned int screenHeight = unsigned(DisplayHeight(display, GLWin.screen));
        if (GLWin.hasVidMode) {
            if (switchMode(modes[bestMode])) {
                screenWidth = modes[bestMode]->hdisplay;
                screenHeight = modes[bestMode]->vdisplay;
            } else {
                printf("Could not switch to %dx%d; going on in the current mode.\n",
                       modes[bestMode]->hdisplay, modes[bestMode]->vdisplay);
                screenWidth = modes[0]->hdisplay;
                screenHeight = modes[0]->vdisplay;
            }
        }
        printf("Resolution %dx%d\n", screenWidth, screenHeight);
        GLWin.attributes.override_redirect = True;
        GLWin.attributes.event_mask = eventMask;
        GLWin.window = XCreateWindow(
            display, root, 0, 0, screenWidth, screenHeight, 0, visual->depth, InputOutput, visual->visual,
            CWBorderPixel | CWColormap | CWEventMask | CWOverrideRedirect, &GLWin.attributes);
        XWarpPointer(display, None, GLWin.window, 0, 0, 0, 0, 0, 0);
        XMapRaised(display, GLWin.window);
        grabInput();
    } else {
        GLWin.attributes.event_mask = eventMask;
        GLWin.window = XCreateWindow(display, root, 0, 0, unsigned(width), unsigned(height), 0, visual->depth,
                                     InputOutput, visual->visual, CWBorderPixel | CWColormap | CWEventMask,
                                     &GLWin.attributes);
        // Closing the window through the window manager then sends a message instead of
        // killing the connection.
        Atom wmDelete = XInternAtom(display, "WM_DELETE_WINDOW", True);
        if (wmDelete != None) {
            XSetWMProtocols(display, GLWin.window, &wmDelete, 1);
        }
        XSetStandardProperties(display, GLWin.window, title, title, None, nullptr, 0, nullptr);
        XMapRaised(display, GLWin.window);
    }
    if (modes != nullptr) {
        XFree(modes);
    }
    XFree(visual);

    glXMakeCurrent(display, GLWin.window, GLWin.context);
    Window geometryRoot;
    unsigned int border;
    XGetGeometry(display, GLWin.window, &geometryRoot, &GLWin.x, &GLWin.y, &GLWin.width, &GLWin.height,
                 &border, &GLWin.depth);
    printf("Depth %d\n", GLWin.depth);
    if (glXIsDirect(display, GLWin.context)) {
        printf("Congrats, you have Direct Rendering!\n");
    } else {
        printf("Sorry, no Direct Rendering possible!\n");
    }
    if (!initGL()) {
        printf("Could not initialize OpenGL.\nAborting...\n");
        return 0;
    }
    return 1;
}

} // namespace

int createGLWindow(const char* title, int width, int height, int fullScreen) {
    return openGLWindow(title, width, height, fullScreen, 0);
}

int reopenGLWindow(const char* title, int width, int height, int fullScreen) {
    return openGLWindow(title, width, height, fullScreen, reopenRetrySeconds);
}

void killGLWindow() {
    Display* display = GLWin.display;
    if (display == nullptr) {
        return;
    }
    if (GLWin.context != nullptr) {
        glContextClosing();
        setGlFrameEnd(nullptr);
        unloadFonts();
        if (!glXMakeCurrent(display, None, nullptr)) {
            printf("Could not release drawing context.\n");
        }
        glXDestroyContext(display, GLWin.context);
        GLWin.context = nullptr;
    }
    if (GLWin.fullScreen && GLWin.modeSwitched) {
        XF86VidModeSwitchToMode(display, GLWin.screen, &GLWin.desktopMode);
        XF86VidModeSetViewPort(display, GLWin.screen, 0, 0);
        GLWin.modeSwitched = false;
    }
    if (GLWin.grabbedInput) {
        XUngrabKeyboard(display, CurrentTime);
        XUngrabPointer(display, CurrentTime);
        GLWin.grabbedInput = false;
    }
    if (GLWin.window != 0) {
        XDestroyWindow(display, GLWin.window);
        GLWin.window = 0;
    }
    if (GLWin.colormap != 0) {
        XFreeColormap(display, GLWin.colormap);
        GLWin.colormap = 0;
    }
    XSync(display, False);
    crashRestoreNeeded = 0;
    XCloseDisplay(display);
    GLWin.display = nullptr;
}

int initGL() {
    printf("Loading fonts...\n");
    if (!LoadFonts()) {
        return 0;
    }
    printf("Fonts OK.\n");
    setFixedGlState();
    setGlSurfaceSize(GLWin.width, GLWin.height);
    resizeGLScene(GLWin.width, GLWin.height);
    glFlush();
    setGlFrameEnd(swapWindowBuffers);
    glContextOpened();
    return 1;
}

void swapWindowBuffers() {
    if (GLWin.display != nullptr) {
        glXSwapBuffers(GLWin.display, GLWin.window);
    }
}

void installSignalHandlers() {
    struct sigaction stop;
    memset(&stop, 0, sizeof stop);
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    // No SA_RESTART: a signal cuts the per-frame sleep short.
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaction(signalNumber, &stop, nullptr);
    }
    struct sigaction crash;
    memset(&crash, 0, sizeof crash);
    crash.sa_handler = onCrashSignal;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_RESETHAND;
    for (int signalNumber : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        sigaction(signalNumber, &crash, nullptr);
    }
}

int stopSignal() {
    return requestedStop;
}
