// The web edition's entry: the functions of app/web/web_api.h over the program's own scene, frame
// and sequence code, drawn through the WebGL2 back end on the page's canvas (or not at all under
// Node). The page owns the clock, the events and the words' display; this file turns them into the
// program's frames, keys and steps.
//
// Where the browser differs from the program:
// - There is no event loop of ours: the page calls quarnel_frame once for each 1/30 s, since the
//   browser's main thread must not block (usleep only busy-waits there), and the sleep is 0.
// - No window, video mode or full screen of ours: the canvas is the window, its drawing buffer
//   the window's size; F1 and F2 are the page's (the Fullscreen API, a PNG download), and no
//   picture folder exists, so capture stays off.
// - The log lines go to the module's print function (the console unless the page gives another).
// - Captions are the page's HTML text, read from quarnel_timeline_json; the "c" key only keeps the
//   switch, which the page reads in quarnel_status_json.
#include "app/web/web_api.h"

#include "app/web/web_keys.h"
#include "draw/backend.h"
#include "draw/web/webgl_backend.h"
#include "frame/captions.h"
#include "frame/frame.h"
#include "frame/live_captions.h"
#include "scene/scene.h"
#include "scene/state_line.h"
#include "sequences/jump.h"
#include "sequences/runner.h"
#include "text/catalogue.h"
#include "text/words.h"

#include <climits>      // Required for: LONG_MAX
#include <cstdio>       // Required for: open_memstream, printf
#include <cstdlib>      // Required for: free
#include <cstring>      // Required for: strcmp
#include <emscripten.h> // Required for: EMSCRIPTEN_KEEPALIVE, EM_JS
#include <memory>       // Required for: the held frame's scene
#include <string>       // Required for: the JSON texts
#include <vector>       // Required for: the step timeline

