// The live captions' switch in the browser: the page shows the step's words as HTML text (read
// from the timeline's JSON), so the C key keeps only the switch and its line; nothing is drawn
// over the scene and no font is loaded.
#include "frame/live_captions.h"

#include "scene/log.h" // Required for: logLine

namespace {

bool shown = false;

} // namespace

void toggleLiveCaptions() {
    shown = !shown;
    logLine("Captions %s\n", shown ? "on" : "off");
}

bool liveCaptionsShown() {
    return shown;
}

void drawLiveCaption() {}
