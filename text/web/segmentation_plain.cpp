// Grapheme clusters and line breaks without ICU, for the web build: a character with the marks
// that follow it (combining, Arabic vowel signs, joiners, variation selectors) is one cluster; a
// line may end after a space, or between two Chinese characters unless a closing mark follows.
// The desktop's cues come from ICU (text/segmentation_icu.cpp); these rules give the same cues
// for the words of the shipped languages but Chinese, whose lines the desktop breaks only
// between the words of ICU's dictionary, which this build does not have.
#include "text/segmentation.h"

namespace {

// The code point that begins at `at`, and its length in bytes.
unsigned long codePointAt(const std::string& text, size_t at, size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    unsigned long code = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t k = 1; k < length && at + k < text.size(); k++) {
        code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3f);
    }
    return code;
}

bool extendsCluster(unsigned long code) {
    return (code >= 0x300 && code <= 0x36f) || (code >= 0x64b && code <= 0x65f) || code == 0x670 ||
           code == 0x200c || code == 0x200d || (code >= 0xfe00 && code <= 0xfe0f);
}

bool ideograph(unsigned long code) {
    return (code >= 0x3400 && code <= 0x9fff) || (code >= 0xf900 && code <= 0xfaff) ||
           (code >= 0x3000 && code <= 0x303f) || (code >= 0xff00 && code <= 0xffef);
}

// Marks a line never begins with.
bool closing(unsigned long code) {
    static const unsigned long marks[] = {0x3001, 0x3002, 0xff0c, 0xff01, 0xff1f, 0xff1a, 0xff1b,
                                          0xff09, 0x300d, 0x300f, 0x3011, 0x201d, 0x2019};
    for (unsigned long mark : marks) {
        if (code == mark) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<size_t> graphemeStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t at = 0, length = 0; at < text.size(); at += length) {
        const unsigned long code = codePointAt(text, at, length);
        if (starts.empty() || !extendsCluster(code)) {
            starts.push_back(at);
        }
    }
    return starts;
}

std::vector<size_t> lineBreaks(const std::string& text, const std::string&) {
    std::vector<size_t> breaks;
    unsigned long before = 0;
    for (size_t at = 0, length = 0; at < text.size(); at += length) {
        const unsigned long code = codePointAt(text, at, length);
        if (at > 0 && !closing(code) && !extendsCluster(code) &&
            (before == ' ' || (ideograph(before) && ideograph(code) && code != 0x3000))) {
            breaks.push_back(at);
        }
        before = code;
    }
    breaks.push_back(text.size());
    return breaks;
}
