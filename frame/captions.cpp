// Cues from the timeline and the words: captions cut into readable pieces and laid over their
// steps' frames; chapters; WebVTT.
#include "frame/captions.h"

#include "text/catalogue.h"
#include "text/segmentation.h"

#include <algorithm> // Required for: max, min
#include <cstdio>    // Required for: snprintf
#include <map>       // Required for: the titles seen
#include <set>       // Required for: the steps that ran

namespace {

// The characters a reader reads in a piece: its lines and the spaces between them.
size_t pieceCharacters(const std::vector<std::string>& lines) {
    size_t count = lines.empty() ? 0 : lines.size() - 1;
    for (const std::string& line : lines) {
        count += graphemeStarts(line).size();
    }
    return count;
}

// The code point that begins at byte `at` of `text` and its length in bytes.
unsigned long codePointAt(const std::string& text, size_t at, size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    unsigned long code = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t k = 1; k < length && at + k < text.size(); k++) {
        code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3f);
    }
    return code;
}

// The pieces of `text` that end after one of `spaced` followed by a space, or after one of
// `closed` (the full-width marks of Chinese, which take no space after them); trimmed.
std::vector<std::string> cutAfter(const std::string& text, const std::vector<unsigned long>& spaced,
                                  const std::vector<unsigned long>& closed) {
    std::vector<std::string> result;
    size_t begin = 0;
    for (size_t at = 0, length = 0; at < text.size(); at += length) {
        const unsigned long code = codePointAt(text, at, length);
        const size_t after = at + length;
        bool ends = false;
        for (unsigned long mark : spaced) {
            ends = ends || (code == mark && after < text.size() && text[after] == ' ');
        }
        for (unsigned long mark : closed) {
            ends = ends || (code == mark && after < text.size());
        }
        if (ends) {
            result.push_back(text.substr(begin, after - begin));
            begin = after;
            while (begin < text.size() && text[begin] == ' ') {
                begin++;
            }
        }
    }
    if (begin < text.size()) {
        result.push_back(text.substr(begin));
    }
    return result;
}

// The sentences of a caption: each ends after '.', '!', '?' or the Arabic question mark and a
// space, or after a Chinese full stop, exclamation or question mark.
std::vector<std::string> sentences(const std::string& text) {
    return cutAfter(text, {'.', '!', '?', 0x061f}, {0x3002, 0xff01, 0xff1f});
}

// The clauses of a sentence: each ends after a comma, semicolon or colon (Latin, Arabic and
// Chinese ones) or the Chinese enumeration comma.
std::vector<std::string> clauses(const std::string& sentence) {
    return cutAfter(sentence, {',', ';', ':', 0x060c, 0x061b}, {0xff0c, 0xff1b, 0xff1a, 0x3001});
}

// Two texts as one, with a space between them unless the first ends in a Chinese mark.
std::string joined(const std::string& first, const std::string& second) {
    if (first.empty()) {
        return second;
    }
    size_t length = 0, at = first.size();
    do {
        at--;
    } while (at > 0 && (static_cast<unsigned char>(first[at]) & 0xc0) == 0x80);
    const unsigned long last = codePointAt(first, at, length);
    return first + (last >= 0x3000 ? "" : " ") + second;
}

// The lines of a text made as even as their count allows: the narrowest width that needs no
// more lines than the full one. Chinese, written without spaces, is read best broken where a
// clause ends: two lines that fit when parted at a clause's mark are parted there, as evenly as
// the clauses allow, rather than in the middle of a phrase.
std::vector<std::string> evenLines(const std::string& text, const CueRules& rules,
                                   const std::string& language) {
    std::vector<std::string> lines = wrappedLines(text, rules.lineLength, language);
    if (lines.size() == 2 && language.substr(0, language.find('_')) == "zh") {
        const std::vector<std::string> parts = clauses(text);
        std::vector<std::string> best;
        size_t bestDifference = 0;
        for (size_t split = 1; split < parts.size(); split++) {
            std::string first, second;
            for (size_t i = 0; i < parts.size(); i++) {
                (i < split ? first : second) = joined(i < split ? first : second, parts[i]);
            }
            const size_t a = graphemeStarts(first).size(), b = graphemeStarts(second).size();
            const size_t difference = a > b ? a - b : b - a;
            if (a <= rules.lineLength && b <= rules.lineLength &&
                (best.empty() || difference < bestDifference)) {
                best = {first, second};
                bestDifference = difference;
            }
        }
        if (!best.empty()) {
            return best;
        }
    }
    for (size_t width = rules.lineLength - 1; width > 0; width--) {
        std::vector<std::string> narrower = wrappedLines(text, width, language);
        if (narrower.size() != lines.size()) {
            break;
        }
        lines = narrower;
    }
    return lines;
}

