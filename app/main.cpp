// quarnel: reads the command line, opens the full-screen window, builds the selected sequence
// and draws frame after frame until the sequence ends itself or the user quits.
#include "app/freed_memory.h"
#include "app/keyboard.h"
#include "app/window.h"
#include "capture/screenshot.h"
#include "draw/backend_gl.h"
#include "draw/gl_state.h"
#include "frame/frame.h"
#include "frame/live_captions.h"
#include "frame/pace.h"
#include "scene/exit_status.h"
#include "scene/scene.h"
#include "sequences/runner.h"
#include "text/catalogue.h"

#include <cerrno>  // Required for: errno
#include <climits> // Required for: INT_MIN, INT_MAX
#include <cstdio>  // Required for: printf, snprintf
#include <cstdlib> // Required for: strtol, exit, getenv
#include <ctime>   // Required for: clock_gettime, clock_nanosleep
#include <memory>  // Required for: the pace

namespace {

[[noreturn]] void usage() {
    printf("The command had no or too few arguments.\n");
    printf("Example of usage: Quarnel 21 10 0\n");
    printf("First integer dials the animation sequence (1-29)\n");
    printf("Second integer sets slow down factor of animation in milliseconds(0-10000)\n");
    printf("If third integer is greater than 0, pictures are stored in folder PicSequence, starting with "
           "picture "
           "number given.\n");
    printf("\n");
    printf("When animation is running:\n");
    printf("Space: Stop/Start\n");
    printf("+: Zoom in\n");
    printf("-: Zoom out\n");
    printf("u: move up\n");
    printf("d: move down\n");
    printf("cursor: rotate\n");
    printf("up/down key: rotate\n");
    printf("F2: take snapshot\n");
    printf("F1: change between window mode and fullscreen\n");
    printf("\n");
    printf("https://quarnel.example.org\n");
    exit(wrongUsageStatus);
}

// Converts like strtol with base 10 (leading blanks, one sign, digits up to the first other
// character, 0 without digits), held to the range of an int.
int parseInteger(const char* text) {
    errno = 0;
    long value = strtol(text, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return int(value);
}

// One frame, whoever asks for it; the live run follows it, and the captions' status line shows
// where it stands.
void drawFrame() {
    if (liveCaptionsShown()) {
        const int steps = playbackSteps(livePlayback);
        setLiveCaptionRun(livePlayback.sequence, livePlayback.timeline, liveFramesPerSecond);
        setLiveCaptionStatus(steps, livePlayback.stepFrames);
    }
    drawGLScene();
    framePlayed(livePlayback);
}

void handleEvent(XEvent& event) {
    switch (event.type) {
    case KeyPress: {
        // The symbol as typed, with Shift and the keypad's state, for plus and minus.
        char text[8];
        KeySym typed = NoSymbol;
        XLookupString(&event.xkey, text, sizeof text, &typed, nullptr);
        keyPressed(keySymbolOf(XLookupKeysym(&event.xkey, 0), typed));
        break;
    }
    case ButtonPress:
    case ButtonRelease:
        mouseButton(event.xbutton.button, event.type == ButtonPress, event.xbutton.x, event.xbutton.y);
        break;
    case MotionNotify:
        mouseMoved(event.xmotion.x, event.xmotion.y);
        break;
    case Expose:
        if (event.xexpose.count == 0) {
            drawFrame();
        }
        break;
    case ConfigureNotify:
        if (unsigned(event.xconfigure.width) != GLWin.width ||
            unsigned(event.xconfigure.height) != GLWin.height) {
            GLWin.width = unsigned(event.xconfigure.width);
            GLWin.height = unsigned(event.xconfigure.height);
            printf("Resize event\n");
            setGlSurfaceSize(GLWin.width, GLWin.height);
            resizeGLScene(GLWin.width, GLWin.height);
        }
        break;
    case ClientMessage: {
        // The window manager's delete request arrives with message type WM_PROTOCOLS.
        char* name = XGetAtomName(GLWin.display, event.xclient.message_type);
        if (name != nullptr && name[0] == 'W') {
            printf("Exiting sanely...\n");
            scene.done = 1;
        }
        if (name != nullptr) {
            XFree(name);
        }
        break;
    }
    default:
        break;
    }
}

// The steady clock the pace counts in, nanoseconds.
int64_t steadyNow() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Sleeps until `when` on that clock; a stop signal cuts the sleep short, any other goes on.
void sleepUntil(int64_t when) {
    timespec until;
    until.tv_sec = time_t(when / 1000000000);
    until.tv_nsec = long(when % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR && stopSignal() == 0) {
    }
}

} // namespace

int main(int argc, char** argv) {
    // Line by line, so that a terminal or a test sees each log line as it happens.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    keepFreedMemoryForTheNextFrame();
    Scene& s = scene;

    if (argc < 4) {
        usage();
    }
    for (int i = 1; i < argc; i++) {
        printf("argv[%d] = %s\n", i, argv[i]);
    }
    const int sequence = parseInteger(argv[1]);
    const int slowDownMS = parseInteger(argv[2]);
    if (sequence <= 0) {
        usage();
    }
    GlDrawPath drawPath;
    if (!chooseGlDrawPath(drawPath)) {
        return environmentStatus;
    }
    setGlDrawPath(drawPath);
    // The live pace: unset (or empty), frames as fast as the machine draws them.
    int framesPerSecond = 0;
    const char* paceText = getenv("QUARNEL_FPS");
    const PaceSetting paceSetting = readPaceSetting(paceText, framesPerSecond);
    if (paceSetting == PaceSetting::wrong) {
        printf("QUARNEL_FPS is \"%s\"; it can be a whole number of frames a second from 1 to 1000.\n",
               paceText);
        return environmentStatus;
    }
    std::unique_ptr<FramePace> pace(paceSetting == PaceSetting::paced ? new FramePace(framesPerSecond)
                                                                      : nullptr);
    // The C key's captions in the user's language, where one is shipped.
    setLiveCaptionsLanguage(languageFromLocale(getenv("LANGUAGE"), getenv("LC_ALL"), getenv("LC_MESSAGES"),
                                               getenv("LANG"), wordsLanguages()));

    const int firstPicture = parseInteger(argv[3]);
    setFrameCapture({grabFramePicture, ScreenShot});
    prepareSequence(sequence, programStart(slowDownMS, firstPicture));
    if (firstPicture != 0) {
        snprintf(s.SavePath, sizeof s.SavePath, "./picsequence_%d", s.animation);
        preparePictureFolder();
    }
    printf("animation set to %d\n", s.animation);

    installSignalHandlers();
    setDrawBackend(&glDrawBackend());
    GLWin.fullScreen = 1;
    bool startupFailed = false;
    if (!createGLWindow("Electric field", 1920, 1080, GLWin.fullScreen)) {
        s.done = 1;
        startupFailed = true;
    }
    // The set-up needs a rendering context (an orthographic set-up rebuilds the projection).
    if (GLWin.context != nullptr) {
        setUpSequence();
    }
    beginPlayback(livePlayback, s.animation);
    if (pace) {
        liveFramesPerSecond = framesPerSecond;
    }

    while (s.done == 0) {
        // Paced, the frame starts 1/N s (and its SLEEP) after the one before, or at once when late.
        if (pace) {
            sleepUntil(pace->nextStart(steadyNow(), s.slowDownMS));
        }
        if (stopSignal() != 0) {
            printf("Stopped by signal %d.\n", stopSignal());
            break;
        }
        // A window switch (F1) may replace the connection between two events.
        while (GLWin.display != nullptr && XPending(GLWin.display) > 0) {
            XEvent event;
            XNextEvent(GLWin.display, &event);
            handleEvent(event);
        }
        if (GLWin.display == nullptr) {
            startupFailed = true;
            break;
        }
        drawFrame();
    }
    killGLWindow();
    return startupFailed ? environmentStatus : 0;
}
