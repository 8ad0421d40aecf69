// Grapheme clusters and line breaks with ICU's break iterators, over the text as UTF-8 directly
// (UText), so that its offsets are the text's own bytes.
#include "text/segmentation.h"

#include <algorithm> // Required for: binary_search

#include <unicode/ubrk.h>  // Required for: ubrk_open, ubrk_next
#include <unicode/utext.h> // Required for: utext_openUTF8

namespace {

// The boundaries ICU's iterator of `kind` finds in `text`, 0 included.
std::vector<size_t> boundaries(UBreakIteratorType kind, const std::string& text, const char* locale) {
    std::vector<size_t> result;
    UErrorCode status = U_ZERO_ERROR;
    UText* utf8 = utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status);
    UBreakIterator* iterator = ubrk_open(kind, locale, nullptr, 0, &status);
    if (U_SUCCESS(status)) {
        ubrk_setUText(iterator, utf8, &status);
    }
    if (U_FAILURE(status)) {
        // No iterator: every byte that begins a character is a boundary, as good as ICU's for the
        // texts of Latin scripts.
        for (size_t i = 0; i < text.size(); i++) {
            if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) {
                result.push_back(i);
            }
        }
        result.push_back(text.size());
    } else {
        for (int32_t at = ubrk_first(iterator); at != UBRK_DONE; at = ubrk_next(iterator)) {
            result.push_back(size_t(at));
        }
    }
    if (iterator != nullptr) {
        ubrk_close(iterator);
    }
    utext_close(utf8);
    return result;
}

} // namespace

std::vector<size_t> graphemeStarts(const std::string& text) {
    std::vector<size_t> starts = boundaries(UBRK_CHARACTER, text, "");
    if (!starts.empty() && starts.back() == text.size()) {
        starts.pop_back();
    }
    return starts;
}

std::vector<size_t> lineBreaks(const std::string& text, const std::string& language) {
    std::vector<size_t> breaks = boundaries(UBRK_LINE, text, language.c_str());
    if (!breaks.empty() && breaks.front() == 0) {
        breaks.erase(breaks.begin());
    }
    // Chinese is written without spaces, and the line rules allow a break between any two of its
    // characters, inside a word too ("磁|铁"): there a break is kept only where ICU's word
    // iterator, which knows the words from its dictionary, ends a word. A number or a battery's sign
    // keeps the word after it, spaced off as it is ("180 度", "第 4 段", "− 端"), on its line.
    if (language.rfind("zh", 0) == 0) {
        const std::vector<size_t> words = boundaries(UBRK_WORD, text, language.c_str());
        std::vector<size_t> kept;
        for (size_t at : breaks) {
            // After a digit, "+" or "−" (U+2212, three bytes) and a space.
            const bool spacedOff = at >= 2 && text[at - 1] == ' ' &&
                                   ((text[at - 2] >= '0' && text[at - 2] <= '9') || text[at - 2] == '+' ||
                                    (at >= 4 && text.compare(at - 4, 3, "\u2212") == 0));
            if (at == text.size() || (std::binary_search(words.begin(), words.end(), at) && !spacedOff)) {
                kept.push_back(at);
            }
        }
        breaks = kept;
    }
    return breaks;
}
