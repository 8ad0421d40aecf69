// The words file's reader: sections, keys and values, UTF-8 checked, step titles held to their
// length; and where the file is found.
#include "text/words.h"

#include "text/data_folder.h"

#include <algorithm>  // Required for: find
#include <cerrno>     // Required for: errno
#include <cstdlib>    // Required for: getenv, strtol
#include <cstring>    // Required for: strerror
#include <filesystem> // Required for: is_regular_file
#include <fstream>    // Required for: reading the file
#include <sstream>    // Required for: reading it whole, splitting it into lines
#include <vector>     // Required for: the folders looked in

// Turns the text of a words file into a Words value and answers lookups in it. findWordsFile picks
// a path, loadWords reads that file whole, and parseWords checks and stores it line by line under
// the section last opened. A second pass in parseWords, once every line is in, refuses incomplete
// steps and fills in shared captions, so a Words is complete only when parsing returned true.
// programText and stepWords then read the result without changing it.
const char* const wordsLanguage = "en";

namespace {

// Strips spaces, tabs and the carriage return that getline leaves on lines ending in CR LF. Blanks
// inside the text stay, and a text of nothing but blanks gives an empty string.
std::string trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return "";
    }
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) without control characters.
bool validUtf8(const std::string& text) {
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t') {
                return false;
            }
            i++;
            continue;
        }
        size_t length = 0;
        unsigned long code = 0;
        // The ranges refuse a stray continuation byte, 0xc0 and 0xc1 (which could only begin
        // overlong forms) and everything from 0xf5 up (beyond U+10FFFF). The mask keeps the lead's
        // payload bits: for C3 A9, 0x03 shifted by six and joined with 0x29 gives 0xE9.
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // A character cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > size) {
            return false;
        }
        for (size_t k = 1; k < length; k++) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3f);
        }
        // The smallest code that needs this many bytes. E0 80 80 passes the lead and continuation
        // tests but decodes to 0, below 0x800, and is refused here as overlong.
        const unsigned long smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
        i += length;
    }
    return true;
}

// A whole positive decimal number of at most six digits, or -1.
int sectionNumber(const std::string& text) {
    // Six digits keep the result well inside an int. Refusing a leading zero leaves each number
    // one spelling, so "01" cannot stand beside "1", and it refuses 0 itself.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos ||
        text[0] == '0') {
        return -1;
    }
    return int(strtol(text.c_str(), nullptr, 10));
}

} // namespace

// Counts code points, not bytes: "né" is three bytes and counts 2. A combining mark counts as a
// character of its own.
size_t characterCount(const std::string& text) {
    size_t count = 0;
    for (char c : text) {
        // Continuation bytes are 10xxxxxx; every other byte begins a character.
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) {
            count++;
        }
    }
    return count;
}