namespace {

// The pace the videos are timed at, and the page's default: cues and the back jump's two seconds.
constexpr int framesPerSecond = 30;

// The one run the module plays.
struct WebRun {
    int sequence = 0;
    Playback playback;         // its step, the time in it, and the whole run's timeline
    long frame = 0;            // frames run since the set-up
    bool held = false;         // the page's pause: the scene does not advance
    bool redrawWanted = false; // something changed what the held frame shows
    bool drawn = false;        // a frame has been drawn since the start
    int width = 0, height = 0; // the drawing buffer's size; 0 before the first resize
};

WebRun run;
std::unique_ptr<WebglBackend> webgl;

// The page's canvas as a WebGL2 context made current, through Emscripten's own GL table. Made
// here rather than through a selector, so that every module instance uses the canvas it was
// given (a lesson page holds several). 0 without a canvas or without WebGL2.
// clang-format off
EM_JS(int, quarnel_make_webgl2_context, (), {
    var canvas = Module['canvas'];
    if (!canvas || typeof canvas.getContext !== 'function') return 0;
    // No alpha: the frame's clear colour is black with alpha 0, which would show the page through.
    // Without antialiasing, as the program draws; kept after compositing, for F2's picture.
    var attributes = {alpha: false, depth: true, stencil: false, antialias: false,
                      premultipliedAlpha: false, preserveDrawingBuffer: true,
                      powerPreference: 'default', majorVersion: 2, minorVersion: 0};
    var context = canvas.getContext('webgl2', attributes);
    if (!context) return 0;
    var handle = GL.registerContext(context, attributes);
    GL.makeContextCurrent(handle);
    return handle;
});
// clang-format on

// The back end frames are drawn with: WebGL2 when the page gave a canvas, nothing otherwise.
void openDrawing() {
    if (webgl || quarnel_make_webgl2_context() == 0) {
        return;
    }
    webgl.reset(new WebglBackend());
    if (!webgl->ready()) {
        printf("WebGL2 cannot draw the scene: %s\n", webgl->failure().c_str());
        webgl.reset();
        return;
    }
    setDrawBackend(webgl.get());
}

// The view for the drawing buffer, once the sequence's set-up has run (the orthographic set-ups
// rebuild it for the full-screen size, which the canvas then replaces).
void applySize() {
    if (run.width > 0 && run.height > 0) {
        resizeGLScene(unsigned(run.width), unsigned(run.height));
    }
}

// Text as a JSON string: quotes, backslashes and control characters escaped, UTF-8 kept.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Draws the next frame (advancing the scene) and counts it.
void advanceOneFrame() {
    drawGLScene();
    run.frame++;
    run.drawn = true;
    framePlayed(run.playback);
}

// The frame held drawn again with the camera as it now stands: the scene paused, so that neither
// the clock nor the camera glide moves, drawn once and put back as it was. What moves on every
// frame regardless of the pause (the charges) shows one frame on; the scene itself stays.
void redrawHeldFrame() {
    if (!run.drawn || !gfx().draws()) {
        return;
    }
    const std::unique_ptr<Scene> now(new Scene(scene));
    scene.animationPause = 1;
    {
        SequenceLog quiet(nullptr);
        drawGLScene();
    }
    scene = *now;
}

// A jump of the live run (sequences/jump.h), then the frame it lands before drawn at once, so that
// the canvas shows the target step's first frame. The frame landed on, or -1 without a target.
int jumpAndDraw(JumpKind kind) {
    JumpTarget landed;
    if (run.sequence == 0 || !jump(run.playback, kind, framesPerSecond, &landed)) {
        return -1;
    }
    run.frame = landed.frame;
    applySize();
    if (landed.ends) {
        return int(run.frame);
    }
    advanceOneFrame();
    return int(run.frame);
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int quarnel_start(int sequence) {
    if (!sequenceHasSteps(sequence)) {
        return 0;
    }
    openDrawing();
    run.sequence = sequence;
    run.frame = 0;
    run.drawn = false;
    run.held = false;
    // The whole run's timeline first: it borrows the scene and gives it back.
    run.playback.sequence = sequence;
    run.playback.timelineKnown = false;
    const int steps = playbackSteps(run.playback);
    startSequence(sequence, simulatorStart());
    beginPlayback(run.playback, sequence);
    applySize();
    return steps;
}

EMSCRIPTEN_KEEPALIVE void quarnel_resize(int width, int height) {
    if (width < 1 || height < 1) {
        return;
    }
    run.width = width;
    run.height = height;
    resizeGLScene(unsigned(width), unsigned(height));
    run.redrawWanted = true;
}

EMSCRIPTEN_KEEPALIVE int quarnel_frame(void) {
    if (run.sequence == 0) {
        return 1;
    }
    if (scene.done != 0) {
        return 1;
    }
    if (run.held) {
        if (run.redrawWanted) {
            redrawHeldFrame();
        }
        run.redrawWanted = false;
        return 0;
    }
    run.redrawWanted = false;
    advanceOneFrame();
    return scene.done != 0 ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int quarnel_key(const char* key) {
    if (key == nullptr) {
        return 0;
    }
    if (moveCameraByKey(key)) {
        run.redrawWanted = true;
        return 1;
    }
    const std::string name = key;
    if (name == " " || name == "Spacebar") {
        scene.animationPause = scene.animationPause == 0 ? 1 : 0;
        printf("%s\n", scene.animationPause != 0 ? "Paused" : "Playing");
        return 1;
    }
    if (name == "c" || name == "C") {
        toggleLiveCaptions();
        return 1;
    }
    // The jump keys, and after each, as on the desktop, the state line of the frame jumped to.
    int landed = -2;
    if (name == "n" || name == "N") {
        landed = quarnel_next_step();
    } else if (name == "b" || name == "B") {
        landed = quarnel_previous_step();
    } else if (name == "Home") {
        landed = jumpAndDraw(JumpKind::restart);
    }
    if (landed >= 0) {
        printf("%s\n", quarnel_state_line());
    }
    if (landed != -2) {
        return landed >= 0 ? 1 : 0;
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE void quarnel_turn(float dx, float dy) {
    turnCameraByDrag(dx, dy, run.width);
    run.redrawWanted = true;
}

EMSCRIPTEN_KEEPALIVE void quarnel_move(float dx, float dy) {
    moveCameraByDrag(dx, dy, run.width);
    run.redrawWanted = true;
}

EMSCRIPTEN_KEEPALIVE void quarnel_zoom(float steps) {
    zoomCamera(steps);
    run.redrawWanted = true;
}

EMSCRIPTEN_KEEPALIVE int quarnel_jump_to_step(int step) {
    const std::vector<TimelineStep>& timeline = run.playback.timeline;
    bool held = false;
    for (const TimelineStep& stretch : timeline) {
        held = held || stretch.step == step;
    }
    if (!held) {
        return -1;
    }
    // Back to the start of `step`, as from a time in it long past the back jump's two seconds.
    run.playback.step = step;
    run.playback.stepFrames = LONG_MAX / 2;
    return jumpAndDraw(JumpKind::back);
}

EMSCRIPTEN_KEEPALIVE int quarnel_next_step(void) {
    return jumpAndDraw(JumpKind::nextStep);
}

EMSCRIPTEN_KEEPALIVE int quarnel_previous_step(void) {
    return jumpAndDraw(JumpKind::back);
}

EMSCRIPTEN_KEEPALIVE void quarnel_restart(void) {
    jumpAndDraw(JumpKind::restart);
}

EMSCRIPTEN_KEEPALIVE void quarnel_set_paused(int paused) {
    run.held = paused != 0;
}

EMSCRIPTEN_KEEPALIVE const char* quarnel_status_json(void) {
    static std::string text;
    const std::vector<TimelineStep>& timeline = run.playback.timeline;
    const int steps = timeline.empty() ? 0 : timeline.back().step;
    text = "{\"sequence\":" + std::to_string(run.sequence) +
           ",\"step\":" + std::to_string(scene.animationStep) + ",\"steps\":" + std::to_string(steps) +
           ",\"frame\":" + std::to_string(run.frame) + ",\"paused\":" + (run.held ? "1" : "0") +
           ",\"done\":" + (scene.done != 0 ? "1" : "0") +
           ",\"captions\":" + (liveCaptionsShown() ? "1" : "0") + ",\"drawing\":" + (webgl ? "1" : "0") + "}";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* quarnel_timeline_json(const char* language) {
    static std::string text;
    const std::vector<TimelineStep>& timeline = run.playback.timeline;
    const std::string chosen = language != nullptr && *language != '\0' ? language : sourceLanguage;
    // A language is a catalogue's name, never a path into the module's files.
    const bool plain = languageNameWellFormed(chosen);
    Words words;
    std::string error = "not a language name";
    const bool wordsRead = plain && loadLanguageWords(chosen, words, error);
    const std::vector<CaptionCue> cues =
        wordsRead ? captionCues(timeline, words, run.sequence, framesPerSecond) : std::vector<CaptionCue>();
    const auto sequenceWords = words.sequences.find(run.sequence);
    const SequenceWords* about = sequenceWords != words.sequences.end() ? &sequenceWords->second : nullptr;

    text =
        "{\"sequence\":" + std::to_string(run.sequence) + ",\"language\":" + jsonString(plain ? chosen : "");
    if (!wordsRead) {
        text += ",\"error\":" + jsonString(error);
    }
    text += ",\"title\":" + jsonString(about ? about->title : "") +
            ",\"about\":" + jsonString(about ? about->about : "") +
            ",\"frames\":" + std::to_string(timeline.empty() ? 0 : timeline.back().last) +
            ",\"fps\":" + std::to_string(framesPerSecond) + ",\"steps\":[";
    for (size_t i = 0; i < timeline.size(); i++) {
        const TimelineStep& step = timeline[i];
        const StepWords* stepText = stepWords(words, run.sequence, step.step);
        text += (i > 0 ? ",{" : "{") + std::string("\"step\":") + std::to_string(step.step) +
                ",\"first\":" + std::to_string(step.first) + ",\"last\":" + std::to_string(step.last) +
                ",\"title\":" + jsonString(stepText ? stepText->title : "") +
                ",\"caption\":" + jsonString(stepText ? stepText->caption : "") +
                ",\"shares\":" + (stepText && stepText->sharesCaption ? "1" : "0") + ",\"cues\":[";
        bool first = true;
        for (const CaptionCue& cue : cues) {
            if (cue.step != step.step) {
                continue;
            }
            text += (first ? "{" : ",{") + std::string("\"first\":") + std::to_string(cue.first) +
                    ",\"last\":" + std::to_string(cue.last) + ",\"lines\":[";
            for (size_t l = 0; l < cue.lines.size(); l++) {
                text += (l > 0 ? "," : "") + jsonString(cue.lines[l]);
            }
            text += "]}";
            first = false;
        }
        text += "]}";
    }
    text += "]}";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* quarnel_state_line(void) {
    static std::string text;
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    if (out == nullptr) {
        text.clear();
        return text.c_str();
    }
    printStateLine(out, int(run.frame));
    fclose(out);
    text.assign(buffer, size);
    free(buffer);
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int quarnel_webgl_calls(void) {
    return webgl ? int(webgl->callsLastFrame()) : 0;
}

} // extern "C"
