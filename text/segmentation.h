// Where a text may be counted and cut, by the Unicode rules: its grapheme clusters (what a reader
// sees as one character) and its line-break opportunities. Declared here, implemented once a
// platform: with ICU on the desktop (segmentation_icu.cpp); a build without ICU supplies its own.
#pragma once

#include <string> // Required for: the texts
#include <vector> // Required for: the offsets

// The byte offsets at which the grapheme clusters of the UTF-8 `text` begin, in order, without
// the text's end.
std::vector<size_t> graphemeStarts(const std::string& text);

// The byte offsets, after 0 and up to the text's end included, at which a line of `text` may
// end, in the line-breaking rules of `language` ("en", "zh_CN"): after a space, between two
// Chinese characters, never inside what the rules keep together (a word, a number, a closing
// mark and what it follows); in Chinese, on the desktop, only between two words.
std::vector<size_t> lineBreaks(const std::string& text, const std::string& language);
