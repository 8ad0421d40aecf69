// The line that says where a live run stands, "Step K of N · M:SS", and "Paused" while paused:
// the words file's [program] texts with the numbers filled in. No drawing, no font: the window's
// captions and the web page both show it.
#pragma once

#include "text/words.h" // Required for: Words, programText

#include <string> // Required for: the line

// "M:SS" of `seconds`.
std::string minutesAndSeconds(long seconds);

// The words' "step" text for step `step` of `steps`, `stepSeconds` into it, then, when `paused`,
// their "paused" text, three spaces apart; a text the words lack is left out.
std::string playbackStatus(const Words& words, int step, int steps, long stepSeconds, bool paused);
