// Captions and chapters from the step timeline and the words file: the one place that decides
// which words are shown over which frames, for the simulator's WebVTT, a video's subtitle
// stream, its .vtt file and chapters, and the captions burned into pictures.
#pragma once

#include "frame/timeline.h"
#include "text/words.h"

#include <string> // Required for: lines, titles, WebVTT text
#include <vector> // Required for: cues, chapters

// What a cue may hold and how fast it may be read, in the subtitle guidelines of broadcasters and
// streaming services; characters are grapheme clusters, what a reader sees as one character.
constexpr size_t cueLineLength = 42; // characters a line, Latin scripts and Arabic
constexpr size_t cueLineCount = 2;
constexpr int readingRate = 17;             // characters a second at most, where a step lasts long enough
constexpr size_t chineseCueLineLength = 16; // Chinese characters are read more slowly and take more room
constexpr int chineseReadingRate = 9;

struct CueRules {
    size_t lineLength;
    int readingRate;
};

// The rules of a language's cues: Chinese ("zh", "zh_CN") its own, every other Latin's.
CueRules cueRules(const std::string& language);

// One cue: frames numbered as the timeline numbers them, both ends included.
struct CaptionCue {
    long first;
    long last;
    int step;                       // the step whose caption it shows
    std::vector<std::string> lines; // one or two lines of at most cueLineLength characters
    bool atTop = false;             // shown at the top of the picture (WebVTT "line:0"), not the bottom
};

// One chapter a step, titled by chapterTitle ("Step K: Title"), frames as in CaptionCue.
struct StepChapter {
    std::string title;
    long first;
    long last;
};

// `text` broken into lines of at most `width` characters where the line-breaking rules of
// `language` allow (text/segmentation.h: at spaces; in Chinese between characters, not before a
// closing mark); a word longer than a line is cut.
std::vector<std::string> wrappedLines(const std::string& text, size_t width,
                                      const std::string& language = "en");

// A caption cut into the texts of its cues by the rules of `language`: a cue holds whole
// sentences where they fit, else whole clauses, and only a clause too long for a cue is cut
// between its lines; each sentence begins a line, lines are filled up to the rules' length, made
// even, and taken two at a time.
std::vector<std::vector<std::string>> captionPieces(const std::string& caption,
                                                    const std::string& language = "en");

// The cues of a whole run: every step of `timeline` that has words in `words` gives the cues of
// its caption, cut and timed by the rules of the words' language at `fps` frames a second (see captions.cpp
// for how a step too short for its words is handled). A cue never outlasts the run's last frame.
std::vector<CaptionCue> captionCues(const std::vector<TimelineStep>& timeline, const Words& words,
                                    int sequence, int fps);

// The cues that fall in first..last, each cut to the range.
std::vector<CaptionCue> cuesInRange(const std::vector<CaptionCue>& cues, long first, long last);

// The cue shown on `frame`, null between cues.
const CaptionCue* cueAt(const std::vector<CaptionCue>& cues, long frame);

// The words' "chapter" text ("Step K: Title"), or its "chapter-untitled" ("Step K") for a step
// without a title; the title alone, or the number alone, when the words have no such text.
std::string chapterTitle(const Words& words, int sequence, int step);

// The chapters of the steps that fall in first..last, each cut to the range.
std::vector<StepChapter> stepChapters(const std::vector<TimelineStep>& timeline, const Words& words,
                                      int sequence, long first, long last);

// A WebVTT file of `cues`, or of `chapters`, timed from the start of frame `firstFrame` at `fps`
// frames a second (a cue lasts to the start of the frame after its last). Just the header when
// there are none.
std::string webvttOfCues(const std::vector<CaptionCue>& cues, long firstFrame, int fps);
std::string webvttOfChapters(const std::vector<StepChapter>& chapters, long firstFrame, int fps);

// True for the sequences that run a script of steps (1 to 12); the others have no timeline,
// no words and no captions.
bool sequenceHasSteps(int sequence);

// Every way in which the words of `sequence` do not fit its whole timeline: a step without
// words, words for a step that never runs, the sequence's own title or description missing, two
// steps with one title.
std::vector<std::string> wordsProblems(const Words& words, int sequence,
                                       const std::vector<TimelineStep>& timeline);

// What every output of a run takes: the whole timeline of `sequence` (`timeline`, the run's with
// drawing off, which the sequence runner gives), the words in `language` (English where its
// catalogue has no usable translation), and the cues of the whole run at `fps`. False with
// `error` when the sequence has steps and the words cannot be read; a sequence without steps
// gives no cues and needs no file.
struct RunWords {
    int sequence = 0;
    int fps = 30;
    std::string language;
    std::vector<TimelineStep> timeline;
    Words words;
    std::vector<CaptionCue> cues;
};
bool loadRunWords(int sequence, const std::vector<TimelineStep>& timeline, int fps,
                  const std::string& language, RunWords& run, std::string& error);

// The cues of the range first..last of `run`: made from the step that holds `first` on, so that
// a range opens with the words of its own first step rather than with a cue of the step before
// it running on, and cut to the range.
std::vector<CaptionCue> rangeCues(const RunWords& run, long first, long last);
