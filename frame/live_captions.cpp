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

#include <algorithm> // Required for: min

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
    CaptionPicture statusPicture;
    std::string status;
    bool atTop = false;
    unsigned width = 0, height = 0;
    // The run, from its caller: its steps, their cues at its frame rate, and where it stands.
    int sequence = -1;
    std::vector<TimelineStep> timeline;
    std::vector<CaptionCue> cues;
    int framesPerSecond = 30;
    int steps = 0;
    long stepFrames = 0;
};

LiveCaptions live;

// The lines of the cue a video shows `stepFrames` frames into the current step; none without a
// timeline for the step.
std::vector<std::string> cueLinesNow(int step, long stepFrames) {
    for (const TimelineStep& entry : live.timeline) {
        if (entry.step == step) {
            const CaptionCue* cue = cueAt(live.cues, std::min(entry.first + stepFrames, entry.last));
            return cue != nullptr ? cue->lines : std::vector<std::string>();
        }
    }
    return {};
}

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

void setLiveCaptionRun(int sequence, const std::vector<TimelineStep>& timeline, int framesPerSecond) {
    if (sequence == live.sequence && timeline.size() == live.timeline.size() &&
        framesPerSecond == live.framesPerSecond) {
        return;
    }
    live.sequence = sequence;
    live.timeline = timeline;
    live.framesPerSecond = framesPerSecond > 0 ? framesPerSecond : 30;
    live.cues = captionCues(timeline, live.words, sequence, live.framesPerSecond);
}

void setLiveCaptionStatus(int steps, long stepFrames) {
    live.steps = steps;
    live.stepFrames = stepFrames;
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
    // The step's title above the piece of its caption that a video shows at this point of the
    // step: two lines at most, so that the box hides little.
    std::vector<std::string> lines;
    const StepWords* stepText = stepWords(live.words, s.animation, s.animationStep);
    if (stepText != nullptr) {
        lines.push_back(stepText->title);
        for (const std::string& line : cueLinesNow(s.animationStep, live.stepFrames)) {
            lines.push_back(line);
        }
    }
    // Where the run stands, in a box of its own in a corner of the other edge, where the scenes
    // leave the picture black.
    const std::string status =
        stepText == nullptr ? ""
                            : playbackStatus(live.words, s.animationStep, live.steps,
                                             live.stepFrames / live.framesPerSecond, s.animationPause != 0);
    const bool atTop = s.captionsAtTop != 0;
    const bool resized = width != live.width || height != live.height;
    if (lines != live.lines || atTop != live.atTop || resized) {
        live.lines = lines;
        live.picture = CaptionPicture();
        if (!lines.empty()) {
            std::string error;
            makeCaptionPicture(lines, 1, int(width), int(height), live.picture, error, atTop, live.language);
        }
    }
    if (status != live.status || atTop != live.atTop || resized) {
        live.status = status;
        live.statusPicture = CaptionPicture();
        if (!status.empty()) {
            std::string error;
            makeCaptionPicture({status}, 0, int(width), int(height), live.statusPicture, error, !atTop,
                               live.language);
            live.statusPicture.x = std::max(0, int(width) - live.statusPicture.width - int(height) / 20);
        }
    }
    live.atTop = atTop;
    live.width = width;
    live.height = height;
    for (const CaptionPicture* picture : {&live.picture, &live.statusPicture}) {
        if (picture->width > 0 && picture->height > 0) {
            g.overlay(picture->x, picture->y, picture->width, picture->height, picture->rgba.data());
        }
    }
}
