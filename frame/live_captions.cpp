// The live captions: their switch, the words read once, the box made again only when the step or
// the size changes.
#include "frame/live_captions.h"

#include "draw/backend.h"
#include "frame/captions.h"
#include "scene/scene.h"
#include "text/caption_picture.h"
#include "text/words.h"

#include <cstdio> // Required for: printf

namespace {

struct LiveCaptions {
    bool shown = false;
    bool loaded = false; // the words were read, or failed to be
    bool usable = false; // words and font loaded
    Words words;
    // The box in use, and what it was made for.
    CaptionPicture picture;
    int sequence = -1, step = -1;
    unsigned width = 0, height = 0;
};

LiveCaptions live;

} // namespace

void toggleLiveCaptions() {
    live.shown = !live.shown;
    printf("Captions %s\n", live.shown ? "on" : "off");
    if (live.shown && !live.loaded) {
        live.loaded = true;
        std::string error;
        live.usable = loadWords(findWordsFile(wordsLanguage), live.words, error) && captionFontsLoad(error);
        if (!live.usable) {
            printf("Captions cannot be shown: %s\n", error.c_str());
        }
    }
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
    if (s.animation != live.sequence || s.animationStep != live.step || width != live.width ||
        height != live.height) {
        live.sequence = s.animation;
        live.step = s.animationStep;
        live.width = width;
        live.height = height;
        live.picture = CaptionPicture();
        // The step's title above its caption, broken as a cue's lines are.
        const StepWords* stepText = stepWords(live.words, s.animation, s.animationStep);
        if (stepText != nullptr) {
            std::vector<std::string> lines = {stepText->title};
            for (const std::string& line : wrappedLines(stepText->caption, cueLineLength)) {
                lines.push_back(line);
            }
            std::string error;
            makeCaptionPicture(lines, 1, int(width), int(height), live.picture, error);
        }
    }
    if (live.picture.width > 0 && live.picture.height > 0) {
        g.overlay(live.picture.x, live.picture.y, live.picture.width, live.picture.height,
                  live.picture.rgba.data());
    }
}