// Starts from an empty Words, so nothing from an earlier call remains. After a failure `words`
// holds whatever was read before the fault and should not be used; `error` is written only on
// failure.
bool parseWords(const std::string& text, const std::string& name, Words& words, std::string& error) {
    words = Words();
    std::istringstream lines(text);
    int sequence = 0, step = 0; // the open section; step 0: the sequence's own
    // The open section when it is [program] or [lesson], and the keys each of them takes.
    std::map<std::string, std::string>* keyed = nullptr;
    bool programSeen = false, lessonSeen = false;
    // The order of both key lists is also the order in which the message about an unknown key
    // names them.
    static const std::vector<std::string> programKeys = {
        "step", "paused", "chapter", "chapter-untitled", "video-title", "video-untitled"};
    static const std::vector<std::string> lessonKeys = {
        "title",   "lead",     "contents",   "languages", "language", "sequence", "steps",       "step",
        "facts",   "no-video", "open-video", "files",     "poster",   "video-of", "live-lead",   "play-here",
        "play",    "pause",    "previous",   "next",      "restart",  "captions", "full-screen", "controls",
        "step-of", "ended",    "scene",      "no-script", "no-webgl", "failed",   "live-files"};
    int lineNumber = 0;
    // Captures lineNumber by reference, so the message names the line being read at the moment of
    // the fault. It returns false so that a caller can report and leave in one statement.
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    for (std::string raw; std::getline(lines, raw);) {
        lineNumber++;
        // Trimming comes before the check because validUtf8 refuses control characters, and a
        // carriage return at the line's end is one.
        if (!validUtf8(trimmed(raw))) {
            return fail("not a line of UTF-8 text");
        }
        const std::string line = trimmed(raw);
        // "#" begins a comment only at the start of a line; inside a value it is ordinary text.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            // A lone "[" fails here too, so the line has at least two characters when the brackets
            // are cut off below.
            if (line.back() != ']') {
                return fail("a section is written [SEQUENCE] or [SEQUENCE.STEP]");
            }
            const std::string inside = line.substr(1, line.size() - 2);
            // A numbered section sets this back to null, which closes [program] or [lesson]. While
            // it is set, the keyed branch below takes every line, so the older sequence and step
            // numbers do no harm.
            keyed = inside == "program" ? &words.program : inside == "lesson" ? &words.lesson : nullptr;
            if (keyed != nullptr) {
                bool& seen = keyed == &words.program ? programSeen : lessonSeen;
                if (seen) {
                    return fail("section " + line + " comes twice");
                }
                seen = true;
                continue;
            }
            const size_t dot = inside.find('.');
            // "12.3" gives sequence 12 and step 3; "12" gives step 0. "12." and "12.0" both give
            // step -1 and are refused, so step 0 can only mean the sequence's own section.
            sequence = sectionNumber(inside.substr(0, dot));
            step = dot == std::string::npos ? 0 : sectionNumber(inside.substr(dot + 1));
            if (sequence < 1 || step < 0) {
                return fail("a section is written [SEQUENCE] or [SEQUENCE.STEP], with numbers from 1");
            }
            SequenceWords& owner = words.sequences[sequence];
            // A sequence's entry may already exist because one of its steps came first, so its own
            // section counts as seen by its texts. A step counts as seen by its entry, which its
            // header makes.
            const bool seen =
                step == 0 ? !owner.title.empty() || !owner.about.empty() : owner.steps.count(step) != 0;
            if (seen) {
                return fail("section " + line + " comes twice");
            }
            // Made at the header, so that a step without a single key is still found by the final
            // pass and refused.
            if (step > 0) {
                owner.steps[step] = StepWords();
            }
            continue;
        }
        // A value left empty ("key =") is found as one, to be refused as such.
        const size_t equals = (line + " ").find(" = ");
        if (equals == std::string::npos) {
            return fail("a line is \"key = value\", a section, a comment or blank");
        }
        if (sequence == 0 && keyed == nullptr) {
            return fail("\"" + line.substr(0, equals) + "\" comes before any section");
        }
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed((line + " ").substr(equals + 3));
        if (keyed != nullptr) {
            const std::vector<std::string>& keys = keyed == &words.program ? programKeys : lessonKeys;
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                std::string known;
                for (const std::string& each : keys) {
                    known += (known.empty() ? "" : each == keys.back() ? " and " : ", ") + each;
                }
                return fail("\"" + key + "\" is no key of this section (the " +
                            (keyed == &words.program ? "program" : "lesson") + " has " + known + ")");
            }
            if (keyed->count(key) != 0) {
                return fail("\"" + key + "\" comes twice in this section");
            }
            if (value.empty()) {
                return fail("\"" + key + "\" has no text");
            }
            (*keyed)[key] = value;
            continue;
        }
        SequenceWords& owner = words.sequences[sequence];
        // Handled apart from the other keys because it sets a flag and stores no text; the caption
        // is copied in after the last line.
        if (step > 0 && key == "shares-caption") {
            StepWords& stepWords = owner.steps[step];
            if (value != "yes") {
                return fail("\"shares-caption\" is written \"shares-caption = yes\"");
            }
            // Catches a caption followed by sharing, and sharing stated twice. The opposite order,
            // sharing followed by a caption, is caught where the caption's slot is chosen.
            if (stepWords.sharesCaption || !stepWords.caption.empty()) {
                return fail("a step has its own caption or shares one, once");
            }
            stepWords.sharesCaption = true;
            continue;
        }
        // Points at the field the value belongs in, so that the checks below serve all four text
        // fields; null means the key is unknown here.
        std::string* slot = nullptr;
        if (step == 0) {
            slot = key == "title" ? &owner.title : key == "about" ? &owner.about : nullptr;
        } else {
            StepWords& stepWords = owner.steps[step];
            slot = key == "title" ? &stepWords.title : key == "caption" ? &stepWords.caption : nullptr;
            if (key == "caption" && stepWords.sharesCaption) {
                return fail("a step has its own caption or shares one, once");
            }
        }
        if (slot == nullptr) {
            return fail("\"" + key + "\" is no key of this section (" +
                        (step == 0 ? "a sequence has title and about" : "a step has title and caption") +
                        ")");
        }
        // A filled field proves a repeated key, because empty values are refused before anything
        // is stored.
        if (!slot->empty()) {
            return fail("\"" + key + "\" comes twice in this section");
        }
        if (value.empty()) {
            return fail("\"" + key + "\" has no text");
        }
        // Measured in characters, so letters of two or three bytes get the same room as English
        // ones. A title of exactly longestStepTitle characters passes.
        if (step > 0 && key == "title" && characterCount(value) > longestStepTitle) {
            return fail("the title has " + std::to_string(characterCount(value)) + " characters, more than " +
                        std::to_string(longestStepTitle));
        }
        *slot = value;
    }
    // A section left without its texts is as wrong as a missing one. A step that shares a caption
    // takes the text of the nearest step before it with its own, in step order.
    for (auto& [number, owner] : words.sequences) {
        // Begins at null for each sequence, so a caption is never shared across sequences. A
        // sharing step does not move it: if step 1 has a caption and steps 2 and 3 share, both
        // copy step 1's.
        const std::string* ownCaption = nullptr;
        for (auto& [stepNumber, stepWords] : owner.steps) {
            const std::string section = "[" + std::to_string(number) + "." + std::to_string(stepNumber) + "]";
            if (stepWords.title.empty()) {
                // The lines are all read by now, so these messages name the section in place of a
                // line number.
                error = name + ": " + section + " has no title";
                return false;
            }
            if (stepWords.sharesCaption) {
                if (ownCaption == nullptr) {
                    error = name + ": " + section + " shares a caption, but no step before it has one";
                    return false;
                }
                stepWords.caption = *ownCaption;
                continue;
            }
            if (stepWords.caption.empty()) {
                error = name + ": " + section + " has no caption";
                return false;
            }
            ownCaption = &stepWords.caption;
        }
    }
    return true;
}

