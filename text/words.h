// The words of the sequences: a title and a short description for each sequence, a title and a
// caption for each step of its script, read from the translator's file Data/words/LANG.txt.
#pragma once

#include <map>    // Required for: sequences and steps by number
#include <string> // Required for: texts, file names, errors
#include <vector> // Required for: the problems found

// The longest step title, in characters: it must fit a chapter list and one caption line.
constexpr size_t longestStepTitle = 40;

struct StepWords {
    std::string title;   // what happens, at most longestStepTitle characters
    std::string caption; // one or two short sentences: what is seen and why
    // True when the step has no caption of its own ("shares-caption = yes") and shows that of the
    // nearest step before it that has one; `caption` then holds that caption's text.
    bool sharesCaption = false;
};

struct SequenceWords {
    std::string title;
    std::string about;              // what the sequence shows, for a lesson page
    std::map<int, StepWords> steps; // by step number, as the timeline numbers them
};

// One language's words, by sequence number, and the programs' own texts by key (the live status
// line's "step" and "paused", a video's "chapter" and "video-title"). All texts UTF-8.
struct Words {
    std::string language = "en"; // a catalogue's name ("de", "zh_CN"); its cues are cut by its rules
    std::map<int, SequenceWords> sequences;
    std::map<std::string, std::string> program;
    std::map<std::string, std::string> lesson; // the lesson page's own texts by key ("contents")
};

// Reads the text of a words file: blank lines and lines beginning with '#' are left out;
// "[N]" opens sequence N, "[N.K]" its step K; "key = value" lines follow, the value being the
// rest of the line after the first " = ", trimmed. A sequence takes title and about, a step
// title and caption, each once and not empty; in place of its caption a step may say
// "shares-caption = yes", to show the caption of the nearest step before it that has its own.
// False with `error` "NAME:LINE: why" at the first fault, invalid UTF-8 and a step title over
// longestStepTitle characters among them.
bool parseWords(const std::string& text, const std::string& name, Words& words, std::string& error);

// Reads and parses the file at `path`; false with `error` naming it when it cannot be read.
bool loadWords(const std::string& path, Words& words, std::string& error);

// The words file of `language` ("en") in the data folder: Data/words/en.txt in the working
// folder, in QUARNEL_DATA or in the installed data folder, as the glyph bitmaps are found; the
// working folder's name when none holds it, so that reading it fails with that name.
std::string findWordsFile(const std::string& language);

// The language of every output (the only one written so far).
extern const char* const wordsLanguage;

// The words of step `step` of sequence `sequence`; null when the file has none.
const StepWords* stepWords(const Words& words, int sequence, int step);

// The programs' text `key`, with each "{name}" of `values` filled in; empty when the file has
// none.
std::string programText(const Words& words, const std::string& key,
                        const std::map<std::string, std::string>& values = {});

// The number of characters (code points) of a UTF-8 text.
size_t characterCount(const std::string& text);
