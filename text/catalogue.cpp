// Gettext catalogues without gettext: the template written from the English words, a .po file
// read into translations by context, and a language's words made from both.
#include "text/catalogue.h"

#include "text/data_folder.h"

#include <algorithm>  // Required for: find
#include <cerrno>     // Required for: errno
#include <cstring>    // Required for: strerror
#include <filesystem> // Required for: the folder of a file
#include <fstream>    // Required for: reading a catalogue
#include <sstream>    // Required for: reading it whole, splitting it into lines

// Turns the English words into a translator's template, and a translated .po file back into a
// Words object. Both directions go through slotsOf, which pairs a context such as "3.2 caption"
// with a pointer to the text it names, so the template and the reader agree on the keys. Loading a
// language reads the English words first, parses the catalogue, then overwrites the English texts
// whose translation still fits; the rest stay English. The remaining functions find the catalogue
// folder, list the languages in it and pick one from the locale variables.
const char* const sourceLanguage = "en";

namespace {

// One translatable text with its key and the translator's note. The pointer leads into the Words
// given to slotsOf, so a slot is usable just as long as that object lives and its sequences, steps
// and texts stay in place.
struct EntrySlot {
    std::string context;
    std::string note;
    std::string* text;
};

// The limit comes from longestStepTitle, so the note in the template follows when that constant
// changes.
std::string stepTitleNote() {
    return "A step's title: at most " + std::to_string(longestStepTitle) +
           " characters; no two titles of one sequence the same.";
}

// Every translatable text of `words`, where it is kept, in the file's order.
std::vector<EntrySlot> slotsOf(Words& words) {
    // The contexts built here are the keys stored in translators' files: changing their spelling,
    // "3 title" or "3.2 caption" for instance, makes existing translations miss their slot and the
    // text fall back to English.
    std::vector<EntrySlot> slots;
    for (auto& [number, sequence] : words.sequences) {
        const std::string section = std::to_string(number);
        slots.push_back({section + " title", "The sequence's title.", &sequence.title});
        slots.push_back(
            {section + " about", "What the sequence shows, for the lesson page.", &sequence.about});
        for (auto& [stepNumber, step] : sequence.steps) {
            const std::string stepSection = section + "." + std::to_string(stepNumber);
            slots.push_back({stepSection + " title", stepTitleNote(), &step.title});
            // A step that shares its caption gets no slot, so translators see the text once;
            // translatedWords copies the translation into it afterwards.
            if (!step.sharesCaption) {
                slots.push_back({stepSection + " caption",
                                 "What the student should notice in this step, and why; shown as subtitles.",
                                 &step.caption});
            }
        }
    }
    for (auto& [key, text] : words.program) {
        // rfind with position 0 can match at the start alone, so this is a prefix test: "video
        // name" passes, "my video" does not. It changes the note, not the context.
        const bool video = key.rfind("chapter", 0) == 0 || key.rfind("video", 0) == 0;
        slots.push_back(
            {"program " + key,
             video ? "A video's own text (its chapters, its name); keep each {name} as it is: "
                     "the program fills it in."
                   : "The live program's own text; keep each {name} as it is: the program fills it in.",
             &text});
    }
    for (auto& [key, text] : words.lesson) {
        slots.push_back(
            {"lesson " + key,
             key == "language"
                 ? "The name of this language in itself, as the page's switch of languages shows it."
                 : "The lesson page's own text; keep each {name} as it is: the page fills it in.",
             &text});
    }
    return slots;
}

// A text as a PO string: quoted, with the escapes gettext reads.
std::string quoted(const std::string& text) {
    // Bytes of multi-byte UTF-8 letters fall to the default case and pass unchanged. A text such
    // as say "hi" becomes "say \"hi\"", which unquoted turns back.
    std::string result = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            result += "\\\"";
            break;
        case '\\':
            result += "\\\\";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\t':
            result += "\\t";
            break;
        default:
            result += c;
        }
    }
    return result + "\"";
}