// Cuts `total` frames into pieces in proportion to `weights`, each piece a whole number of frames
// and together exactly `total`: the boundaries are the rounded-down running sums.
std::vector<long> shares(long total, const std::vector<long>& weights) {
    long sum = 0;
    for (long weight : weights) {
        sum += weight;
    }
    std::vector<long> result;
    long before = 0, running = 0;
    for (size_t i = 0; i < weights.size(); i++) {
        running += sum > 0 ? weights[i] : 1;
        const long boundary = total * running / (sum > 0 ? sum : long(weights.size()));
        result.push_back(boundary - before);
        before = boundary;
    }
    return result;
}

// "HH:MM:SS.mmm" of the start of frame `frame`, frame `firstFrame` being at zero.
std::string webvttTime(long frame, long firstFrame, int fps) {
    const long long milliseconds = (static_cast<long long>(frame - firstFrame) * 1000 + fps / 2) / fps;
    char text[32];
    snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", milliseconds / 3600000,
             milliseconds / 60000 % 60, milliseconds / 1000 % 60, milliseconds % 1000);
    return text;
}

// WebVTT gives '&', '<' and '>' a meaning in a cue's text.
std::string webvttEscaped(const std::string& text) {
    std::string result;
    for (char c : text) {
        result += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    }
    return result;
}

std::string webvttCue(long first, long last, long firstFrame, int fps, const std::vector<std::string>& lines,
                      bool atTop = false) {
    std::string text = webvttTime(first, firstFrame, fps) + " --> " + webvttTime(last + 1, firstFrame, fps) +
                       (atTop ? " line:0" : "") + "\n";
    for (const std::string& line : lines) {
        text += webvttEscaped(line) + "\n";
    }
    return text + "\n";
}

} // namespace

CueRules cueRules(const std::string& language) {
    if (language.substr(0, language.find('_')) == "zh") {
        return {chineseCueLineLength, chineseReadingRate};
    }
    return {cueLineLength, readingRate};
}

std::vector<std::string> wrappedLines(const std::string& text, size_t width, const std::string& language) {
    std::vector<std::string> lines;
    const std::vector<size_t> starts = graphemeStarts(text);
    const std::vector<size_t> breaks = lineBreaks(text, language);
    // The characters of text[begin, end), and `end` less the spaces before it.
    auto characters = [&](size_t begin, size_t end) {
        return size_t(std::lower_bound(starts.begin(), starts.end(), end) -
                      std::lower_bound(starts.begin(), starts.end(), begin));
    };
    auto trimmedEnd = [&](size_t begin, size_t end) {
        while (end > begin && text[end - 1] == ' ') {
            end--;
        }
        return end;
    };
    size_t begin = 0;
    while (true) {
        while (begin < text.size() && text[begin] == ' ') {
            begin++;
        }
        if (begin >= text.size()) {
            break;
        }
        // The farthest break whose line fits; when none does, the line cut after `width` characters.
        size_t end = 0;
        for (size_t at : breaks) {
            if (at <= begin) {
                continue;
            }
            if (characters(begin, trimmedEnd(begin, at)) > width) {
                break;
            }
            end = at;
        }
        if (end == 0) {
            const auto first = std::lower_bound(starts.begin(), starts.end(), begin);
            end = size_t(starts.end() - first) > width ? *(first + long(width)) : text.size();
        }
        lines.push_back(text.substr(begin, trimmedEnd(begin, end) - begin));
        begin = end;
    }
    return lines;
}

