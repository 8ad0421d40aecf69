// The translators' catalogues: the template made from the English words, a catalogue read back
// with its fuzzy and obsolete entries left out, English wherever a translation is not usable,
// gettext's own tools on our files, and the shipped catalogues against the template.
#include "frame/captions.h"
#include "sequences/runner.h"
#include "tests/support/child_program.h"
#include "text/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem> // Required for: the catalogues of the tree
#include <fstream>    // Required for: fixture files
#include <set>        // Required for: contexts
#include <sstream>    // Required for: reading files whole

namespace {

const char* const englishWords = R"([8]
title = A short cut
about = The charges take a "short cut" \ over five turns.

[8.1]
title = The current is switched on
caption = The battery is switched on. Charges flow.

[8.2]
title = A short cut over five turns
shares-caption = yes

[8.3]
title = The golden bands
caption = The charges take the straight way over the golden bands.
)";

Words english() {
    Words words;
    std::string error;
    EXPECT_TRUE(parseWords(englishWords, "en.txt", words, error)) << error;
    return words;
}

Catalogue parsedCatalogue(const std::string& text) {
    Catalogue catalogue;
    std::string error;
    EXPECT_TRUE(parseCatalogue(text, "de.po", catalogue, error)) << error;
    return catalogue;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A German catalogue of the fixture: 8.1's caption fuzzy, 8.3's caption of an older English,
// the sequence's about left empty, and an obsolete entry.
const char* const germanCatalogue = R"(# German
msgid ""
msgstr ""
"Language: de\n"
"Content-Type: text/plain; charset=UTF-8\n"

msgctxt "8 title"
msgid "A short cut"
msgstr "Eine "
"Abkürzung"

msgctxt "8 about"
msgid "The charges take a \"short cut\" \\ over five turns."
msgstr ""

msgctxt "8.1 title"
msgid "The current is switched on"
msgstr "Der Strom wird eingeschaltet"

#, fuzzy
#| msgid "The battery is on."
msgctxt "8.1 caption"
msgid "The battery is switched on. Charges flow."
msgstr "Die Batterie ist an."

msgctxt "8.2 title"
msgid "A short cut over five turns"
msgstr "Eine Abkürzung über fünf Windungen"

msgctxt "8.3 caption"
msgid "The charges take the golden bands."
msgstr "Die Ladungen nehmen die goldenen Bänder."

#~ msgctxt "8.4 title"
#~ msgid "Gone"
#~ msgstr "Weg"
)";

} // namespace

TEST(Catalogue, TheTemplateHoldsEveryTextOnceWithItsContextAndReadsBack) {
    const Words words = english();
    const std::string pot = catalogueTemplate(words);
    const Catalogue read = parsedCatalogue(pot);
    // A template translates nothing: every entry is empty, and so not taken.
    EXPECT_TRUE(read.translations.empty());
    std::vector<std::string> contexts;
    for (const CatalogueEntry& entry : catalogueEntries(words)) {
        contexts.push_back(entry.context);
    }
    // The shared caption is no text of its own.
    const std::vector<std::string> expected = {"8 title",   "8 about",   "8.1 title",  "8.1 caption",
                                               "8.2 title", "8.3 title", "8.3 caption"};
    EXPECT_EQ(contexts, expected);
    // Quotes and backslashes survive the round trip through a translation of the same text.
    std::string translated = pot;
    const std::string about =
        "msgid \"The charges take a \\\"short cut\\\" \\\\ over five turns.\"\nmsgstr \"\"";
    ASSERT_NE(translated.find(about), std::string::npos) << pot;
    translated.replace(
        translated.find(about), about.size(),
        "msgid \"The charges take a \\\"short cut\\\" \\\\ over five turns.\"\nmsgstr \"\\\"Ab\\\" \\\\\"");
    const Words german = translatedWords(words, parsedCatalogue(translated));
    EXPECT_EQ(german.sequences.at(8).about, "\"Ab\" \\");
}

TEST(Catalogue, OnlyUsableTranslationsOfTheSameEnglishAreTakenTheRestStaysEnglish) {
    const Words words = english();
    const Catalogue catalogue = parsedCatalogue(germanCatalogue);
    EXPECT_EQ(catalogue.language, "de");
    EXPECT_EQ(catalogue.fuzzy, 1u);
    EXPECT_EQ(catalogue.translations.count("8.4 title"), 0u);
    const Words german = translatedWords(words, catalogue);
    const SequenceWords& sequence = german.sequences.at(8);
    EXPECT_EQ(sequence.title, "Eine Abkürzung");            // continued strings joined
    EXPECT_EQ(sequence.about, words.sequences.at(8).about); // empty: English
    EXPECT_EQ(sequence.steps.at(1).title, "Der Strom wird eingeschaltet");
    EXPECT_EQ(sequence.steps.at(1).caption, words.sequences.at(8).steps.at(1).caption); // fuzzy
    EXPECT_EQ(sequence.steps.at(2).title, "Eine Abkürzung über fünf Windungen");
    // The sharing step shows what the step it shares with shows, in whatever language that is.
    EXPECT_EQ(sequence.steps.at(2).caption, sequence.steps.at(1).caption);
    EXPECT_EQ(sequence.steps.at(3).caption, words.sequences.at(8).steps.at(3).caption); // older English
    EXPECT_EQ(sequence.steps.at(3).title, "The golden bands");                          // missing

    // A translation that would break a caption's line is not shown either.
    Catalogue broken = catalogue;
    broken.translations["8.1 title"].text = "Der Strom\nwird eingeschaltet";
    EXPECT_EQ(translatedWords(words, broken).sequences.at(8).steps.at(1).title, "The current is switched on");
    broken.translations["8.1 title"].text = "   ";
    EXPECT_EQ(translatedWords(words, broken).sequences.at(8).steps.at(1).title, "The current is switched on");
}

