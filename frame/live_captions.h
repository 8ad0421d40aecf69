// The live window's captions: the C key shows and hides the current step's title and caption and
// where the run stands ("Step K of N · M:SS", "Paused"), drawn as a burned caption is drawn
// (text/caption_picture.h), at the sequence's place (`captionsAtTop`), over the scene before the
// frame ends. Off at start, so that every picture and line stays as it was.
#pragma once

#include "frame/timeline.h" // Required for: TimelineStep

#include <string> // Required for: the language
#include <vector> // Required for: the run's steps

// Switches the captions on or off and prints "Captions on" or "Captions off". The first time
// they go on, the words file is read; a file or font that cannot be loaded is named in one more
// line, and nothing is drawn.
void toggleLiveCaptions();

// While the captions are on: the title and caption of the sequence's current step, through the
// drawing seam's overlay, sized for the scene's size (resizeGLScene). Nothing while they are
// off, for a step without words, or on a back end that does not draw.
void drawLiveCaption();

// The run whose captions are shown: `sequence`'s whole step timeline, whose cues are laid out at
// `framesPerSecond` as a video's are; the box shows the piece of the caption a video shows at
// the same point of the step. Nothing is done when it is the run given last.
void setLiveCaptionRun(int sequence, const std::vector<TimelineStep>& timeline, int framesPerSecond);
// Where the run stands: its number of steps and the unpaused frames into the current step. The
// window's event loop gives both before every frame while the captions are on.
void setLiveCaptionStatus(int steps, long stepFrames);

// True while the captions are on.
bool liveCaptionsShown();

// The language of the captions, a catalogue's name as "de" (English until set); set before they
// are first turned on.
void setLiveCaptionsLanguage(const std::string& language);