std::vector<std::vector<std::string>> captionPieces(const std::string& caption, const std::string& language) {
    const CueRules rules = cueRules(language);
    std::vector<std::vector<std::string>> pieces;
    // A piece of lines begins cues of its own, two lines a cue.
    auto add = [&](const std::vector<std::string>& lines) {
        for (size_t i = 0; i < lines.size(); i += cueLineCount) {
            pieces.emplace_back(lines.begin() + long(i),
                                lines.begin() + long(std::min(i + cueLineCount, lines.size())));
        }
    };
    for (const std::string& sentence : sentences(caption)) {
        const std::vector<std::string> lines = evenLines(sentence, rules, language);
        if (lines.size() <= cueLineCount) {
            // A sentence that fits beside the last piece's lines joins them; else it begins a
            // piece of its own.
            if (!pieces.empty() && pieces.back().size() + lines.size() <= cueLineCount) {
                pieces.back().insert(pieces.back().end(), lines.begin(), lines.end());
            } else {
                add(lines);
            }
            continue;
        }
        // A sentence too long for one cue: as many whole clauses a cue as fit.
        std::string held;
        for (const std::string& clause : clauses(sentence)) {
            const std::string longer = joined(held, clause);
            if (held.empty() || evenLines(longer, rules, language).size() <= cueLineCount) {
                held = longer;
                continue;
            }
            add(evenLines(held, rules, language));
            held = clause;
        }
        add(evenLines(held, rules, language));
    }
    return pieces;
}

// A step's cues begin on its first frame and fill it, each shown at least a second and as long as
// its characters take at the language's reading rate, in proportion to that time. A step too short for its
// words (sequence 8's first step lasts 31 frames) lets its cues run on into the next step, at full reading
// time: the words of a step speak of what begins in it, so they are not shown before it, as a cue shared with
// the step before would be, and a student reads them to the end. The next step's cues then begin as soon as
// those end, and catch up: in what remains of their step they are shortened evenly, down to a second each,
// below reading time when they must, and only when even a second each does not fit do they run on in turn. A
// long step soon absorbs the delay, so no cue lags far behind the picture it speaks of. A run of steps that
// share one caption is one step here, from the first frame of its first step to the last of its last, and its
// cues are the first step's.
std::vector<CaptionCue> captionCues(const std::vector<TimelineStep>& timeline, const Words& words,
                                    int sequence, int fps) {
    std::vector<CaptionCue> cues;
    if (timeline.empty() || fps < 1) {
        return cues;
    }
    const CueRules rules = cueRules(words.language);
    long next = timeline.front().first; // the first frame free of cues
    for (size_t index = 0; index < timeline.size(); index++) {
        const StepWords* stepText = stepWords(words, sequence, timeline[index].step);
        if (stepText == nullptr) {
            continue;
        }
        // The steps after it that share its caption make one step with it, as long as them all.
        TimelineStep step = timeline[index];
        while (index + 1 < timeline.size()) {
            const StepWords* following = stepWords(words, sequence, timeline[index + 1].step);
            if (following == nullptr || !following->sharesCaption) {
                break;
            }
            step.last = timeline[++index].last;
        }
        const std::vector<std::vector<std::string>> pieces = captionPieces(stepText->caption, words.language);
        if (pieces.empty()) {
            continue;
        }
        std::vector<long> reading;
        long readingTotal = 0;
        for (const std::vector<std::string>& piece : pieces) {
            const long characters = long(pieceCharacters(piece));
            reading.push_back(
                std::max<long>(fps, (characters * fps + rules.readingRate - 1) / rules.readingRate));
            readingTotal += reading.back();
        }
        const long start = std::max(step.first, next);
        const long available = step.last - start + 1;
        const long shortest = long(pieces.size()) * fps;
        std::vector<long> lengths;
        if (available >= readingTotal) {
            lengths = shares(available, reading);
        } else if (start == step.first || available < shortest) {
            lengths = start == step.first ? reading : std::vector<long>(pieces.size(), fps);
        } else {
            std::vector<long> extra;
            for (long length : reading) {
                extra.push_back(length - fps);
            }
            lengths = shares(available - shortest, extra);
            for (long& length : lengths) {
                length += fps;
            }
        }
        long first = start;
        for (size_t i = 0; i < pieces.size(); i++) {
            cues.push_back({first, first + lengths[i] - 1, step.step, pieces[i], step.captionsAtTop});
            first += lengths[i];
        }
        next = first;
    }
    // Cues run on at most to the run's end.
    return cuesInRange(cues, timeline.front().first, timeline.back().last);
}

std::vector<CaptionCue> cuesInRange(const std::vector<CaptionCue>& cues, long first, long last) {
    std::vector<CaptionCue> result;
    for (const CaptionCue& cue : cues) {
        if (cue.last < first || cue.first > last) {
            continue;
        }
        result.push_back(cue);
        result.back().first = std::max(cue.first, first);
        result.back().last = std::min(cue.last, last);
    }
    return result;
}