TEST(Catalogue, AFaultOfFormNamesTheFileAndLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"msgid \"a\"\nmsgstr \"b\nc\"\n",
         "de.po:2: a line is a keyword and a string, a string, a comment or blank"},
        {"\"stray\"\n", "de.po:1: a string belongs after msgctxt, msgid or msgstr and is written \"...\""},
        {"msgid \"a\"\nmsgfoo \"b\"\n", "de.po:2: \"msgfoo\" is no keyword of a catalogue"},
        {"msgid \"a\\q\"\n", "de.po:1: a line is a keyword and a string, a string, a comment or blank"},
        {"msgid \"a\" \"b\"\n", "de.po:1: a line is a keyword and a string, a string, a comment or blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Catalogue catalogue;
        std::string error;
        EXPECT_FALSE(parseCatalogue(c.text, "de.po", catalogue, error));
        EXPECT_EQ(error, c.error);
    }
    // Entries need no blank line between them; plural forms are read past.
    const Catalogue close =
        parsedCatalogue("msgctxt \"a\"\nmsgid \"x\"\nmsgstr \"y\"\nmsgctxt \"b\"\nmsgid \"z\"\n"
                        "msgid_plural \"zs\"\nmsgstr[0] \"w\"\nmsgstr[1] \"ws\"\n");
    ASSERT_EQ(close.translations.size(), 2u);
    EXPECT_EQ(close.translations.at("a").text, "y");
    EXPECT_EQ(close.translations.at("b").text, "w");
}

TEST(Catalogue, LanguageNamesAreCheckedBeforeAnyFileIsLookedFor) {
    const std::pair<std::string, bool> names[] = {
        {"de", true},     {"pt_BR", true},   {"zh_CN", true}, {"ast", true},
        {"", false},      {"d", false},      {"DE", false},   {"pt_br", false},
        {"../en", false}, {"de_DEU", false}, {"de/", false},  {"zh-CN", false},
    };
    for (const auto& [name, good] : names) {
        EXPECT_EQ(languageNameWellFormed(name), good) << name;
    }
    Words words;
    std::string error;
    EXPECT_FALSE(loadLanguageWords("../../etc/passwd", words, error));
    EXPECT_NE(error.find("is no language name"), std::string::npos) << error;
}

// gettext's tools on our files: msgfmt takes the template and a catalogue made from it, and when
// the English changes msgmerge marks the entry fuzzy, which then shows in English.
TEST(Catalogue, GettextsToolsReadOurTemplateAndMergeChangesAsFuzzy) {
    const std::string folder = makeTempDir("catalogue");
    Words words = english();
    std::ofstream(folder + "/quarnel.pot") << catalogueTemplate(words);
    std::string german = catalogueTemplate(words);
    const std::string title = "msgid \"The golden bands\"\nmsgstr \"\"";
    german.replace(german.find(title), title.size(),
                   "msgid \"The golden bands\"\nmsgstr \"Die goldenen Bänder\"");
    std::ofstream(folder + "/de.po") << german;
    int status = -1;
    const std::string checked =
        runProgram({"msgfmt", "--check", "-o", folder + "/de.mo", folder + "/de.po"}, "", folder, status);
    EXPECT_EQ(status, 0) << checked;
    EXPECT_EQ(translatedWords(words, parsedCatalogue(fileText(folder + "/de.po")))
                  .sequences.at(8)
                  .steps.at(3)
                  .title,
              "Die goldenen Bänder");

    words.sequences[8].steps[3].title = "The golden bands join five turns";
    std::ofstream(folder + "/quarnel.pot") << catalogueTemplate(words);
    const std::string merged = runProgram(
        {"msgmerge", "--quiet", "--update", "--backup=none", folder + "/de.po", folder + "/quarnel.pot"}, "",
        folder, status);
    EXPECT_EQ(status, 0) << merged;
    const Catalogue after = parsedCatalogue(fileText(folder + "/de.po"));
    EXPECT_EQ(after.fuzzy, 1u);
    EXPECT_EQ(translatedWords(words, after).sequences.at(8).steps.at(3).title,
              "The golden bands join five turns");
    removeTree(folder);
}

// The "{name}" marks of a text, each once.
std::set<std::string> marksOf(const std::string& text) {
    std::set<std::string> marks;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        const size_t close = text.find('}', open);
        if (close != std::string::npos) {
            marks.insert(text.substr(open, close - open + 1));
        }
    }
    return marks;
}

