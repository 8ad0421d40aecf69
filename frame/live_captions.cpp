// The live captions: their switch, the words read once, the box made again only when its lines,
// its place or the size change.
#include "frame/live_captions.h"

#include "draw/backend.h"
#include "frame/captions.h"
#include "frame/playback_status.h"
#include "scene/log.h"
#include "scene/scene.h"
#include "text/caption_picture.h"
#include "text/catalogue.h"
#include "text/words.h"

namespace {

struct LiveCaptions {
    std::string language = sourceLanguage;
    bool shown = false;
    bool loaded = false; // the words were read, or failed to be
    bool usable = false; // words and font loaded
    Words words;
    // The box in use, and what it was made for.
    CaptionPicture picture;
    std::vector<std::string> lines;
    bool atTop = false;
    unsigned width = 0, height = 0;
    // Where the run stands, from its caller.
    int steps = 0;
    long stepSeconds = 0;
};

LiveCaptions live;

} // namespace

void toggleLiveCaptions() {
    live.shown = !live.shown;
    logLine("Captions %s\n", live.shown ? "on" : "off");
    if (live.shown && !live.loaded) {
        live.loaded = true;
        std::string error;
        live.usable =
            loadLanguageWords(live.language, live.words, error) && captionFontsLoad(live.language, error);
        if (!live.usable) {
            logLine("Captions cannot be shown: %s\n", error.c_str());
        }
    }
}

void setLiveCaptionsLanguage(const std::string& language) {
    live.language = language;
}

void setLiveCaptionStatus(int steps, long stepSeconds) {
    live.steps = steps;
    live.stepSeconds = stepSeconds;
}

bool liveCaptionsShown() {
    return live.shown;
}

void drawLiveCaption() {
    DrawBackend& g = gfx();
    if (!live.shown || !live.usable || !g.draws()) {
        return;
    }
    unsigned width = 0, height = 0;
    lastSceneSize(width, height);
    const Scene& s = scene;
    // The step's title above its caption, broken as a cue's lines are, and where the run stands.
    std::vector<std::string> lines;
    const StepWords* stepText = stepWords(live.words, s.animation, s.animationStep);
    if (stepText != nullptr) {
        lines.push_back(stepText->title);
        for (const std::string& line :
             wrappedLines(stepText->caption, cueRules(live.language).lineLength, live.language)) {
            lines.push_back(line);
        }
        const std::string status =
            playbackStatus(live.words, s.animationStep, live.steps, live.stepSeconds, s.animationPause != 0);
        if (!status.empty()) {
            lines.push_back(status);
        }
    }
    const bool atTop = s.captionsAtTop != 0;
    if (lines != live.lines || atTop != live.atTop || width != live.width || height != live.height) {
        live.lines = lines;
        live.atTop = atTop;
        live.width = width;
        live.height = height;
        live.picture = CaptionPicture();
        if (!lines.empty()) {
            std::string error;
            makeCaptionPicture(lines, 1, int(width), int(height), live.picture, error, atTop, live.language);
        }
    }
    if (live.picture.width > 0 && live.picture.height > 0) {
        g.overlay(live.picture.x, live.picture.y, live.picture.width, live.picture.height,
                  live.picture.rgba.data());
    }
}