// The path doubles as the name in parse errors. An empty file is no error: it parses to a Words
// without sections.
bool loadWords(const std::string& path, Words& words, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path + ": " + strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parseWords(text.str(), path, words, error);
}

// Looks in the working folder's data, then QUARNEL_DATA, then the installed folder; the first
// regular file wins. For "en" the first candidate is "Data/words/en.txt", which is also returned
// when none exists, so that loading fails with a path to name.
std::string findWordsFile(const std::string& language) {
    const std::string relative = "/words/" + language + ".txt";
    std::vector<std::string> folders = {workingDataFolder};
    const char* environmentValue = getenv("QUARNEL_DATA");
    if (environmentValue != nullptr && environmentValue[0] != '\0') {
        folders.push_back(environmentValue);
    }
    folders.push_back(installedDataFolder(ownExecutablePath()));
    for (const std::string& folder : folders) {
        std::error_code ignored;
        // The installed folder is empty when the executable's path cannot be read; without this
        // test the search would go to "/words" at the root. The error_code form reports trouble
        // without throwing.
        if (!folder.empty() && std::filesystem::is_regular_file(folder + relative, ignored)) {
            return folder + relative;
        }
    }
    return workingDataFolder + relative;
}

// Gives an empty string for a key the file does not set. With "n" as "3", "Step {n}" becomes "Step
// 3"; a mark without a value stays as written.
std::string programText(const Words& words, const std::string& key,
                        const std::map<std::string, std::string>& values) {
    const auto found = words.program.find(key);
    if (found == words.program.end()) {
        return "";
    }
    std::string text = found->second;
    for (const auto& [name, value] : values) {
        const std::string mark = "{" + name + "}";
        // The search resumes after the inserted value, so a value that contains its own mark
        // cannot loop forever.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

// Null when either the sequence or the step is absent. The pointer leads into `words` itself, so
// it must not outlive it or be kept across a new parse into it.
const StepWords* stepWords(const Words& words, int sequence, int step) {
    const auto found = words.sequences.find(sequence);
    if (found == words.sequences.end()) {
        return nullptr;
    }
    const auto stepFound = found->second.steps.find(step);
    return stepFound == found->second.steps.end() ? nullptr : &stepFound->second;
}
