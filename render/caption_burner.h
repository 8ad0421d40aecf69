// Captions burned into rendered frames (--captions burn): the run's cues from the timeline and
// the words, and each cue's box drawn once at the picture's final size and laid over the frame
// just before it is written.
#pragma once

#include "frame/captions.h"
#include "render/options.h"
#include "text/caption_picture.h"

#include <string> // Required for: errors

class CaptionBurner {
  public:
    // With options.burnCaptions: the cues of the sequence's whole run (`steps`, its timeline) at
    // options.fps, and the caption font. False with `error` when the words or the font cannot be
    // loaded; without the option, true.
    bool begin(const RenderOptions& options, const std::vector<TimelineStep>& steps, std::string& error);
    // Draws the cue of `frame` into width x height RGB pixels, rows bottom first as they are read
    // back; the pixels stay as they are between cues and without the option.
    bool burn(long frame, unsigned char* rgb, int width, int height, std::string& error);

  private:
    bool on = false;
    std::vector<CaptionCue> cues;
    std::string language;              // the cues' language, which chooses the font and the layout
    const CaptionCue* drawn = nullptr; // the cue whose box `picture` holds
    int drawnWidth = 0, drawnHeight = 0;
    CaptionPicture picture;
};