// The text of a PO string ("..." with escapes); false when it is no such string.
bool unquoted(const std::string& text, std::string& result) {
    result.clear();
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return false;
    }
    // The loop stops before the closing quote, so a bare quote met inside means the string ended
    // early and the line is refused.
    for (size_t i = 1; i + 1 < text.size(); i++) {
        char c = text[i];
        if (c == '"') {
            return false;
        }
        if (c == '\\') {
            // The escaped character must come before the closing quote. In "a\" the size is 4 and
            // the backslash is at 2, so 2 + 2 reaches the size: the backslash has taken the last
            // quote and the string has no end.
            if (i + 2 >= text.size()) {
                return false;
            }
            const char escaped = text[++i];
            // The two strings pair up by position: n at 0 gives a line break, r at 4 a carriage
            // return. A new escape needs its character at the same place in both.
            const std::string from = "nt\\\"r", to = "\n\t\\\"\r";
            const size_t at = from.find(escaped);
            if (at == std::string::npos) {
                return false;
            }
            c = to[at];
        }
        result += c;
    }
    return true;
}

// Carriage returns count as blanks, which lets parseCatalogue read files with Windows line ends. A
// text of blanks alone gives an empty string.
std::string trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return "";
    }
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// A translation is shown as one line of a caption or a title: one with a control character
// (a line break among them) is not taken.
bool showable(const std::string& text) {
    for (char c : text) {
        // Where char is signed, the bytes of letters beyond ASCII are negative and would count as
        // below 0x20 without the cast, refusing every translation with an accent.
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return !trimmed(text).empty();
}

// The folder of the catalogues that go with the English words file in use: po/ beside a
// checkout's Data/, else the words folder that holds it.
std::string catalogueFolder() {
    const std::string english = findWordsFile(sourceLanguage);
    // The slash is added so that a folder whose name merely begins like workingDataFolder does not
    // match. The "po" returned is relative to the current directory.
    if (english.rfind(std::string(workingDataFolder) + "/", 0) == 0) {
        return "po";
    }
    return std::filesystem::path(english).parent_path().string();
}

} // namespace

std::vector<CatalogueEntry> catalogueEntries(const Words& english) {
    // slotsOf hands out writable pointers and so needs a Words that is not const; the copy keeps
    // the caller's object out of reach.
    Words copy = english;
    std::vector<CatalogueEntry> entries;
    for (const EntrySlot& slot : slotsOf(copy)) {
        entries.push_back({slot.context, *slot.text, slot.note});
    }
    return entries;
}

// The header is the entry with an empty msgid and no msgctxt, which is how parseCatalogue
// recognises it. Each note is written after a single "#. ", so a note must not contain a line
// break.
std::string catalogueTemplate(const Words& english) {
    std::string text = "# The words of Quarnel's twelve sequences, for translators.\n"
                       "# Made from Data/words/en.txt by script/words-template; do not change it by hand.\n"
                       "msgid \"\"\n"
                       "msgstr \"\"\n"
                       "\"Project-Id-Version: quarnel\\n\"\n"
                       "\"Language: \\n\"\n"
                       "\"MIME-Version: 1.0\\n\"\n"
                       "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                       "\"Content-Transfer-Encoding: 8bit\\n\"\n";
    for (const CatalogueEntry& entry : catalogueEntries(english)) {
        text += "\n#. " + entry.note + "\nmsgctxt " + quoted(entry.context) + "\nmsgid " +
                quoted(entry.english) + "\nmsgstr \"\"\n";
    }
    return text;
}