// The catalogues in the tree: the template is the one the English words give, every catalogue
// passes msgfmt --check and speaks only of texts that exist, and every shipped language (named
// in po/LINGUAS) translates every text, keeping its marks, has nothing fuzzy and keeps the
// titles' rules.
TEST(Catalogue, TheShippedCataloguesFitTheTemplateBothWays) {
    const std::string source = QUARNEL_SOURCE_DIR;
    Words words;
    std::string error;
    ASSERT_TRUE(loadWords(source + "/Data/words/en.txt", words, error)) << error;
    EXPECT_EQ(fileText(source + "/po/quarnel.pot"), catalogueTemplate(words))
        << "po/quarnel.pot is not the template of Data/words/en.txt: run script/words-template";
    std::set<std::string> contexts;
    for (const CatalogueEntry& entry : catalogueEntries(words)) {
        contexts.insert(entry.context);
    }
    std::set<std::string> shipped;
    std::istringstream list(fileText(source + "/po/LINGUAS"));
    for (std::string line; std::getline(list, line);) {
        std::istringstream names(line.substr(0, line.find('#')));
        for (std::string name; names >> name;) {
            shipped.insert(name);
            EXPECT_TRUE(std::filesystem::exists(source + "/po/" + name + ".po"))
                << name << " has no catalogue";
        }
    }
    for (const auto& file : std::filesystem::directory_iterator(source + "/po")) {
        if (file.path().extension() != ".po") {
            continue;
        }
        const std::string language = file.path().stem().string();
        SCOPED_TRACE(language);
        EXPECT_TRUE(languageNameWellFormed(language));
        int status = -1;
        const std::string checked =
            runProgram({"msgfmt", "--check", "-o", "/dev/null", file.path().string()}, "", source, status);
        EXPECT_EQ(status, 0) << checked;
        Catalogue catalogue;
        ASSERT_TRUE(parseCatalogue(fileText(file.path().string()), file.path().string(), catalogue, error))
            << error;
        EXPECT_EQ(catalogue.language, language);
        for (const auto& [context, translation] : catalogue.translations) {
            EXPECT_EQ(contexts.count(context), 1u) << "\"" << context << "\" is no text of the English words";
        }
        if (shipped.count(language) == 0) {
            continue;
        }
        EXPECT_EQ(catalogue.fuzzy, 0u);
        const Words translated = translatedWords(words, catalogue);
        for (const CatalogueEntry& entry : catalogueEntries(words)) {
            const auto found = catalogue.translations.find(entry.context);
            EXPECT_TRUE(found != catalogue.translations.end() && found->second.english == entry.english)
                << "\"" << entry.context << "\" is not translated";
            // A mark the programs fill in, lost or misspelt, would show as it is or leave a hole.
            if (found != catalogue.translations.end()) {
                EXPECT_EQ(marksOf(found->second.text), marksOf(entry.english))
                    << "\"" << entry.context << "\" does not keep the {marks} of its English";
            }
        }
        for (const auto& [number, sequence] : translated.sequences) {
            std::set<std::string> titles;
            for (const auto& [step, stepText] : sequence.steps) {
                EXPECT_LE(characterCount(stepText.title), longestStepTitle) << number << "." << step;
                EXPECT_TRUE(titles.insert(stepText.title).second)
                    << "[" << number << "." << step << "] has the title of a step before it";
            }
        }
    }
}

// The live program's language from the locale's variables, as gettext reads them.
TEST(Catalogue, TheLocalesVariablesChooseAShippedLanguage) {
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        std::string chosen;
    };
    const std::vector<std::string> shipped = {"en", "de", "pt_BR", "ar", "zh_CN"};
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, "de_AT.UTF-8", "de"},
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", "pt_BR"},
        {nullptr, nullptr, nullptr, "pt_PT.UTF-8", "en"}, // Portugal's Portuguese is not shipped
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh_CN"},
        {nullptr, nullptr, nullptr, "zh_TW.UTF-8", "en"}, // nor traditional Chinese
        {nullptr, nullptr, nullptr, "ar_EG.UTF-8@latin", "ar"},
        {nullptr, nullptr, "ar_SA.UTF-8", "de_DE.UTF-8", "ar"},
        {nullptr, "fr_FR.UTF-8", "ar_SA.UTF-8", "de_DE.UTF-8", "en"}, // LC_ALL first, French not shipped
        {"", "", "", "de_DE.UTF-8", "de"},
        {"fr:zh_CN:de", nullptr, nullptr, "de_DE.UTF-8", "zh_CN"},
        {"fr:zh_CN", nullptr, nullptr, "C", "en"}, // LANGUAGE is not read in the C locale
        {"zh_CN", "C.UTF-8", nullptr, "de_DE", "en"},
        {"sv", nullptr, nullptr, "ar_EG.UTF-8", "ar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language ? c.language : "-") + " " + (c.lcAll ? c.lcAll : "-") + " " +
                     (c.lcMessages ? c.lcMessages : "-") + " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(languageFromLocale(c.language, c.lcAll, c.lcMessages, c.lang, shipped), c.chosen);
    }
}
