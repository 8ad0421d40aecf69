// The burned captions: cues looked up by frame, a box made when the cue or the size changes.
#include "render/caption_burner.h"

bool CaptionBurner::begin(const RenderOptions& options, const std::vector<TimelineStep>& steps,
                          std::string& error) {
    on = options.burnCaptions;
    if (!on) {
        return true;
    }
    RunWords run;
    if (!loadRunWords(options.sequence, steps, options.fps, options.language, run, error) ||
        !captionFontsLoad(options.language, error)) {
        return false;
    }
    // The range's own cues, the same in every worker whatever part it draws.
    const long last = options.to >= 0 ? options.to : steps.empty() ? 0 : steps.back().last;
    cues = rangeCues(run, options.from, last);
    language = options.language;
    return true;
}

bool CaptionBurner::burn(long frame, unsigned char* rgb, int width, int height, std::string& error) {
    const CaptionCue* cue = on ? cueAt(cues, frame) : nullptr;
    if (cue == nullptr) {
        return true;
    }
    if (cue != drawn || width != drawnWidth || height != drawnHeight) {
        if (!makeCaptionPicture(cue->lines, 0, width, height, picture, error, cue->atTop, language)) {
            return false;
        }
        drawn = cue;
        drawnWidth = width;
        drawnHeight = height;
    }
    burnCaption(rgb, width, height, true, picture);
    return true;
}