// Reads line by line into one open entry, which finish files into the catalogue when a blank line,
// the next entry or the end of the text closes it. On a malformed line it returns false with name,
// line number and reason in error; the catalogue then still holds the entries filed before that
// line.
bool parseCatalogue(const std::string& text, const std::string& name, Catalogue& catalogue,
                    std::string& error) {
    catalogue = Catalogue();
    struct Entry {
        std::string context, english, translation, ignored;
        bool hasContext = false, hasEnglish = false, fuzzy = false, obsolete = false;
    } entry;
    std::string* target = nullptr; // where a continued string goes
    int lineNumber = 0;
    auto finish = [&]() {
        if (!entry.obsolete && entry.hasEnglish) {
            // Tested before the fuzzy flag, so a header marked fuzzy still gives its language and
            // is not counted.
            if (entry.english.empty() && !entry.hasContext) {
                // The header: "Name: value" lines.
                std::istringstream fields(entry.translation);
                for (std::string field; std::getline(fields, field);) {
                    if (field.rfind("Language:", 0) == 0) {
                        catalogue.language = trimmed(field.substr(9));
                    }
                }
            } else if (entry.fuzzy) {
                catalogue.fuzzy++;
            } else if (!entry.translation.empty()) {
                // An entry without a translation never gets here, so an unfilled template parses
                // to no translations. When a context appears twice, the later entry replaces the
                // earlier.
                catalogue.translations[entry.context] = {entry.english, entry.translation};
            }
        }
        entry = Entry();
        // With no target, a quoted line right after a blank line is an error instead of being
        // added to a closed entry.
        target = nullptr;
    };
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    std::istringstream lines(text);
    for (std::string raw; std::getline(lines, raw);) {
        lineNumber++;
        const std::string line = trimmed(raw);
        if (line.empty()) {
            finish();
            continue;
        }
        // This and the flag test must come before the general comment test, which would swallow
        // both. One such line drops the whole entry up to the next blank line.
        if (line.rfind("#~", 0) == 0) {
            entry.obsolete = true;
            continue;
        }
        if (line.rfind("#,", 0) == 0) {
            entry.fuzzy = entry.fuzzy || line.find("fuzzy") != std::string::npos;
            continue;
        }
        if (line[0] == '#') {
            continue;
        }
        std::string value;
        if (line[0] == '"') {
            if (target == nullptr || !unquoted(line, value)) {
                return fail("a string belongs after msgctxt, msgid or msgstr and is written \"...\"");
            }
            *target += value;
            continue;
        }
        const size_t space = line.find(' ');
        const std::string keyword = line.substr(0, space);
        // The test for a missing space has to come first: substr throws when its start is npos.
        if (space == std::string::npos || !unquoted(trimmed(line.substr(space)), value)) {
            return fail("a line is a keyword and a string, a string, a comment or blank");
        }
        if (keyword == "msgctxt") {
            // A msgctxt after a msgid begins a new entry even without a blank line between. Before
            // any msgid it belongs to the entry already open, so flags read above it are kept.
            if (entry.hasEnglish) {
                finish();
            }
            entry.hasContext = true;
            entry.context = value;
            target = &entry.context;
        } else if (keyword == "msgid") {
            if (entry.hasEnglish) {
                finish();
            }
            entry.hasEnglish = true;
            entry.english = value;
            target = &entry.english;
        } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
            entry.translation = value;
            target = &entry.translation;
        } else if (keyword == "msgid_plural" || keyword.rfind("msgstr[", 0) == 0) {
            // Plural forms are parsed and dropped, but they still need a target so that their
            // continued strings are accepted and do not run into the translation.
            entry.ignored = value;
            target = &entry.ignored;
        } else {
            return fail("\"" + keyword + "\" is no keyword of a catalogue");
        }
    }
    // The last entry may have no blank line after it.
    finish();
    return true;
}

Words translatedWords(const Words& english, const Catalogue& catalogue) {
    Words words = english;
    for (const EntrySlot& slot : slotsOf(words)) {
        // The translation is taken only if its msgid equals the present English text. After an
        // English sentence is edited, its old translation no longer matches and the English shows
        // until the catalogue is updated.
        const auto found = catalogue.translations.find(slot.context);
        if (found != catalogue.translations.end() && found->second.english == *slot.text &&
            showable(found->second.text)) {
            *slot.text = trimmed(found->second.text);
        }
    }
    // A shared caption is the translation of the caption it shares.
    for (auto& [number, sequence] : words.sequences) {
        // Starts at null for each sequence, so a caption is never carried over from the sequence
        // before. With steps 1 (own), 2 (shared), 3 (own), step 2 gets step 1's translated
        // caption.
        const std::string* own = nullptr;
        for (auto& [stepNumber, step] : sequence.steps) {
            if (!step.sharesCaption) {
                own = &step.caption;
            } else if (own != nullptr) {
                step.caption = *own;
            }
        }
    }
    return words;
}