const CaptionCue* cueAt(const std::vector<CaptionCue>& cues, long frame) {
    for (const CaptionCue& cue : cues) {
        if (cue.first <= frame && frame <= cue.last) {
            return &cue;
        }
    }
    return nullptr;
}

std::string chapterTitle(const Words& words, int sequence, int step) {
    const StepWords* stepText = stepWords(words, sequence, step);
    const std::string number = std::to_string(step);
    const std::string title = stepText == nullptr ? "" : stepText->title;
    const std::string chapter = title.empty()
                                    ? programText(words, "chapter-untitled", {{"step", number}})
                                    : programText(words, "chapter", {{"step", number}, {"title", title}});
    // Words without the programs' texts still give every chapter a name of its own.
    return !chapter.empty() ? chapter : !title.empty() ? title : number;
}

std::vector<StepChapter> stepChapters(const std::vector<TimelineStep>& timeline, const Words& words,
                                      int sequence, long first, long last) {
    std::vector<StepChapter> chapters;
    for (const TimelineStep& step : timeline) {
        if (step.last < first || step.first > last) {
            continue;
        }
        chapters.push_back({chapterTitle(words, sequence, step.step), std::max(step.first, first),
                            std::min(step.last, last)});
    }
    return chapters;
}

std::string webvttOfCues(const std::vector<CaptionCue>& cues, long firstFrame, int fps) {
    std::string text = "WEBVTT\n\n";
    for (const CaptionCue& cue : cues) {
        text += webvttCue(cue.first, cue.last, firstFrame, fps, cue.lines, cue.atTop);
    }
    return text;
}

std::string webvttOfChapters(const std::vector<StepChapter>& chapters, long firstFrame, int fps) {
    std::string text = "WEBVTT\n\n";
    for (const StepChapter& chapter : chapters) {
        text += webvttCue(chapter.first, chapter.last, firstFrame, fps, {chapter.title});
    }
    return text;
}

bool sequenceHasSteps(int sequence) {
    return sequence >= 1 && sequence <= 12;
}

std::vector<std::string> wordsProblems(const Words& words, int sequence,
                                       const std::vector<TimelineStep>& timeline) {
    std::vector<std::string> problems;
    const std::string section = "[" + std::to_string(sequence) + "]";
    const auto found = words.sequences.find(sequence);
    if (found == words.sequences.end() || found->second.title.empty()) {
        problems.push_back(section + " has no title");
    }
    if (found == words.sequences.end() || found->second.about.empty()) {
        problems.push_back(section + " has no about");
    }
    std::set<int> ran;
    for (const TimelineStep& step : timeline) {
        ran.insert(step.step);
        if (stepWords(words, sequence, step.step) == nullptr) {
            problems.push_back("sequence " + std::to_string(sequence) + " runs step " +
                               std::to_string(step.step) + ", which has no title and caption");
        }
    }
    if (found != words.sequences.end()) {
        // Chapters are told apart by their titles.
        std::map<std::string, int> titled;
        for (const auto& [step, stepText] : found->second.steps) {
            const auto [before, fresh] = titled.insert({stepText.title, step});
            if (!fresh) {
                problems.push_back("[" + std::to_string(sequence) + "." + std::to_string(step) +
                                   "] has the title of [" + std::to_string(sequence) + "." +
                                   std::to_string(before->second) + "]");
            }
        }
        for (const auto& [step, stepText] : found->second.steps) {
            if (ran.count(step) == 0) {
                problems.push_back("[" + std::to_string(sequence) + "." + std::to_string(step) +
                                   "] is no step that sequence " + std::to_string(sequence) + " runs");
            }
        }
    }
    return problems;
}

bool loadRunWords(int sequence, const std::vector<TimelineStep>& timeline, int fps,
                  const std::string& language, RunWords& run, std::string& error) {
    run = RunWords();
    run.sequence = sequence;
    run.fps = fps;
    run.language = language;
    if (!sequenceHasSteps(sequence)) {
        return true;
    }
    run.timeline = timeline;
    if (!loadLanguageWords(language, run.words, error)) {
        return false;
    }
    run.cues = captionCues(run.timeline, run.words, sequence, fps);
    return true;
}

std::vector<CaptionCue> rangeCues(const RunWords& run, long first, long last) {
    std::vector<TimelineStep> steps;
    for (const TimelineStep& step : run.timeline) {
        if (step.last >= first) {
            steps.push_back(step);
        }
    }
    return cuesInRange(captionCues(steps, run.words, run.sequence, run.fps), first, last);
}
