// Cues from the timeline and the words: captions cut into readable pieces and laid over their
// steps' frames; chapters; WebVTT.
#include "frame/captions.h"

#include "text/catalogue.h"

#include <algorithm> // Required for: max, min
#include <cstdio>    // Required for: snprintf
#include <map>       // Required for: the titles seen
#include <set>       // Required for: the steps that ran

namespace {

// The characters a reader reads in a piece: its lines and the spaces between them.
size_t pieceCharacters(const std::vector<std::string>& lines) {
    size_t count = lines.empty() ? 0 : lines.size() - 1;
    for (const std::string& line : lines) {
        count += characterCount(line);
    }
    return count;
}

// The bytes of the first `count` characters of `text`.
size_t bytesOfCharacters(const std::string& text, size_t count) {
    size_t bytes = 0;
    for (size_t seen = 0; bytes < text.size(); bytes++) {
        if ((static_cast<unsigned char>(text[bytes]) & 0xc0) != 0x80) {
            if (seen == count) {
                break;
            }
            seen++;
        }
    }
    return bytes;
}

// The sentences of a caption: each ends after '.', '!' or '?' followed by a space.
std::vector<std::string> sentences(const std::string& text) {
    std::vector<std::string> result;
    size_t begin = 0;
    for (size_t i = 0; i + 1 < text.size(); i++) {
        if ((text[i] == '.' || text[i] == '!' || text[i] == '?') && text[i + 1] == ' ') {
            result.push_back(text.substr(begin, i + 1 - begin));
            begin = i + 2;
        }
    }
    if (begin < text.size()) {
        result.push_back(text.substr(begin));
    }
    return result;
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

std::vector<std::string> wrappedLines(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    size_t begin = 0;
    while (begin < text.size()) {
        if (text[begin] == ' ') {
            begin++;
            continue;
        }
        size_t end = text.find(' ', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string word = text.substr(begin, end - begin);
        begin = end;
        if (!line.empty() && characterCount(line) + 1 + characterCount(word) <= width) {
            line += " " + word;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
        while (characterCount(word) > width) {
            const size_t cut = bytesOfCharacters(word, width);
            lines.push_back(word.substr(0, cut));
            word = word.substr(cut);
        }
        line = word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::vector<std::string>> captionPieces(const std::string& caption) {
    std::vector<std::vector<std::string>> pieces;
    for (const std::string& sentence : sentences(caption)) {
        // The lines of a sentence made as even as their count allows: the narrowest width that
        // needs no more lines than the full one.
        std::vector<std::string> lines = wrappedLines(sentence, cueLineLength);
        for (size_t width = cueLineLength - 1; width > 0; width--) {
            std::vector<std::string> narrower = wrappedLines(sentence, width);
            if (narrower.size() != lines.size()) {
                break;
            }
            lines = narrower;
        }
        // A sentence that fits beside the last piece's lines joins them; else it begins pieces
        // of its own.
        if (!pieces.empty() && pieces.back().size() + lines.size() <= cueLineCount) {
            pieces.back().insert(pieces.back().end(), lines.begin(), lines.end());
            continue;
        }
        for (size_t i = 0; i < lines.size(); i += cueLineCount) {
            pieces.emplace_back(lines.begin() + long(i),
                                lines.begin() + long(std::min(i + cueLineCount, lines.size())));
        }
    }
    return pieces;
}

// A step's cues begin on its first frame and fill it, each shown at least a second and as long as
// its characters take at readingRate, in proportion to that time. A step too short for its words
// (sequence 8's first step lasts 31 frames) lets its cues run on into the next step, at full
// reading time: the words of a step speak of what begins in it, so they are not shown before it,
// as a cue shared with the step before would be, and a student reads them to the end. The next
// step's cues then begin as soon as those end, and catch up: in what remains of their step they
// are shortened evenly, down to a second each, below reading time when they must, and only when
// even a second each does not fit do they run on in turn. A long step soon absorbs the delay, so
// no cue lags far behind the picture it speaks of. A run of steps that share one caption is one
// step here, from the first frame of its first step to the last of its last, and its cues are
// the first step's.
std::vector<CaptionCue> captionCues(const std::vector<TimelineStep>& timeline, const Words& words,
                                    int sequence, int fps) {
    std::vector<CaptionCue> cues;
    if (timeline.empty() || fps < 1) {
        return cues;
    }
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
        const std::vector<std::vector<std::string>> pieces = captionPieces(stepText->caption);
        if (pieces.empty()) {
            continue;
        }
        std::vector<long> reading;
        long readingTotal = 0;
        for (const std::vector<std::string>& piece : pieces) {
            const long characters = long(pieceCharacters(piece));
            reading.push_back(std::max<long>(fps, (characters * fps + readingRate - 1) / readingRate));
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
    const std::string number = "Step " + std::to_string(step);
    return stepText == nullptr ? number : number + ": " + stepText->title;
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
