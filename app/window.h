// The display window and its rendering context: X connection, video mode, GLX context,
// the one-time OpenGL state. The only place that holds X and GLX handles.
#pragma once

#include <X11/Xlib.h>                 // Required for: Display, Window, XSetWindowAttributes
#include <X11/extensions/xf86vmode.h> // Required for: XF86VidModeModeInfo
#include <GL/glx.h>                   // Required for: GLXContext

struct DisplayWindow {
    Display* display;                // the X connection; null while closed
    int screen;                      // the display's default screen
    Window window;                   // the drawing window
    GLXContext context;              // the rendering context; null when none is held
    XSetWindowAttributes attributes; // border pixel, event mask, override-redirect, colormap
    int fullScreen;                  // flag: full screen, else a window
    XF86VidModeModeInfo desktopMode; // the mode in force before any switch
    int x, y;                        // window position from the geometry query
    unsigned int width, height;      // window size in pixels, kept up to date by the event loop
    unsigned int depth;              // colour depth in bits

    // Kept beyond the record above, so that closing gives back everything opening took.
    bool hasVidMode;   // the server offers the video-mode extension
    bool modeSwitched; // a mode switch is in force and must be undone
    Colormap colormap; // the window's colormap
    bool grabbedInput; // keyboard and pointer grabs are held
};

extern DisplayWindow GLWin;

// GLX visual attribute lists, each ended by 0.
extern int attrListSgl[10];
extern int attrListDbl[11];

// Opens display, mode, window and context, and sets the OpenGL state. Returns 1 when all is
// ready; 0 when the display, a visual or the context is missing, or the OpenGL set-up failed.
int createGLWindow(const char* title, int width, int height, int fullScreen);
// Opens the window again after killGLWindow, as F1 does: createGLWindow, except that a display
// that refuses the connection is tried again for up to reopenRetrySeconds. A server that resets
// when its last client leaves, as the closing just made it, refuses connections while it resets.
int reopenGLWindow(const char* title, int width, int height, int fullScreen);
constexpr double reopenRetrySeconds = 2;
// Releases the context, gives back the desktop mode and the grabs, closes the display.
void killGLWindow();
// Fixed OpenGL state, lights and projection. Returns 0 when the glyph textures failed.
int initGL();

// Swaps the window's buffers (the end of every frame).
void swapWindowBuffers();

// Installs the handlers that end a run the orderly way on SIGINT, SIGTERM, SIGHUP and SIGQUIT,
// and give back the desktop mode before a crash signal ends the process.
void installSignalHandlers();
// The signal that asked the run to end, or 0.
int stopSignal();
