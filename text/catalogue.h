// The translators' catalogues: the template made from the English words, the reading of a
// language's gettext catalogue (po/LANG.po), and the words of a language with English wherever
// its catalogue has nothing usable. No locale is switched: any number of languages in one run.
#pragma once

#include "text/words.h"

#include <map>    // Required for: translations by context
#include <string> // Required for: contexts, texts, errors
#include <vector> // Required for: the entries, the languages

// One text of the words that a translator translates: its context ("1 title", "1.5 caption",
// "program step") and its English, with a note for the translator where the text has a limit.
struct CatalogueEntry {
    std::string context;
    std::string english;
    std::string note;
};

// Every text of `english` in the file's order: per sequence its title and about, then each step's
// title and (unless it shares one) caption; then the programs' own texts ("program step").
std::vector<CatalogueEntry> catalogueEntries(const Words& english);

// The template (.pot) of `english`: a header, then one entry a text with its context as msgctxt.
std::string catalogueTemplate(const Words& english);

// What a catalogue holds for the programs: the translations that are usable, by context, each
// with the English it translates. An entry marked fuzzy, obsolete or left empty is not taken.
struct Catalogue {
    std::string language; // the header's Language, as "pt_BR"; may be empty
    struct Translation {
        std::string english;
        std::string text;
    };
    std::map<std::string, Translation> translations;
    size_t fuzzy = 0; // entries marked fuzzy (left out)
};

// Reads the text of a .po file; false with `error` "NAME:LINE: why" at the first fault of form.
bool parseCatalogue(const std::string& text, const std::string& name, Catalogue& catalogue,
                    std::string& error);

// `english` with each text replaced by the catalogue's translation of the same context where
// that translation is of the same English text: a changed English text (not yet translated
// again), a fuzzy or a missing entry keeps the English.
Words translatedWords(const Words& english, const Catalogue& catalogue);

// The English language, the source of every other.
extern const char* const sourceLanguage;

// The catalogue of `language` ("de", "pt_BR"): po/LANG.po in the working folder, else
// words/LANG.po in QUARNEL_DATA or in the installed data folder; the working folder's name when
// none holds it.
std::string findCatalogueFile(const std::string& language);

// The languages shipped: English first, then those the LINGUAS file beside the catalogues names,
// in its order (a catalogue not named there is being written and can still be asked for).
std::vector<std::string> wordsLanguages();

// True when `language` is written as a catalogue's name is: two or three small letters, then
// optionally "_" and two capitals ("ar", "pt_BR").
bool languageNameWellFormed(const std::string& language);

// The words of `language`: the English words file, translated by the language's catalogue
// unless it is English. False with `error` when a file cannot be read or parsed, or the
// language has no catalogue. `englishFile`, when given, is read in place of the English words file.
bool loadLanguageWords(const std::string& language, Words& words, std::string& error,
                       const std::string& englishFile = "");

// The language of the live program from the locale's variables, read as gettext reads them: the
// values of LANGUAGE (a list, "de:fr"), LC_ALL, LC_MESSAGES and LANG, null or empty when unset.
// LANGUAGE comes first unless the locale is "C" or "POSIX"; then the first set of the others.
// Each name ("de_AT.UTF-8@euro") is taken as itself or as its language alone ("de"), the first
// found among `available`; English when none is.
std::string languageFromLocale(const char* language, const char* lcAll, const char* lcMessages,
                               const char* lang, const std::vector<std::string>& available);

// True for the languages written from right to left ("ar", "fa", "he", "ur"): their lines are laid
// out so, and a page in them is.
bool languageRightToLeft(const std::string& language);
