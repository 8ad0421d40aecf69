// The words file's reader, the cues made from a timeline and its words, their WebVTT, and
// quarnel-sim's --captions and --chapters.
#include "frame/captions.h"
#include "sequences/runner.h"
#include "tests/support/child_program.h"
#include "text/segmentation.h"

#include <gtest/gtest.h>

#include <algorithm>  // Required for: count
#include <algorithm>  // Required for: remove
#include <cstring>    // Required for: strlen
#include <filesystem> // Required for: the fixture folder of the simulator's run
#include <fstream>    // Required for: the fixture file

namespace {

// Sequence 8's two steps as the timeline gives them, with words in German for the characters
// outside ASCII: the first step's caption needs longer than its 31 frames.
const char* const sequence8Words = R"(# Wörter für Sequenz 8
[8]
title = Eine Abkürzung über fünf Windungen
about = Die Ladungen nehmen einen geraden Weg über fünf Windungen.

[8.1]
title = Der Strom wird eingeschaltet
caption = Die Batterie wird eingeschaltet. Positive Ladungen fließen vom Pluspol in den Draht.

[8.2]
title = Eine Abkürzung über fünf Windungen
caption = Die Ladungen nehmen den geraden Weg über die goldenen Bänder. Dort überspringen sie fünf Windungen der Spule, denn der Draht berührt sich.

[program]
chapter = Schritt {step}: {title}
chapter-untitled = Schritt {step}
)";

// Sequence 8 places its captions at the top.
const std::vector<TimelineStep> sequence8Steps = {{1, 1, 31, true}, {2, 32, 432, true}};

Words parsed(const std::string& text) {
    Words words;
    std::string error;
    EXPECT_TRUE(parseWords(text, "words.txt", words, error)) << error;
    return words;
}

TEST(Words, ReadsSectionsKeysAndValuesInUtf8) {
    const Words words = parsed(sequence8Words);
    ASSERT_EQ(words.sequences.count(8), 1u);
    const SequenceWords& sequence = words.sequences.at(8);
    EXPECT_EQ(sequence.title, "Eine Abkürzung über fünf Windungen");
    ASSERT_EQ(sequence.steps.size(), 2u);
    EXPECT_EQ(sequence.steps.at(1).title, "Der Strom wird eingeschaltet");
    // The value is everything after the first " = ", an " = " inside it included.
    const Words equals = parsed("[3]\ntitle = a = b\nabout = x\n");
    EXPECT_EQ(equals.sequences.at(3).title, "a = b");
    ASSERT_NE(stepWords(words, 8, 2), nullptr);
    EXPECT_EQ(stepWords(words, 8, 3), nullptr);
    EXPECT_EQ(stepWords(words, 9, 1), nullptr);
}