// Accepts "de" and "pt_BR"; refuses "pt_", whose region is empty, and "zh_Hans", whose region has
// four letters. Names that pass hold letters and at most one underscore, so they add no slash or
// dot to the path findCatalogueFile builds.
bool languageNameWellFormed(const std::string& language) {
    const size_t underscore = language.find('_');
    const std::string base = language.substr(0, underscore);
    if (base.size() < 2 || base.size() > 3 ||
        base.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) {
        return false;
    }
    if (underscore == std::string::npos) {
        return true;
    }
    const std::string region = language.substr(underscore + 1);
    return region.size() == 2 && region.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
}

std::string findCatalogueFile(const std::string& language) {
    return catalogueFolder() + "/" + language + ".po";
}

std::vector<std::string> wordsLanguages() {
    std::vector<std::string> languages = {sourceLanguage};
    // If LINGUAS cannot be opened the loop reads nothing and English is the only language offered.
    std::ifstream list(catalogueFolder() + "/LINGUAS");
    for (std::string line; std::getline(list, line);) {
        std::istringstream names(line.substr(0, line.find('#')));
        for (std::string name; names >> name;) {
            // Malformed names and repeats are skipped silently, English among the repeats as it is
            // already first.
            if (languageNameWellFormed(name) &&
                std::find(languages.begin(), languages.end(), name) == languages.end()) {
                languages.push_back(name);
            }
        }
    }
    return languages;
}

bool loadLanguageWords(const std::string& language, Words& words, std::string& error,
                       const std::string& englishFile) {
    if (!languageNameWellFormed(language)) {
        error = "\"" + language +
                "\" is no language name (two or three small letters, as de, or with a region, as pt_BR)";
        return false;
    }
    // English is loaded for every language, since translatedWords needs it to compare with and to
    // fall back on. If the catalogue then fails, words is left holding the English.
    if (!loadWords(englishFile.empty() ? findWordsFile(sourceLanguage) : englishFile, words, error)) {
        return false;
    }
    if (language == sourceLanguage) {
        return true;
    }
    const std::string path = findCatalogueFile(language);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "no words in the language " + language + ": cannot read " + path + ": " + strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    Catalogue catalogue;
    if (!parseCatalogue(text.str(), path, catalogue, error)) {
        return false;
    }
    words = translatedWords(words, catalogue);
    // The language is the one asked for; the catalogue's own Language field is not compared with
    // it.
    words.language = language;
    return true;
}

std::string languageFromLocale(const char* language, const char* lcAll, const char* lcMessages,
                               const char* lang, const std::vector<std::string>& available) {
    auto set = [](const char* value) { return value != nullptr && value[0] != '\0'; };
    // The first variable that is set and not empty wins, in the order LC_ALL, LC_MESSAGES, LANG.
    const char* locale = set(lcAll) ? lcAll : set(lcMessages) ? lcMessages : set(lang) ? lang : nullptr;
    const std::string localeName = locale == nullptr ? "" : locale;
    std::vector<std::string> wanted;
    // The LANGUAGE list is ignored under the plain C locale, "C.UTF-8" included, but is used when
    // no locale variable is set at all.
    if (set(language) && localeName != "C" && localeName != "POSIX" && localeName.rfind("C.", 0) != 0) {
        std::istringstream names(language);
        for (std::string name; std::getline(names, name, ':');) {
            wanted.push_back(name);
        }
    }
    wanted.push_back(localeName);
    for (std::string name : wanted) {
        name = name.substr(0, name.find_first_of(".@"));
        // The full name is tried before its base. With "pt_BR:de" and only en and de available,
        // pt_BR and pt both miss and de is returned; "de_AT.UTF-8" loses its encoding, then its
        // region, and also gives de.
        for (const std::string& candidate : {name, name.substr(0, name.find('_'))}) {
            if (std::find(available.begin(), available.end(), candidate) != available.end()) {
                return candidate;
            }
        }
    }
    return sourceLanguage;
}

// The region plays no part: "ar_EG" counts as "ar". fontPackage in caption_picture.cpp lists the
// same four codes, so a language added here needs a look there too.
bool languageRightToLeft(const std::string& language) {
    const std::string base = language.substr(0, language.find('_'));
    return base == "ar" || base == "fa" || base == "ur" || base == "he";
}
