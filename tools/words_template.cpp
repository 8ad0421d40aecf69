// words_template: writes the translators' template (.pot) of an English words file to standard
// output. Usage: words_template [Data/words/en.txt]
#include "text/catalogue.h"

#include <cstdio> // Required for: fputs, fprintf

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "Data/words/en.txt";
    Words english;
    std::string error;
    if (argc > 2 || !loadWords(path, english, error)) {
        fprintf(stderr, "words_template: %s\n",
                argc > 2 ? "usage: words_template [WORDS_FILE]" : error.c_str());
        return 1;
    }
    fputs(catalogueTemplate(english).c_str(), stdout);
    return 0;
}