TEST(Words, AFaultNamesTheFileItsLineAndWhy) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string fortyOne(41, 'x');
    // Forty characters of two bytes each are a title of forty characters, not eighty.
    std::string fortyUmlauts;
    for (int i = 0; i < 40; i++) {
        fortyUmlauts += "ü";
    }
    const Case cases[] = {
        {"title = x\n", "words.txt:1: \"title\" comes before any section"},
        {"[8]\ntitle = x\ntitle = y\n", "words.txt:3: \"title\" comes twice in this section"},
        {"[8.1]\ncaption = x\n[8.1]\n", "words.txt:3: section [8.1] comes twice"},
        {"[8.1]\ntitle = " + fortyOne + "\n", "words.txt:2: the title has 41 characters, more than 40"},
        {"[8.1]\ntitle = " + fortyUmlauts + "ü\n", "words.txt:2: the title has 41 characters, more than 40"},
        {"[8.1]\nabout = x\n",
         "words.txt:2: \"about\" is no key of this section (a step has title and caption)"},
        {"[8]\ncaption = x\n",
         "words.txt:2: \"caption\" is no key of this section (a sequence has title and about)"},
        {"[8.1]\ntitle =\n", "words.txt:2: \"title\" has no text"},
        {"[8.1]\ntitle\n", "words.txt:2: a line is \"key = value\", a section, a comment or blank"},
        {"[8.1]\ntitle = \n", "words.txt:2: \"title\" has no text"},
        {"[8.x]\n", "words.txt:1: a section is written [SEQUENCE] or [SEQUENCE.STEP], with numbers from 1"},
        {"[0]\n", "words.txt:1: a section is written [SEQUENCE] or [SEQUENCE.STEP], with numbers from 1"},
        {"[8\n", "words.txt:1: a section is written [SEQUENCE] or [SEQUENCE.STEP]"},
        {"[8.1]\ntitle = caf\xe9\n", "words.txt:2: not a line of UTF-8 text"},
        {"[8.1]\ntitle = \xc0\xaf\n", "words.txt:2: not a line of UTF-8 text"},
        {"[8.1]\ntitle = x\n", "words.txt: [8.1] has no caption"},
        {"[8.1]\ntitle = x\nshares-caption = no\n",
         "words.txt:3: \"shares-caption\" is written \"shares-caption = yes\""},
        {"[8.1]\ntitle = x\ncaption = y\nshares-caption = yes\n",
         "words.txt:4: a step has its own caption or shares one, once"},
        {"[8.1]\nshares-caption = yes\ncaption = y\n",
         "words.txt:3: a step has its own caption or shares one, once"},
        {"[8]\nshares-caption = yes\n",
         "words.txt:2: \"shares-caption\" is no key of this section (a sequence has title and about)"},
        // The step before is the one numbered before, wherever its section stands in the file.
        {"[8.2]\ntitle = x\ncaption = y\n[8.1]\ntitle = z\nshares-caption = yes\n",
         "words.txt: [8.1] shares a caption, but no step before it has one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Words words;
        std::string error;
        EXPECT_FALSE(parseWords(c.text, "words.txt", words, error));
        EXPECT_EQ(error, c.error);
    }
    Words words;
    std::string error;
    EXPECT_TRUE(parseWords("[8.1]\ntitle = " + fortyUmlauts + "\ncaption = y\n", "words.txt", words, error))
        << error;
}

TEST(Words, ProblemsAgainstTheTimelineNameTheMissingAndTheNeedlessSteps) {
    Words words = parsed(sequence8Words);
    EXPECT_EQ(wordsProblems(words, 8, sequence8Steps), std::vector<std::string>{});
    words.sequences[8].steps.erase(1);
    words.sequences[8].steps[3] = {"t", "c"};
    words.sequences[8].steps[4] = {"t", "d"};
    words.sequences[8].about.clear();
    const std::vector<std::string> expected = {
        "[8] has no about", "sequence 8 runs step 1, which has no title and caption",
        "[8.4] has the title of [8.3]", "[8.3] is no step that sequence 8 runs",
        "[8.4] is no step that sequence 8 runs"};
    EXPECT_EQ(wordsProblems(words, 8, sequence8Steps), expected);
}

