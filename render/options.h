// quarnel-render's command line: the options as one record, each checked before any work starts,
// and the usage text.
#pragma once

#include "scene/camera_keys.h" // Required for: CameraKey

#include <string> // Required for: the output folder and the error line
#include <vector> // Required for: the timeline's steps

struct TimelineStep;

enum class PictureFormat { png, jpeg, bmp };

struct RenderOptions {
    int sequence = 0;   // the sequence to render, 1 to 12
    long from = 1;      // first frame of the range, numbered as quarnel-sim numbers them
    long to = -1;       // last frame, included; -1 until given: the frame on which the sequence ends
    int width = 1920;   // picture size in pixels
    int height = 1080;  //
    std::string folder; // output folder; empty until given: ./render_N
    PictureFormat format = PictureFormat::png;
    int quality = 90;    // JPEG quality, 1 to 100
    int jobs = 0;        // worker processes; 0 until given: the number of cores
    int shardIndex = 1;  // the K of --shard K/N, 1-based
    int shardCount = 1;  // the N of --shard K/N
    bool resume = false; // frames whose file is present are not rendered again
    bool quiet = false;  // nothing on standard error but errors
    // A video instead of pictures: `folder` names the file (ending in .mp4 or .webm).
    bool video = false;
    int fps = 30; // video frames a second; times in --from and --to count at this rate
    int crf = 18; // the encoder's constant rate factor, 0 to 51: lower is better and larger
    // --steps K-L: the range is the frames of steps K to L of the timeline; 0 when not given.
    int firstStep = 0, lastStep = 0;
    std::string fromText, toText; // --from and --to as given, for messages about the range
    // Each picture is drawn at antialias times its size and filtered down; 1 draws it as the
    // program's capture does.
    int antialias = 1;
    // A quick look: 640x360, no antialiasing, a fast low-quality encoding.
    bool preview = false;
    // --captions burn: the cue of each frame drawn into its picture (see frame/captions.h).
    bool burnCaptions = false;
    // The run's own mark in its temporary names (the parent's process id), so that two runs into
    // one folder never take each other's files.
    std::string runTag;
    // --lang LANG: the language of the burned captions, of the video's first subtitle stream and
    // NAME.vtt, of its title and chapters (a catalogue's name, as "de" or "pt_BR").
    std::string language = "en";
    // --keys LIST: camera key presses made, in order, just before the range's first frame is
    // drawn, as the program's keys move the camera; the moves hold for the rest of the range.
    std::vector<CameraKey> keys;
    // --check: the options and the range checked as a run checks them, then the end, with no
    // frame drawn and nothing written (a tool that runs the render later asks first).
    bool checkOnly = false;
};

enum class ParseResult {
    run,  // the options are complete and consistent
    help, // --help: the usage text on standard output, exit status 0
    wrong // `error` names the argument that is wrong
};

// Reads argv into `options`. Fills the defaults that need no sequence run (folder, jobs from
// `cores`); `to` stays -1 when not given.
ParseResult parseRenderOptions(int argc, const char* const* argv, int cores, RenderOptions& options,
                               std::string& error);

// Settles the range against the sequence: --steps through `timeline`, and the end. `end` is the
// frame on which the sequence ends by itself, or -1 for one that never ends. False with one line
// in `error` for a step or a start outside the sequence, or a time past its end.
bool settleRange(RenderOptions& options, const std::vector<TimelineStep>& timeline, long end,
                 std::string& error);

// "M:SS" or "M:SS.s" (up to three decimals) as the frame shown at that time at `fps` frames a
// second: time x fps + 1, the fraction of a frame dropped. -1 when the text is no such time.
long frameAtTime(const char* text, int fps);

// The usage text, ending with a line break.
const char* renderUsage();

// The file extension of a format, without the dot: "png", "jpg", "bmp".
const char* formatExtension(PictureFormat format);
