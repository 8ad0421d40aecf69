// The programs' own texts in the words file ([program]): the status line and the chapters made
// from them (the videos' names, which the web build has no part of, in video_test.cpp).
#include "frame/captions.h"
#include "frame/playback_status.h"
#include "text/words.h"

#include <gtest/gtest.h>

namespace {

Words parsed(const std::string& text) {
    Words words;
    std::string error;
    EXPECT_TRUE(parseWords(text, "words.txt", words, error)) << error;
    return words;
}

TEST(ProgramWords, TheSectionTakesStepAndPausedWhichTheStatusLineFillsIn) {
    const Words words = parsed("[program]\nstep = Schritt {step} von {steps} · {time}\npaused = Angehalten\n"
                               "[8.1]\ntitle = t\ncaption = c\n");
    EXPECT_EQ(words.program.size(), 2u);
    EXPECT_EQ(stepWords(words, 8, 1)->title, "t");
    EXPECT_EQ(playbackStatus(words, 3, 39, 125, false), "Schritt 3 von 39 · 2:05");
    EXPECT_EQ(playbackStatus(words, 3, 39, 9, true), "Schritt 3 von 39 · 0:09   Angehalten");
    // The marks in any order, a mark twice; a text the file lacks is left out.
    const Words reordered = parsed("[program]\nstep = {time} – {step}/{steps} ({step})\n");
    EXPECT_EQ(playbackStatus(reordered, 12, 12, 0, true), "0:00 – 12/12 (12)");
    EXPECT_EQ(playbackStatus(Words(), 1, 2, 0, true), "");
}

TEST(ProgramWords, AFaultInTheSectionNamesItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[program]\ntitle = x\n",
         "words.txt:2: \"title\" is no key of this section (the program has step, paused, chapter, "
         "chapter-untitled, video-title and video-untitled)"},
        {"[program]\npaused = x\npaused = y\n", "words.txt:3: \"paused\" comes twice in this section"},
        {"[program]\nstep =\n", "words.txt:2: \"step\" has no text"},
        {"[program]\n[program]\n", "words.txt:2: section [program] comes twice"},
        {"[programs]\n",
         "words.txt:1: a section is written [SEQUENCE] or [SEQUENCE.STEP], with numbers from 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Words words;
        std::string error;
        EXPECT_FALSE(parseWords(c.text, "words.txt", words, error));
        EXPECT_EQ(error, c.error);
    }
}

// The English texts as the programs give them, the chapters' names the same bytes as when they
// were written in the programs themselves.
TEST(ProgramWords, TheEnglishFileHasEveryTextWithItsMarks) {
    Words words;
    std::string error;
    ASSERT_TRUE(loadWords(QUARNEL_SOURCE_DIR "/Data/words/en.txt", words, error)) << error;
    EXPECT_EQ(playbackStatus(words, 3, 39, 98, true), "Step 3 of 39 · 1:38   Paused");
    EXPECT_EQ(chapterTitle(words, 8, 2), "Step 2: " + stepWords(words, 8, 2)->title);
    EXPECT_EQ(chapterTitle(words, 8, 99), "Step 99");
}

} // namespace
