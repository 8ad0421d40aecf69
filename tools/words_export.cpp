// words_export: writes the words of a language as JSON to standard output, read as the programs
// read them (English wherever the language's catalogue has no usable translation), for the
// lesson page's generator. Usage: words_export LANG [ENGLISH_FILE] | words_export --languages
#include "text/catalogue.h"

#include <cstdio> // Required for: printf, fprintf
#include <string> // Required for: the JSON text

namespace {

// A JSON string of UTF-8 text.
std::string json(const std::string& text) {
    std::string result = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            result += escaped;
        } else {
            result += c;
        }
    }
    return result + "\"";
}

std::string jsonObject(const std::map<std::string, std::string>& texts) {
    std::string result = "{";
    for (const auto& [key, text] : texts) {
        result += (result.size() > 1 ? "," : "") + json(key) + ":" + json(text);
    }
    return result + "}";
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--languages") {
        for (const std::string& language : wordsLanguages()) {
            printf("%s\n", language.c_str());
        }
        return 0;
    }
    Words words;
    std::string error;
    const bool usable = argc == 2 || argc == 3;
    if (!usable || !loadLanguageWords(argv[1], words, error, argc == 3 ? argv[2] : "")) {
        fprintf(stderr, "words_export: %s\n",
                !usable ? "usage: words_export LANG [ENGLISH_FILE] | words_export --languages"
                        : error.c_str());
        return 1;
    }
    std::string text = "{\"language\":" + json(words.language) +
                       ",\"direction\":" + json(languageRightToLeft(words.language) ? "rtl" : "ltr") +
                       ",\"sequences\":{";
    bool first = true;
    for (const auto& [number, sequence] : words.sequences) {
        text += std::string(first ? "" : ",") + json(std::to_string(number)) +
                ":{\"title\":" + json(sequence.title) + ",\"about\":" + json(sequence.about) + ",\"steps\":{";
        first = false;
        bool firstStep = true;
        for (const auto& [stepNumber, step] : sequence.steps) {
            text += std::string(firstStep ? "" : ",") + json(std::to_string(stepNumber)) +
                    ":{\"title\":" + json(step.title) + ",\"caption\":" + json(step.caption) +
                    ",\"shares\":" + (step.sharesCaption ? "true" : "false") + "}";
            firstStep = false;
        }
        text += "}}";
    }
    text += "},\"program\":" + jsonObject(words.program) + ",\"lesson\":" + jsonObject(words.lesson) + "}\n";
    fputs(text.c_str(), stdout);
    return 0;
}
