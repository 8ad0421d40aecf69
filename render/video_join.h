// Joining video parts without re-encoding: the check that they fit together, from the metadata
// each part carries, and ffmpeg's concat demuxer with stream copy.
#pragma once

#include "frame/timeline.h"

#include <string> // Required for: paths, errors
#include <vector> // Required for: the parts

enum class JoinOutcome {
    joined,
    refused, // the parts do not fit together, or are no parts of a render
    failed   // ffmpeg or ffprobe missing or failing, or the output not writable
};

// What the segments of one render join into: they cover first..last, and the joined file is
// recorded as that part of recordedFirst..recordedLast (a shard's part of the whole range).
struct SegmentsRange {
    long first, last;
    long recordedFirst, recordedLast;
    // The sequence's whole step timeline when the caller has worked it out; null: the join runs
    // the sequence for it.
    const std::vector<TimelineStep>* steps = nullptr;
};

// Joins `parts` (in any order) into `out`, which is written under a temporary name and renamed
// when whole. The parts must be of one sequence, size, frame rate and encoding, and hold
// consecutive frames, each part exactly as many as its metadata says; parts of --shard runs
// must be parts of one range and cover it, segments (`segments` given) must cover its range.
// The joined file's chapters are the parts' chapters, a step cut at a part's end made whole
// again. The captions of the joined range (from the timeline and the words, see
// frame/captions.h) become one subtitle stream a shipped language, the parts' language first,
// and the files captionFileName(out) (that language) and languageCaptionFileName(out, LANG)
// beside it; without captions (no script) there are none, and older .vtt files there are removed. Anything
// but joined: `error` is one line, and nothing is left under `out`.
JoinOutcome joinVideoParts(const std::string& out, const std::vector<std::string>& parts, std::string& error,
                           const SegmentsRange* segments = nullptr);

// The captions file beside a video: its name with ".vtt" for the extension ("a/b.mp4": "a/b.vtt").
std::string captionFileName(const std::string& video);

// The captions file of one language beside a video: "a/b.mp4" and "de" give "a/b.de.vtt".
std::string languageCaptionFileName(const std::string& video, const std::string& language);

// The ISO 639-2 tag of a catalogue's language ("de": "ger", "pt_BR": "por"); "und" for one
// not known.
std::string languageTag(const std::string& language);
