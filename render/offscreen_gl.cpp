// The offscreen rendering context through EGL: display, the config that matches the window's
// visual, the pbuffer and the context. The only place that holds EGL handles.
#include "render/offscreen.h"

#include <EGL/egl.h>    // Required for: the EGL calls
#include <EGL/eglext.h> // Required for: EGL_PLATFORM_SURFACELESS_MESA
#include <GL/gl.h>      // Required for: glGetIntegerv, glGetString
#include <algorithm>    // Required for: min
#include <vector>       // Required for: the config list

namespace {

// Opens one EGL display, pbuffer and context for the process, held in these three handles, and
// closes them again. Opening goes in a fixed order: display, desktop OpenGL binding, config, size
// check, pbuffer, context, then a second size check that needs the context to be current. Once the
// display is initialised, a failure at a later step goes through closeOffscreenContext, which
// releases whatever exists so far. A handle at its EGL_NO_ value means there is nothing to
// release.
EGLDisplay display = EGL_NO_DISPLAY;
EGLSurface surface = EGL_NO_SURFACE;
EGLContext context = EGL_NO_CONTEXT;

// Reads one attribute of a config; a failed query leaves the 0 set here. It needs the initialised
// `display`.
EGLint attribute(EGLConfig config, EGLint name) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

// The window's GLX visual on the X servers we draw on has 8-bit red, green and blue, no alpha,
// a 32-bit depth buffer, no stencil and no multisampling; the same pixel format gives the same
// pixels. A 24-bit depth buffer is the fallback where no 32-bit one is offered.
EGLConfig chooseConfig() {
    EGLint count = 0;
    // The first call only counts the configs, so that the list can be sized; the second fills it.
    eglGetConfigs(display, nullptr, 0, &count);
    std::vector<EGLConfig> configs(size_t(count > 0 ? count : 0));
    eglGetConfigs(display, configs.data(), count, &count);
    // Depth is the outer loop, so a 32-bit config late in the list still wins over a 24-bit one
    // near its start.
    for (EGLint depth : {32, 24}) {
        for (EGLConfig config : configs) {
            if (attribute(config, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER &&
                attribute(config, EGL_RED_SIZE) == 8 && attribute(config, EGL_GREEN_SIZE) == 8 &&
                attribute(config, EGL_BLUE_SIZE) == 8 && attribute(config, EGL_ALPHA_SIZE) == 0 &&
                attribute(config, EGL_DEPTH_SIZE) == depth && attribute(config, EGL_STENCIL_SIZE) == 0 &&
                attribute(config, EGL_SAMPLES) == 0 &&
                (attribute(config, EGL_SURFACE_TYPE) & EGL_PBUFFER_BIT) != 0 &&
                (attribute(config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) != 0) {
                return config;
            }
        }
    }
    return nullptr;
}

// eglGetError reports on the latest EGL call and then resets the code. The message must therefore
// be built before closeOffscreenContext, whose own EGL calls would replace the error being
// reported.
std::string eglFailure(const char* what) {
    char code[16];
    snprintf(code, sizeof code, "0x%04x", unsigned(eglGetError()));
    return std::string("no usable EGL/OpenGL: ") + what + " (EGL error " + code + ")";
}

} // namespace

OffscreenFailure openOffscreenContext(int width, int height, std::string& error, int* largest) {
    display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = eglFailure("no surfaceless EGL display");
        return OffscreenFailure::noContext;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = eglFailure("EGL does not initialise");
        // Nothing was initialised, so the handle is simply dropped; closeOffscreenContext then
        // finds nothing to terminate.
        display = EGL_NO_DISPLAY;
        return OffscreenFailure::noContext;
    }
    // EGL creates OpenGL ES contexts unless told otherwise, so this must come before
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = eglFailure("no desktop OpenGL through EGL");
        closeOffscreenContext();
        return OffscreenFailure::noContext;
    }
    EGLConfig config = chooseConfig();
    if (config == nullptr) {
        // No EGL code in this message: a list without a match is not a failed EGL call.
        error = "no usable EGL/OpenGL: no 8-bit RGB pbuffer config with a depth buffer";
        closeOffscreenContext();
        return OffscreenFailure::noContext;
    }
    const EGLint largestWidth = attribute(config, EGL_MAX_PBUFFER_WIDTH);
    const EGLint largestHeight = attribute(config, EGL_MAX_PBUFFER_HEIGHT);
    // The pbuffer limits belong to the chosen config, so they can be tested only now, and before a
    // surface of that size is asked for.
    if (width > largestWidth || height > largestHeight) {
        if (largest != nullptr) {
            // `largest` must point to two ints, width first.
            largest[0] = largestWidth;
            largest[1] = largestHeight;
        }
        error = "--size " + std::to_string(width) + "x" + std::to_string(height) +
                " is larger than the OpenGL implementation allows (" + std::to_string(largestWidth) + "x" +
                std::to_string(largestHeight) + ")";
        closeOffscreenContext();
        return OffscreenFailure::tooLarge;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        error = eglFailure("no pbuffer of the picture's size");
        closeOffscreenContext();
        return OffscreenFailure::noContext;
    }
    // The fixed-function pipeline and GLU need the compatibility profile.
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = eglFailure("no compatibility-profile OpenGL context");
        closeOffscreenContext();
        return OffscreenFailure::noContext;
    }
    if (!eglMakeCurrent(display, surface, surface, context)) {
        error = eglFailure("the context cannot be made current");
        closeOffscreenContext();
        return OffscreenFailure::noContext;
    }
    // OpenGL answers queries only with a current context, so this second limit has to wait until
    // here. A pbuffer can be larger than the viewport that draws into it.
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    if (width > viewport[0] || height > viewport[1]) {
        if (largest != nullptr) {
            // Both limits apply, so the smaller one counts: with a pbuffer limit of 16384 and a
            // viewport limit of 8192, the caller gets 8192.
            largest[0] = std::min(viewport[0], largestWidth);
            largest[1] = std::min(viewport[1], largestHeight);
        }
        error = "--size " + std::to_string(width) + "x" + std::to_string(height) +
                " is larger than the OpenGL implementation allows (" + std::to_string(viewport[0]) + "x" +
                std::to_string(viewport[1]) + ")";
        closeOffscreenContext();
        return OffscreenFailure::tooLarge;
    }
    return OffscreenFailure::none;
}

void closeOffscreenContext() {
    if (display == EGL_NO_DISPLAY) {
        return;
    }
    // EGL puts off destroying a context or surface that is still current, so both are released
    // from the thread first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) {
        eglDestroyContext(display, context);
        context = EGL_NO_CONTEXT;
    }
    if (surface != EGL_NO_SURFACE) {
        eglDestroySurface(display, surface);
        surface = EGL_NO_SURFACE;
    }
    eglTerminate(display);
    // Marks everything as closed, so a second call returns at once and a new context can be opened
    // later.
    display = EGL_NO_DISPLAY;
}