TEST(Cues, LinesBreakAtSpacesAndCountCharactersNotBytes) {
    std::string umlauts;
    for (int i = 0; i < 20; i++) {
        umlauts += "ä";
    }
    // 20 + 1 + 21 characters, 63 bytes: one line.
    EXPECT_EQ(wrappedLines(umlauts + " " + umlauts + "ü", 42),
              std::vector<std::string>{umlauts + " " + umlauts + "ü"});
    EXPECT_EQ(wrappedLines("one two  three", 7), (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(wrappedLines("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    EXPECT_EQ(wrappedLines("", 42), std::vector<std::string>{});
}

TEST(Cues, PiecesHoldTwoLinesOfFortyTwoCharactersAndSentencesBeginLines) {
    const std::string caption =
        "The battery is switched on. Positive charges leave its plus pole and run along the wire into the "
        "coil, turn after turn, and back to the minus pole. Watch them.";
    const std::vector<std::vector<std::string>> pieces = captionPieces(caption);
    std::string joined;
    for (const std::vector<std::string>& piece : pieces) {
        EXPECT_GE(piece.size(), 1u);
        EXPECT_LE(piece.size(), cueLineCount);
        for (const std::string& line : piece) {
            EXPECT_LE(characterCount(line), cueLineLength) << line;
            joined += (joined.empty() ? "" : " ") + line;
        }
    }
    // Nothing lost or doubled; the first sentence a line of its own; the long second sentence cut
    // at its clauses, not where its lines happen to end; the last one a cue of its own, as the
    // cue before it is full.
    EXPECT_EQ(joined, caption);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0], std::vector<std::string>{"The battery is switched on."});
    EXPECT_EQ(pieces[1].back().substr(pieces[1].back().size() - 5), "coil,");
    EXPECT_EQ(pieces[2].front().rfind("turn after turn,", 0), 0u);
    EXPECT_EQ(pieces[3], std::vector<std::string>{"Watch them."});
}

// Each language's cues by its own rules: lines of at most so many characters counted as a reader
// sees them (a letter with its marks is one), cues cut at sentence ends, then at clause ends,
// Chinese broken between characters but never before a closing mark or inside a number, and
// read no faster than the language's rate.
TEST(Cues, EachLanguageKeepsItsOwnRules) {
    struct Case {
        std::string language;
        std::string caption;
        size_t lineLength;
        int rate;
    };
    const Case cases[] = {
        {"en",
         "The battery is switched on. Positive charges leave its plus pole and run along the wire into the "
         "coil, "
         "turn after turn, and back to the minus pole.",
         42, 17},
        {"de",
         "Die Batterie wird eingeschaltet. Positive Ladungen fließen vom Pluspol durch die Spule, Windung "
         "für "
         "Windung, und zurück zum Minuspol.",
         42, 17},
        {"pt_BR",
         "A pilha é ligada. As cargas positivas saem do polo positivo, percorrem o fio e voltam ao polo "
         "negativo.",
         42, 17},
        {"ar",
         "عندما يمرّ التيار في الملف، يصبح الملف مغناطيسًا: طرفه الأحمر قطب شمالي وطرفه الأخضر قطب جنوبي. "
         "تتنافر الأقطاب المتشابهة.",
         42, 17},
        {"zh_CN",
         "电池接通后，正电荷从正极出发，沿着导线流过线圈的每一圈，再回到负极。转子转过180度时，换向器使电流反"
         "向。",
         16, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(cueRules(c.language).lineLength, c.lineLength);
        EXPECT_EQ(cueRules(c.language).readingRate, c.rate);
        const std::vector<std::vector<std::string>> pieces = captionPieces(c.caption, c.language);
        std::string all, given;
        for (const std::vector<std::string>& piece : pieces) {
            EXPECT_GE(piece.size(), 1u);
            EXPECT_LE(piece.size(), cueLineCount);
            for (const std::string& line : piece) {
                EXPECT_LE(graphemeStarts(line).size(), c.lineLength) << line;
                for (const char* closing : {"，", "。", "、", "：", "；"}) {
                    EXPECT_NE(line.rfind(closing, 0), 0u) << line;
                }
                EXPECT_EQ(line.find("18\n"), std::string::npos);
                all += line;
            }
            // Every clause here fits a cue: a cue ends at a sentence's or a clause's end.
            const std::string& last = piece.back();
            bool endsWell = false;
            for (const char* end : {".", ",", ":", "،", "。", "，"}) {
                endsWell = endsWell || (last.size() >= strlen(end) &&
                                        last.compare(last.size() - strlen(end), strlen(end), end) == 0);
            }
            EXPECT_TRUE(endsWell) << last;
        }
        for (char ch : c.caption) {
            given += ch == ' ' ? "" : std::string(1, ch);
        }
        all.erase(std::remove(all.begin(), all.end(), ' '), all.end());
        EXPECT_EQ(all, given);
        // Timed over a step long enough for all: each cue at most the language's rate.
        Words words;
        words.language = c.language;
        words.sequences[4].steps[1] = {"Step", c.caption};
        const std::vector<CaptionCue> cues = captionCues({{1, 1, 3000}}, words, 4, 30);
        ASSERT_EQ(cues.size(), pieces.size());
        for (const CaptionCue& cue : cues) {
            long characters = long(cue.lines.size()) - 1;
            for (const std::string& line : cue.lines) {
                characters += long(graphemeStarts(line).size());
            }
            EXPECT_GE((cue.last - cue.first + 1) * c.rate, characters * 30) << cue.lines.front();
        }
    }
    // Characters are what a reader sees: 42 letters that carry marks (an e and a combining acute,
    // an Arabic letter and its vowel sign) are one line, though they are 84 code points.
    std::string accented, voweled;
    for (int i = 0; i < 42; i++) {
        accented += "e\u0301";
        voweled += "\u0628\u064e";
    }
    EXPECT_EQ(wrappedLines(accented, 42).size(), 1u);
    EXPECT_EQ(wrappedLines(voweled, 42, "ar").size(), 1u);
    EXPECT_EQ(wrappedLines(accented + "e", 42).size(), 2u);
    // Chinese breaks between characters where there is no space, but not inside a word, which
    // the line rules alone would allow: not "正|极" (positive pole), "磁|铁" (magnet) or "电|流"
    // (current); a word longer than the line is still cut.
    EXPECT_EQ(wrappedLines("电池接通后正电荷从正极出发", 5, "zh_CN"),
              (std::vector<std::string>{"电池接通后", "正电荷从", "正极出发"}));
    EXPECT_EQ(wrappedLines("线圈两半中的条形磁铁显示它的磁极。", 9, "zh_CN"),
              (std::vector<std::string>{"线圈两半中的条形", "磁铁显示它的磁极。"}));
    EXPECT_EQ(wrappedLines("转过半圈后，反向的电流使线圈的磁极互换。", 11, "zh_CN"),
              (std::vector<std::string>{"转过半圈后，反向的电流", "使线圈的磁极互换。"}));
    EXPECT_EQ(wrappedLines("电动机", 2, "zh_CN"), (std::vector<std::string>{"电动", "机"}));
    // Two lines of Chinese part where a clause ends, not in the middle of the sentence's words
    // ("红色小|球").
    EXPECT_EQ(captionPieces("导线上出现许多红色小球：它们是正电荷。", "zh_CN"),
              (std::vector<std::vector<std::string>>{{"导线上出现许多红色小球：", "它们是正电荷。"}}));
    // A number, or a battery's sign, stays with the word it is spaced off from.
    EXPECT_EQ(captionPieces("它们从电池的 − 端流向 + 端。", "zh_CN"),
              (std::vector<std::vector<std::string>>{{"它们从电池的 − 端", "流向 + 端。"}}));
    EXPECT_EQ(wrappedLines("转子静止在 180 度，浅蓝色线圈接通。", 9, "zh_CN"),
              (std::vector<std::string>{"转子静止在", "180 度，浅蓝色", "线圈接通。"}));
}

// What every list of cues keeps to: in order, apart, within the run, at least a second each.
void expectReadableCues(const std::vector<CaptionCue>& cues, const std::vector<TimelineStep>& timeline,
                        int fps) {
    for (size_t i = 0; i < cues.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_GE(cues[i].first, timeline.front().first);
        EXPECT_LE(cues[i].last, timeline.back().last);
        EXPECT_GE(cues[i].last - cues[i].first + 1, fps);
        if (i > 0) {
            EXPECT_GT(cues[i].first, cues[i - 1].last);
        }
        EXPECT_GE(cues[i].lines.size(), 1u);
        EXPECT_LE(cues[i].lines.size(), cueLineCount);
    }
}

// The frames a piece takes at readingRate, at least a second.
long readingFrames(const CaptionCue& cue, int fps) {
    long characters = long(cue.lines.size()) - 1;
    for (const std::string& line : cue.lines) {
        characters += long(characterCount(line));
    }
    return std::max<long>(fps, (characters * fps + readingRate - 1) / readingRate);
}

TEST(Cues, AShortStepRunsOnIntoTheNextWhichFillsTheRestOfItsTime) {
    const Words words = parsed(sequence8Words);
    // At 60 frames a second step 2 begins late too: only the order and the seconds are checked.
    expectReadableCues(captionCues(sequence8Steps, words, 8, 60), sequence8Steps, 60);
    {
        const int fps = 30;
        const std::vector<CaptionCue> cues = captionCues(sequence8Steps, words, 8, fps);
        expectReadableCues(cues, sequence8Steps, fps);
        ASSERT_EQ(cues.size(), 4u);
        // Step 1: from its first frame, each piece for its full reading time, into step 2.
        EXPECT_EQ(cues[0].step, 1);
        EXPECT_EQ(cues[0].first, 1);
        EXPECT_EQ(cues[0].last - cues[0].first + 1, readingFrames(cues[0], fps));
        EXPECT_EQ(cues[1].step, 1);
        EXPECT_EQ(cues[1].first, cues[0].last + 1);
        EXPECT_EQ(cues[1].last - cues[1].first + 1, readingFrames(cues[1], fps));
        EXPECT_GT(cues[1].last, 31);
        // Step 2: right after them, to its last frame, each for at least its reading time.
        EXPECT_EQ(cues[2].step, 2);
        EXPECT_EQ(cues[2].first, cues[1].last + 1);
        EXPECT_EQ(cues[3].last, 432);
        for (size_t i = 2; i < 4; i++) {
            EXPECT_GE(cues[i].last - cues[i].first + 1, readingFrames(cues[i], fps));
        }
    }
}

TEST(Cues, StepsBehindTheirWordsCatchUpAndTheRunsEndCutsTheLast) {
    // Five steps of a second and less, then a long one, then a last one of a second.
    const std::vector<TimelineStep> timeline = {{1, 1, 31},    {2, 32, 45},   {3, 46, 76},  {4, 77, 107},
                                                {5, 108, 120}, {6, 121, 521}, {7, 522, 552}};
    Words words;
    for (int step = 1; step <= 7; step++) {
        words.sequences[4].steps[step] = {"Step",
                                          "The rotor turns on by half a turn, as the current in its coil "
                                          "is reversed."};
    }
    const std::vector<CaptionCue> cues = captionCues(timeline, words, 4, 30);
    expectReadableCues(cues, timeline, 30);
    ASSERT_EQ(cues.size(), 7u);
    // Step 1 is read in full; steps 2 to 5 begin late and get a second each; step 6 absorbs the
    // delay and ends on its own last frame; step 7's cue begins on time and is cut at the end.
    EXPECT_EQ(cues[0].last - cues[0].first + 1, readingFrames(cues[0], 30));
    for (size_t i = 1; i < 5; i++) {
        EXPECT_EQ(cues[i].last - cues[i].first + 1, 30) << i;
    }
    EXPECT_EQ(cues[5].last, 521);
    EXPECT_EQ(cues[6].first, 522);
    EXPECT_EQ(cues[6].last, 552);
    // A late step with room for a second a piece but not for reading shares what it has.
    const std::vector<TimelineStep> late = {{1, 1, 31}, {2, 32, 300}};
    words.sequences[4].steps[2].caption = std::string(200, 'x').replace(40, 1, " ").replace(120, 1, " ");
    const std::vector<CaptionCue> shared = captionCues(late, words, 4, 30);
    expectReadableCues(shared, late, 30);
    ASSERT_EQ(shared.size(), 4u);
    EXPECT_EQ(shared[1].first, shared[0].last + 1);
    EXPECT_LT(shared[1].last - shared[1].first + 1, readingFrames(shared[1], 30));
    EXPECT_EQ(shared.back().last, 300);
    // A step without words gives no cue; no timeline, no cue.
    words.sequences[4].steps.erase(2);
    EXPECT_EQ(captionCues(late, words, 4, 30).size(), 1u);
    EXPECT_TRUE(captionCues({}, words, 4, 30).empty());
}

// Seven short steps (1.3 s each) that share the first one's caption give the cues of that caption once,
// spread over all their frames, as one step of that length would; chapters stay one a step.
TEST(Cues, StepsThatShareACaptionAreTimedAsOneStep) {
    std::string text = "[4.1]\ntitle = Before\ncaption = The rotor stands still.\n"
                       "[4.2]\ntitle = Turn 2\ncaption = The rotor turns back past half a turn. It turns "
                       "round again, and each time the current in its coil is reversed.\n";
    for (int step = 3; step <= 8; step++) {
        text += "[4." + std::to_string(step) + "]\ntitle = Turn " + std::to_string(step) +
                "\nshares-caption = yes\n";
    }
    text += "[4.9]\ntitle = After\ncaption = It stops.\n";
    const Words words = parsed(text);
    EXPECT_TRUE(words.sequences.at(4).steps.at(5).sharesCaption);
    EXPECT_EQ(words.sequences.at(4).steps.at(5).caption, words.sequences.at(4).steps.at(2).caption);
    std::vector<TimelineStep> timeline = {{1, 1, 120}};
    for (int step = 2; step <= 8; step++) {
        timeline.push_back({step, timeline.back().last + 1, timeline.back().last + 40});
    }
    timeline.push_back({9, timeline.back().last + 1, timeline.back().last + 90});
    const std::vector<CaptionCue> cues = captionCues(timeline, words, 4, 30);
    expectReadableCues(cues, timeline, 30);
    std::vector<TimelineStep> asOne = {timeline[0], {2, timeline[1].first, timeline[7].last}, timeline[8]};
    std::vector<CaptionCue> expected = captionCues(asOne, words, 4, 30);
    ASSERT_EQ(cues.size(), expected.size());
    for (size_t i = 0; i < cues.size(); i++) {
        EXPECT_EQ(cues[i].first, expected[i].first) << i;
        EXPECT_EQ(cues[i].last, expected[i].last) << i;
        EXPECT_EQ(cues[i].lines, expected[i].lines) << i;
        EXPECT_NE(cues[i].step, 5);
    }
    // The shared caption's cues end with its run, on time for the step after it.
    EXPECT_EQ(cues.back().step, 9);
    EXPECT_EQ(cues.back().first, timeline[8].first);
    EXPECT_EQ(stepChapters(timeline, words, 4, 1, timeline.back().last).size(), timeline.size());
    // A run that begins inside the shared steps shows the shared caption from its own first frame.
    const std::vector<TimelineStep> fromFive(timeline.begin() + 4, timeline.end());
    const std::vector<CaptionCue> late = captionCues(fromFive, words, 4, 30);
    ASSERT_FALSE(late.empty());
    EXPECT_EQ(late.front().first, fromFive.front().first);
    EXPECT_EQ(late.front().lines, cues[1].lines);
}

TEST(Cues, ARangeCutsTheCuesAndChaptersAtItsEnds) {
    const Words words = parsed(sequence8Words);
    const std::vector<CaptionCue> cues = captionCues(sequence8Steps, words, 8, 30);
    const std::vector<CaptionCue> part = cuesInRange(cues, 20, 300);
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(part.front().first, 20);
    EXPECT_EQ(part.back().last, 300);
    EXPECT_EQ(cueAt(cues, 1), &cues[0]);
    EXPECT_EQ(cueAt(cues, 432), &cues.back());
    EXPECT_EQ(cueAt(cues, 433), nullptr);

    const std::vector<StepChapter> chapters = stepChapters(sequence8Steps, words, 8, 20, 300);
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].title, "Schritt 1: Der Strom wird eingeschaltet");
    EXPECT_EQ(chapters[0].first, 20);
    EXPECT_EQ(chapters[1].last, 300);
    EXPECT_EQ(chapterTitle(words, 8, 5), "Schritt 5");
}

TEST(Cues, WebvttTimesRunFromTheFirstFrameAndTheTextIsEscaped) {
    const std::vector<CaptionCue> cues = {{11, 40, 1, {"Plus & minus", "<b>"}},
                                          {108011, 108040, 2, {"Ende"}}};
    EXPECT_EQ(webvttOfCues(cues, 11, 30), "WEBVTT\n\n"
                                          "00:00:00.000 --> 00:00:01.000\nPlus &amp; minus\n&lt;b&gt;\n\n"
                                          "01:00:00.000 --> 01:00:01.000\nEnde\n\n");
    // 25 frames a second: a frame is 40 ms; at 30, 33.3 ms rounds to the nearest millisecond.
    EXPECT_EQ(webvttOfChapters({{"Step 1: Los", 2, 26}}, 1, 25),
              "WEBVTT\n\n00:00:00.040 --> 00:00:01.040\nStep 1: Los\n\n");
    EXPECT_EQ(webvttOfChapters({{"Step 1", 1, 1}}, 1, 30),
              "WEBVTT\n\n00:00:00.000 --> 00:00:00.033\nStep 1\n\n");
    EXPECT_EQ(webvttOfCues({}, 1, 30), "WEBVTT\n\n");
}

// The translator's file as it is: readable, and fitting every sequence's whole timeline both
// ways, every step with its words and no words for a step that does not run.
TEST(Words, TheEnglishFileFitsEveryScriptedSequencesTimeline) {
    Words words;
    std::string error;
    ASSERT_TRUE(loadWords(std::string(QUARNEL_SOURCE_DIR) + "/Data/words/en.txt", words, error)) << error;
    int steps = 0;
    for (int sequence = 1; sequence <= 12; sequence++) {
        SCOPED_TRACE(sequence);
        ASSERT_TRUE(sequenceHasSteps(sequence));
        long frames = 0;
        const std::vector<TimelineStep> timeline = sequenceTimeline(sequence, -1, &frames);
        EXPECT_EQ(wordsProblems(words, sequence, timeline), std::vector<std::string>{});
        steps += int(timeline.size());
        const std::vector<CaptionCue> cues = captionCues(timeline, words, sequence, 30);
        expectReadableCues(std::vector<CaptionCue>(cues.begin(), cues.end() - 1), timeline, 30);
        // Every step's words begin within three seconds of the step (the README says about two);
        // a step that shares the caption of the one before has none of its own to begin.
        for (const TimelineStep& step : timeline) {
            const StepWords* stepText = stepWords(words, sequence, step.step);
            if (stepText != nullptr && stepText->sharesCaption) {
                continue;
            }
            for (const CaptionCue& cue : cues) {
                if (cue.step == step.step) {
                    EXPECT_LE(cue.first - step.first, 90) << "step " << step.step;
                    break;
                }
            }
        }
    }
    EXPECT_EQ(steps, 153);
    for (const auto& [sequence, text] : words.sequences) {
        EXPECT_TRUE(sequenceHasSteps(sequence)) << "[" << sequence << "] is no sequence with a script";
    }
}

// quarnel-sim in a folder whose Data/words/en.txt is the fixture.
std::string simulate(const std::vector<std::string>& arguments, int& status) {
    const std::string folder = makeTempDir("captions");
    std::filesystem::create_directories(folder + "/Data/words");
    std::ofstream(folder + "/Data/words/en.txt") << sequence8Words;
    std::vector<std::string> argv = {QUARNEL_SIM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::string out = runProgram(argv, "", folder, status);
    removeTree(folder);
    return out;
}

TEST(Cues, TheSimulatorPrintsTheRunsCuesAndChaptersAsWebvtt) {
    int status = -1;
    const Words words = parsed(sequence8Words);
    for (int fps : {30, 24}) {
        SCOPED_TRACE(fps);
        const std::vector<std::string> rate =
            fps == 30 ? std::vector<std::string>{} : std::vector<std::string>{"--fps", std::to_string(fps)};
        std::vector<std::string> arguments = {"8", "--captions"};
        arguments.insert(arguments.end(), rate.begin(), rate.end());
        EXPECT_EQ(simulate(arguments, status),
                  webvttOfCues(captionCues(sequence8Steps, words, 8, fps), 1, fps));
        EXPECT_EQ(status, 0);
        arguments[1] = "--chapters";
        EXPECT_EQ(simulate(arguments, status),
                  webvttOfChapters(stepChapters(sequence8Steps, words, 8, 1, 432), 1, fps));
        EXPECT_EQ(status, 0);
    }
    // --frames ends the run, and its cues with it.
    EXPECT_EQ(simulate({"8", "--frames", "100", "--chapters"}, status),
              "WEBVTT\n\n00:00:00.000 --> 00:00:01.033\nSchritt 1: Der Strom wird eingeschaltet\n\n"
              "00:00:01.033 --> 00:00:03.333\nSchritt 2: Eine Abkürzung über fünf Windungen\n\n");
    // A sequence without words in the file has no cues, and no error.
    EXPECT_EQ(simulate({"3", "--chapters"}, status).substr(0, 34), "WEBVTT\n\n00:00:00.000 --> 00:00:01.");
    EXPECT_EQ(status, 0);
}

TEST(Cues, TheSimulatorRefusesMixedOutputsAndWrongRates) {
    const std::vector<std::vector<std::string>> cases = {
        {"8", "--captions", "--chapters"},
        {"8", "--captions", "--timeline"},
        {"8", "--chapters", "--state-at", "1"},
        {"8", "--fps", "30"},
        {"8", "--captions", "--fps", "0"},
        {"8", "--captions", "--fps", "241"},
        {"8", "--lang", "de"},
        {"8", "--captions", "--lang", "../de"},
        {"8", "--captions", "--lang"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        int status = -1;
        const std::string out = simulate(arguments, status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out.rfind("quarnel-sim: ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
    // A scripted sequence needs its words.
    int status = -1;
    const std::string folder = makeTempDir("nowords");
    const std::string out = runProgram({QUARNEL_SIM, "8", "--captions"}, "", folder, status);
    removeTree(folder);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "quarnel-sim: cannot read Data/words/en.txt: No such file or directory\n");
    // A language without a catalogue is refused with its name; one with a catalogue gives its
    // words, English where the catalogue has none.
    const std::string missing = simulate({"8", "--captions", "--lang", "de"}, status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(missing.rfind("quarnel-sim: no words in the language de: cannot read po/de.po", 0), 0u)
        << missing;
}

TEST(Cues, TheSimulatorGivesTheCuesAndChaptersOfTheLanguageAsked) {
    const std::string folder = makeTempDir("captions-de");
    std::filesystem::create_directories(folder + "/Data/words");
    std::filesystem::create_directories(folder + "/po");
    std::ofstream(folder + "/Data/words/en.txt")
        << "[8]\ntitle = T\nabout = A\n[8.1]\ntitle = On\ncaption = It is on.\n"
           "[8.2]\ntitle = Across\ncaption = They go across.\n"
           "[program]\nchapter = Step {step}: {title}\n";
    std::ofstream(folder + "/po/de.po")
        << "msgctxt \"8.1 caption\"\nmsgid \"It is on.\"\nmsgstr \"Sie ist an.\"\n\n"
           "msgctxt \"8.2 title\"\nmsgid \"Across\"\nmsgstr \"Quer\"\n\n"
           "msgctxt \"program chapter\"\nmsgid \"Step {step}: {title}\"\nmsgstr \"Schritt {step}: "
           "{title}\"\n";
    int status = -1;
    const std::string captions =
        runProgram({QUARNEL_SIM, "8", "--captions", "--lang", "de"}, "", folder, status);
    EXPECT_EQ(status, 0) << captions;
    EXPECT_NE(captions.find("\nSie ist an.\n"), std::string::npos) << captions;
    EXPECT_NE(captions.find("\nThey go across.\n"), std::string::npos) << captions;
    const std::string chapters =
        runProgram({QUARNEL_SIM, "8", "--chapters", "--lang", "de"}, "", folder, status);
    EXPECT_EQ(status, 0) << chapters;
    // The chapters' own words are the language's too, around a title it has or has not.
    EXPECT_NE(chapters.find("\nSchritt 1: On\n"), std::string::npos) << chapters;
    EXPECT_NE(chapters.find("\nSchritt 2: Quer\n"), std::string::npos) << chapters;
    removeTree(folder);
}

} // namespace
