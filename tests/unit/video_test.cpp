// Video files from synthetic frames: the encoder on its pipe (frames, size, rate, chapters, title,
// the temporary name, the failures), and the join of parts with its checks.
#include "render/video_encoder.h"
#include "render/video_join.h"
#include "render/video_metadata.h"
#include "render/video_tool.h"
#include "sequences/runner.h"
#include "text/catalogue.h"
#include "tests/support/child_program.h"

#include <gtest/gtest.h>

#include <algorithm>  // Required for: sort
#include <cstdlib>    // Required for: setenv, getenv
#include <filesystem> // Required for: listing the output folder
#include <fstream>    // Required for: stand-in ffmpeg scripts
#include <iterator>   // Required for: size
#include <unistd.h>   // Required for: chdir, getcwd
#include <string>     // Required for: paths, errors
#include <vector>     // Required for: frames, parts

namespace {

constexpr int width = 64;
constexpr int height = 48;

// Frame F is one flat grey, 3 * F levels, so that its place in a decoded video shows.
std::vector<unsigned char> greyFrame(long frame) {
    return std::vector<unsigned char>(size_t(width) * height * 3, static_cast<unsigned char>(3 * frame));
}

// The English words' own texts without any sequence's words: chapters named "Step K", as the
// steps of a sequence without titles are.
const Words& englishTexts() {
    static const Words texts = [] {
        Words words;
        std::string error;
        EXPECT_TRUE(loadWords(QUARNEL_SOURCE_DIR "/Data/words/en.txt", words, error)) << error;
        words.sequences.clear();
        return words;
    }();
    return texts;
}

VideoMetadata partOf(long first, long last, long rangeFirst, long rangeLast,
                     const std::vector<TimelineStep>& timeline) {
    VideoMetadata video;
    video.sequence = 8;
    video.first = first;
    video.last = last;
    video.rangeFirst = rangeFirst;
    video.rangeLast = rangeLast;
    video.width = width;
    video.height = height;
    video.fps = 30;
    video.title = "Quarnel sequence 8: A shortcut across five windings";
    video.chapters = stepChapters(timeline, englishTexts(), 8, first, last);
    return video;
}

// Two steps, as sequence 8 has, over 60 frames.
const std::vector<TimelineStep> twoSteps = {{1, 1, 20}, {2, 21, 60}};

class VideoFiles : public testing::Test {
  protected:
    void SetUp() override { folder = makeTempDir("video"); }
    void TearDown() override { removeTree(folder); }

    std::string path(const std::string& name) const { return folder + "/" + name; }

    // Encodes frames video.first..video.last into `name`; expects success.
    void encode(const std::string& name, const VideoMetadata& video, const VideoSettings& settings = {}) {
        VideoEncoder encoder;
        std::string error;
        ASSERT_TRUE(encoder.open(path(name), video, settings, error)) << error;
        for (long frame = video.first; frame <= video.last; frame++) {
            ASSERT_TRUE(encoder.writeFrame(greyFrame(frame).data(), false, error)) << error;
        }
        ASSERT_TRUE(encoder.finish(error)) << error;
    }

    // The grey level of every decoded frame of `name`, in order.
    std::vector<int> decodedGreys(const std::string& name) const {
        const ToolRun run =
            runTool({"ffmpeg", "-v", "error", "-i", path(name), "-f", "rawvideo", "-pix_fmt", "gray", "-"});
        EXPECT_TRUE(toolSucceeded(run)) << run.errors;
        std::vector<int> greys;
        const size_t size = size_t(width) * height;
        for (size_t at = 0; at + size <= run.output.size(); at += size) {
            greys.push_back(static_cast<unsigned char>(run.output[at + size / 2]));
        }
        return greys;
    }

    // The names in the folder: a failed or finished write leaves no temporary behind.
    std::vector<std::string> files() const { return folderNames(folder); }

    std::string folder;
};

// Chapters as "TITLE FIRST LAST" lines, to be compared whole.
std::vector<std::string> chapterLines(const std::vector<VideoChapter>& chapters) {
    std::vector<std::string> result;
    for (const VideoChapter& chapter : chapters) {
        result.push_back(chapter.title + " " + std::to_string(chapter.first) + " " +
                         std::to_string(chapter.last));
    }
    return result;
}

// What a player lists of a file's subtitle streams: "CODEC LANGUAGE DEFAULT" a stream.
std::vector<std::string> subtitleStreams(const std::string& file) {
    const ToolRun run = runTool({"ffprobe", "-v", "error", "-select_streams", "s", "-show_entries",
                                 "stream=codec_name:stream_tags=language:stream_disposition=default", "-of",
                                 "csv=p=0", file});
    EXPECT_TRUE(toolSucceeded(run)) << run.errors;
    return lines(run.output);
}

// The subtitle streams a joined video of English parts carries: one a shipped language, English
// first, as `codec` ("mov_text", "webvtt"), none the default.
std::vector<std::string> shippedStreams(const std::string& codec) {
    std::vector<std::string> streams;
    for (const std::string& language : wordsLanguages()) {
        streams.push_back(codec + ",0," + languageTag(language));
    }
    return streams;
}

// The names in a folder of `others` and a captions file beside `video` for each shipped language,
// in order.
std::vector<std::string> withShippedCaptions(std::vector<std::string> others, const std::string& video) {
    for (const std::string& language : wordsLanguages()) {
        others.push_back(languageCaptionFileName(video, language));
    }
    std::sort(others.begin(), others.end());
    return others;
}

// The cues of a WebVTT text as "START END TEXT" lines, times in milliseconds and the cue's lines
// joined by '|', whether hours are written or not (ffmpeg leaves them out); a cue's settings
// (its place) are left out.
std::vector<std::string> cueLines(const std::string& webvtt) {
    auto milliseconds = [](std::string time) {
        long total = 0;
        for (size_t colon; (colon = time.find(':')) != std::string::npos; time = time.substr(colon + 1)) {
            total = total * 60 + std::stol(time.substr(0, colon));
        }
        return std::to_string((total * 60 + std::stol(time.substr(0, 2))) * 1000 + std::stol(time.substr(3)));
    };
    std::vector<std::string> result;
    const std::vector<std::string> all = lines(webvtt);
    for (size_t i = 0; i < all.size(); i++) {
        const size_t arrow = all[i].find(" --> ");
        if (arrow == std::string::npos) {
            continue;
        }
        const std::string end = all[i].substr(arrow + 5);
        std::string cue =
            milliseconds(all[i].substr(0, arrow)) + " " + milliseconds(end.substr(0, end.find(' '))) + " ";
        for (i++; i < all.size() && !all[i].empty(); i++) {
            cue += (cue.back() == ' ' ? "" : "|") + all[i];
        }
        result.push_back(cue);
    }
    return result;
}

std::string fileText(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A joined file's captions, read back two ways: the .vtt beside it and its subtitle stream as
// ffmpeg reads it out. Both must be sequence 8's own cues of first..last, timed from `first`.
void expectCaptionsOf(const std::string& video, const std::string& vtt, long first, long last) {
    RunWords run;
    std::string error;
    ASSERT_TRUE(loadRunWords(8, wholeSequenceTimeline(8), 30, "en", run, error)) << error;
    const std::string expected = webvttOfCues(cuesInRange(run.cues, first, last), first, 30);
    EXPECT_EQ(fileText(vtt), expected);
    const ToolRun stream =
        runTool({"ffmpeg", "-v", "error", "-i", video, "-map", "0:s:0", "-f", "webvtt", "-"});
    ASSERT_TRUE(toolSucceeded(stream)) << stream.errors;
    EXPECT_EQ(cueLines(stream.output), cueLines(expected));
}

// The decoded greys are those of frames first..last, each once, in order; H.264 at the default
// quality keeps a flat grey within two levels.
void expectFrames(const std::vector<int>& greys, long first, long last) {
    ASSERT_EQ(long(greys.size()), last - first + 1);
    for (long frame = first; frame <= last; frame++) {
        EXPECT_NEAR(greys[size_t(frame - first)], 3 * frame, 2) << "frame " << frame;
    }
}

TEST_F(VideoFiles, AnEncodedVideoHasEveryFrameItsRateChaptersAndTitle) {
    encode("whole.mp4", partOf(1, 60, 1, 60, twoSteps));
    EXPECT_EQ(files(), std::vector<std::string>{"whole.mp4"});

    VideoMetadata video;
    long frameCount = 0;
    std::string error;
    ASSERT_TRUE(probeVideo(path("whole.mp4"), video, frameCount, error)) << error;
    EXPECT_EQ(frameCount, 60);
    EXPECT_EQ(video.width, width);
    EXPECT_EQ(video.height, height);
    EXPECT_EQ(video.fps, 30);
    EXPECT_EQ(video.sequence, 8);
    EXPECT_EQ(video.first, 1);
    EXPECT_EQ(video.last, 60);
    EXPECT_EQ(video.encoding, "h264 yuv420p bt709 crf 18 preset medium closed-gop");
    EXPECT_EQ(chapterLines(video.chapters), (std::vector<std::string>{"Step 1 1 20", "Step 2 21 60"}));
    expectFrames(decodedGreys("whole.mp4"), 1, 60);

    // What a player shows: the stream's codec and pixel format, the title, chapter times.
    const ToolRun run = runTool({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                 "stream=codec_name,pix_fmt:format_tags=title:chapter=start_time", "-of",
                                 "csv=p=0", path("whole.mp4")});
    ASSERT_TRUE(toolSucceeded(run)) << run.errors;
    EXPECT_NE(run.output.find("h264,yuv420p"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("0.000000"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("0.667000"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Quarnel sequence 8: A shortcut across five windings"), std::string::npos)
        << run.output;
}

// HD colours: a player that follows the stream's tags (BT.709 matrix, limited range) gives back
// the scene's colours. The standard-definition matrix would show the charges' red as about
// (255, 32, 6).
TEST_F(VideoFiles, ColoursComeBackThroughTheTaggedHdMatrix) {
    struct Colour {
        int red, green, blue;
    };
    const Colour colours[] = {{255, 10, 10}, {10, 10, 255}, {230, 190, 40}, {128, 128, 128}};
    for (const VideoContainer container : {VideoContainer::mp4, VideoContainer::webm}) {
        VideoSettings settings;
        settings.container = container;
        const std::string name = container == VideoContainer::mp4 ? "colour.mp4" : "colour.webm";
        SCOPED_TRACE(name);
        VideoMetadata video = partOf(1, 4, 1, 4, twoSteps);
        VideoEncoder encoder;
        std::string error;
        ASSERT_TRUE(encoder.open(path(name), video, settings, error)) << error;
        for (const Colour& colour : colours) {
            std::vector<unsigned char> rgb;
            for (int pixel = 0; pixel < width * height; pixel++) {
                rgb.insert(rgb.end(),
                           {static_cast<unsigned char>(colour.red), static_cast<unsigned char>(colour.green),
                            static_cast<unsigned char>(colour.blue)});
            }
            ASSERT_TRUE(encoder.writeFrame(rgb.data(), false, error)) << error;
        }
        ASSERT_TRUE(encoder.finish(error)) << error;

        const ToolRun tags = runTool({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                      "stream=color_space,color_primaries,color_transfer,color_range", "-of",
                                      "csv=p=0", path(name)});
        ASSERT_TRUE(toolSucceeded(tags)) << tags.errors;
        EXPECT_EQ(tags.output, "tv,bt709,bt709,bt709\n");

        // The coded Y, Cb and Cr as they are, turned back into RGB by the tagged matrix.
        const ToolRun decoded = runTool(
            {"ffmpeg", "-v", "error", "-i", path(name), "-f", "rawvideo", "-pix_fmt", "yuv444p", "-"});
        ASSERT_TRUE(toolSucceeded(decoded)) << decoded.errors;
        const size_t plane = size_t(width) * height;
        ASSERT_EQ(decoded.output.size(), plane * 3 * std::size(colours));
        for (size_t frame = 0; frame < std::size(colours); frame++) {
            const size_t middle = frame * plane * 3 + plane / 2 + size_t(width) / 2;
            const auto level = [&](size_t at) {
                return double(static_cast<unsigned char>(decoded.output[at]));
            };
            const double y = (level(middle) - 16) / 219, cb = (level(middle + plane) - 128) / 224,
                         cr = (level(middle + 2 * plane) - 128) / 224;
            const double red = 255 * (y + 1.5748 * cr), green = 255 * (y - 0.1873 * cb - 0.4681 * cr),
                         blue = 255 * (y + 1.8556 * cb);
            const Colour& given = colours[frame];
            SCOPED_TRACE("colour " + std::to_string(given.red) + "," + std::to_string(given.green) + "," +
                         std::to_string(given.blue));
            EXPECT_NEAR(red, given.red, 4);
            EXPECT_NEAR(green, given.green, 4);
            EXPECT_NEAR(blue, given.blue, 4);
        }
    }
}

TEST_F(VideoFiles, FramesReadBackBottomRowFirstAreTurnedUpright) {
    // Rows as OpenGL reads them: the first row given is the picture's bottom row, here white.
    std::vector<unsigned char> frame(size_t(width) * height * 3, 0);
    std::fill(frame.begin(), frame.begin() + frame.size() / 2, 255);
    VideoEncoder encoder;
    std::string error;
    ASSERT_TRUE(encoder.open(path("flip.mp4"), partOf(1, 1, 1, 1, {}), {}, error)) << error;
    ASSERT_TRUE(encoder.writeFrame(frame.data(), true, error)) << error;
    ASSERT_TRUE(encoder.finish(error)) << error;
    const ToolRun run =
        runTool({"ffmpeg", "-v", "error", "-i", path("flip.mp4"), "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    ASSERT_EQ(run.output.size(), size_t(width) * height);
    EXPECT_LT(static_cast<unsigned char>(run.output[width * 4]), 20);
    EXPECT_GT(static_cast<unsigned char>(run.output[width * (height - 4)]), 235);
}

TEST_F(VideoFiles, PartsJoinInAnyOrderIntoEveryFrameOnceWithTheirStepsMadeWhole) {
    // Three parts; the second step is cut at frames 40 and 41.
    encode("part_1.mp4", partOf(1, 25, 1, 60, twoSteps));
    encode("part_2.mp4", partOf(26, 40, 1, 60, twoSteps));
    encode("part_3.mp4", partOf(41, 60, 1, 60, twoSteps));
    std::string error;
    ASSERT_EQ(JoinOutcome::joined,
              joinVideoParts(path("joined.mp4"), {path("part_3.mp4"), path("part_1.mp4"), path("part_2.mp4")},
                             error))
        << error;
    expectFrames(decodedGreys("joined.mp4"), 1, 60);

    VideoMetadata video;
    long frameCount = 0;
    ASSERT_TRUE(probeVideo(path("joined.mp4"), video, frameCount, error)) << error;
    EXPECT_EQ(frameCount, 60);
    EXPECT_EQ(video.first, 1);
    EXPECT_EQ(video.last, 60);
    EXPECT_EQ(chapterLines(video.chapters), (std::vector<std::string>{"Step 1 1 20", "Step 2 21 60"}));
    EXPECT_EQ(files(),
              withShippedCaptions({"joined.mp4", "joined.vtt", "part_1.mp4", "part_2.mp4", "part_3.mp4"},
                                  "joined.mp4"));

    // The captions: a text stream a shipped language, English first, off by default, and the .vtt
    // beside the file; the first cue runs from frame 1 past both joins and is there once, whole.
    EXPECT_EQ(subtitleStreams(path("joined.mp4")), shippedStreams("mov_text"));
    expectCaptionsOf(path("joined.mp4"), path("joined.vtt"), 1, 60);
    EXPECT_EQ(cueLines(fileText(path("joined.vtt"))).front(),
              "0 2000 The six orange bands mark six|windings joined by a short circuit.");

    // The frame times run on without a gap or a doubled time across the joins.
    const ToolRun run = runTool({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                 "frame=pts", "-of", "csv=p=0", path("joined.mp4")});
    // Frames with side data (the encoder's own note at each key frame) print a second, empty line.
    std::vector<std::string> times;
    for (const std::string& line : lines(run.output)) {
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            times.push_back(line);
        }
    }
    ASSERT_EQ(times.size(), 60u);
    const long step = std::stol(times[1]) - std::stol(times[0]);
    for (size_t n = 1; n < times.size(); n++) {
        EXPECT_EQ(std::stol(times[n]) - std::stol(times[n - 1]), step) << "frame " << n + 1;
    }
}

TEST_F(VideoFiles, SegmentsOfOneRenderCoverItsFramesAndTheJoinRecordsTheWholeRange) {
    // A shard's process: frames 61 to 120 of 1 to 240, in two segments that each record only
    // their own frames.
    const std::vector<TimelineStep> steps = {{1, 1, 100}, {2, 101, 240}};
    encode("segment_a.mp4", partOf(61, 90, 61, 90, steps));
    encode("segment_b.mp4", partOf(91, 120, 91, 120, steps));
    const SegmentsRange shard = {61, 120, 1, 240};
    std::string error;
    ASSERT_EQ(
        joinVideoParts(path("part_2.mp4"), {path("segment_a.mp4"), path("segment_b.mp4")}, error, &shard),
        JoinOutcome::joined)
        << error;
    VideoMetadata video;
    long frameCount = 0;
    ASSERT_TRUE(probeVideo(path("part_2.mp4"), video, frameCount, error)) << error;
    EXPECT_EQ(frameCount, 60);
    EXPECT_EQ(video.first, 61);
    EXPECT_EQ(video.last, 120);
    EXPECT_EQ(video.rangeFirst, 1);
    EXPECT_EQ(video.rangeLast, 240);
    EXPECT_EQ(chapterLines(video.chapters), (std::vector<std::string>{"Step 1 61 100", "Step 2 101 120"}));
    // Its captions are those of its frames, timed from its first.
    expectCaptionsOf(path("part_2.mp4"), path("part_2.vtt"), 61, 120);

    // Segments that leave out a frame of the render's range are refused.
    const SegmentsRange longer = {61, 121, 1, 240};
    EXPECT_EQ(joinVideoParts(path("j.mp4"), {path("segment_a.mp4"), path("segment_b.mp4")}, error, &longer),
              JoinOutcome::refused);
    EXPECT_NE(error.find("frame 121 of the range 61 to 121 are in no part"), std::string::npos) << error;
}

TEST_F(VideoFiles, WebmPartsJoinTooAndKeepTheirChapters) {
    VideoSettings webm;
    webm.container = VideoContainer::webm;
    encode("part_1.webm", partOf(1, 30, 1, 60, twoSteps), webm);
    encode("part_2.webm", partOf(31, 60, 1, 60, twoSteps), webm);
    std::string error;
    EXPECT_EQ(joinVideoParts(path("joined.mp4"), {path("part_1.webm"), path("part_2.webm")}, error),
              JoinOutcome::refused);
    EXPECT_NE(error.find("are of different containers"), std::string::npos) << error;
    ASSERT_EQ(JoinOutcome::joined,
              joinVideoParts(path("joined.webm"), {path("part_1.webm"), path("part_2.webm")}, error))
        << error;
    expectFrames(decodedGreys("joined.webm"), 1, 60);
    VideoMetadata video;
    long frameCount = 0;
    ASSERT_TRUE(probeVideo(path("joined.webm"), video, frameCount, error)) << error;
    EXPECT_EQ(video.encoding, "vp9 yuv420p bt709 crf 18 good cpu-used 4");
    EXPECT_EQ(chapterLines(video.chapters), (std::vector<std::string>{"Step 1 1 20", "Step 2 21 60"}));
    EXPECT_EQ(subtitleStreams(path("joined.webm")), shippedStreams("webvtt"));
    expectCaptionsOf(path("joined.webm"), path("joined.vtt"), 1, 60);
}

// A checkout of its own for the words: sequence 8's two steps in English and in six catalogues,
// each translating the first caption (a sentence of its script: Arabic and Chinese as they are
// written), the chapters' and the video's names.
const char* const fixtureEnglish = "[8]\ntitle = A short cut\nabout = Charges take a short cut.\n"
                                   "[8.1]\ntitle = Switched on\ncaption = The battery is switched on.\n"
                                   "[8.2]\ntitle = A short cut\ncaption = The charges take a short cut.\n"
                                   "[program]\nchapter = Step {step}: {title}\n"
                                   "video-title = Quarnel sequence {sequence}: {title}\n";
struct FixtureLanguage {
    const char* language;
    const char* caption; // "The battery is switched on."
    const char* chapter; // "Step {step}: {title}"
    const char* video;   // "Quarnel sequence {sequence}: {title}"
};
const FixtureLanguage fixtureLanguages[] = {
    {"de", "Die Batterie wird eingeschaltet.", "Schritt {step}: {title}",
     "Quarnel-Sequenz {sequence}: {title}"},
    {"fr", "La pile est branchée.", "Étape {step} : {title}", "Quarnel, séquence {sequence} : {title}"},
    {"es", "La pila se conecta.", "Paso {step}: {title}", "Quarnel, secuencia {sequence}: {title}"},
    {"pt_BR", "A pilha é ligada.", "Passo {step}: {title}", "Quarnel, sequência {sequence}: {title}"},
    {"ar", "تُوصَل البطارية.", "الخطوة {step}: {title}", "كوارنل، المقطع {sequence}: {title}"},
    {"zh_CN", "电池接通了。", "第 {step} 步：{title}", "Quarnel 第 {sequence} 段：{title}"},
};

// While it lives, the working folder is `folder`, as for a program started there.
struct InFolder {
    char before[4096];
    explicit InFolder(const std::string& folder) {
        EXPECT_NE(getcwd(before, sizeof before), nullptr);
        EXPECT_EQ(chdir(folder.c_str()), 0);
    }
    ~InFolder() { EXPECT_EQ(chdir(before), 0); }
};

// `catalogue` with the English text `english` translated as `text`.
void translate(std::string& catalogue, const std::string& english, const std::string& text) {
    const std::string untranslated = "msgid \"" + english + "\"\nmsgstr \"\"";
    catalogue.replace(catalogue.find(untranslated), untranslated.size(),
                      "msgid \"" + english + "\"\nmsgstr \"" + text + "\"");
}

TEST_F(VideoFiles, AJoinedVideoCarriesASubtitleStreamALanguageTheAskedForFirst) {
    const std::string checkout = path("checkout");
    std::filesystem::create_directories(checkout + "/Data/words");
    std::filesystem::create_directories(checkout + "/po");
    std::ofstream(checkout + "/Data/words/en.txt") << fixtureEnglish;
    Words english;
    std::string error;
    ASSERT_TRUE(parseWords(fixtureEnglish, "en.txt", english, error)) << error;
    std::string shipped;
    for (const FixtureLanguage& fixture : fixtureLanguages) {
        std::string catalogue = catalogueTemplate(english);
        const std::string header = "\"Language: \\n\"";
        catalogue.replace(catalogue.find(header), header.size(),
                          std::string("\"Language: ") + fixture.language + "\\n\"");
        translate(catalogue, "The battery is switched on.", fixture.caption);
        translate(catalogue, "Step {step}: {title}", fixture.chapter);
        translate(catalogue, "Quarnel sequence {sequence}: {title}", fixture.video);
        std::ofstream(checkout + "/po/" + fixture.language + ".po") << catalogue;
        shipped += std::string(fixture.language) + "\n";
    }
    std::ofstream(checkout + "/po/LINGUAS") << shipped;

    // Each container, its parts in a language of its own.
    struct Row {
        const char* name;                   // the joined file's
        const char* language;               // the parts' recorded language
        const char* codec;                  // of the subtitle streams
        std::vector<std::string> languages; // the streams' languages, in order, as tagged
        std::vector<std::string> order;     // and as the catalogues name them
        std::vector<std::string> chapters;  // the joined file's, as chapterLines gives them
        std::string title;                  // its name
    };
    const Row rows[] = {
        {"arabic.mp4",
         "ar",
         "mov_text",
         {"ara", "eng", "ger", "fre", "spa", "por", "chi"},
         {"ar", "en", "de", "fr", "es", "pt_BR", "zh_CN"},
         {"الخطوة 1: Switched on 1 20", "الخطوة 2: A short cut 21 60"},
         "كوارنل، المقطع 8: A short cut"},
        {"chinese.webm",
         "zh_CN",
         "webvtt",
         {"chi", "eng", "ger", "fre", "spa", "por", "ara"},
         {"zh_CN", "en", "de", "fr", "es", "pt_BR", "ar"},
         {"第 1 步：Switched on 1 20", "第 2 步：A short cut 21 60"},
         "Quarnel 第 8 段：A short cut"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string stem = std::string(row.name).substr(0, std::string(row.name).rfind('.'));
        const std::string extension = std::string(row.name).substr(stem.size());
        VideoSettings settings;
        settings.container = videoContainerOf(row.name);
        // Parts rendered in the row's language: their chapters are made from its words, as a
        // render makes them; the join names the video, and its first stream and NAME.vtt are
        // that language's.
        {
            const InFolder inCheckout(checkout);
            Words words;
            ASSERT_TRUE(loadLanguageWords(row.language, words, error)) << error;
            VideoMetadata part = partOf(1, 60, 1, 60, twoSteps);
            part.language = row.language;
            part.chapters = stepChapters(twoSteps, words, 8, 1, 60);
            encode(stem + ".part" + extension, part, settings);
            ASSERT_EQ(joinVideoParts(path(row.name), {path(stem + ".part" + extension)}, error),
                      JoinOutcome::joined)
                << error;
        }

        std::vector<std::string> expected;
        for (const std::string& language : row.languages) {
            expected.push_back(std::string(row.codec) + ",0," + language);
        }
        EXPECT_EQ(subtitleStreams(path(row.name)), expected);
        // Each stream holds its own language's first cue; the files beside the video are the same.
        for (size_t i = 0; i < row.order.size(); i++) {
            SCOPED_TRACE(row.order[i]);
            const ToolRun stream = runTool({"ffmpeg", "-v", "error", "-i", path(row.name), "-map",
                                            "0:s:" + std::to_string(i), "-f", "webvtt", "-"});
            ASSERT_TRUE(toolSucceeded(stream)) << stream.errors;
            std::string caption = "The battery is switched on.";
            for (const FixtureLanguage& fixture : fixtureLanguages) {
                caption = row.order[i] == fixture.language ? fixture.caption : caption;
            }
            ASSERT_FALSE(cueLines(stream.output).empty());
            EXPECT_NE(cueLines(stream.output).front().find(caption), std::string::npos) << stream.output;
            const std::string besideText = fileText(path(stem + "." + row.order[i] + ".vtt"));
            EXPECT_EQ(cueLines(besideText), cueLines(stream.output));
        }
        EXPECT_EQ(fileText(path(stem + ".vtt")), fileText(path(stem + "." + row.language + ".vtt")));
        VideoMetadata video;
        long frameCount = 0;
        ASSERT_TRUE(probeVideo(path(row.name), video, frameCount, error)) << error;
        EXPECT_EQ(video.language, row.language);
        // The chapters and the name a player shows, in that language.
        EXPECT_EQ(chapterLines(video.chapters), row.chapters);
        const ToolRun title = runTool({"ffprobe", "-v", "error", "-show_entries", "format_tags=title", "-of",
                                       "csv=p=0", path(row.name)});
        ASSERT_TRUE(toolSucceeded(title)) << title.errors;
        EXPECT_EQ(title.output, row.title + "\n");
    }
}

TEST_F(VideoFiles, ASequenceWithoutAScriptJoinsWithoutCaptions) {
    VideoMetadata part = partOf(1, 10, 1, 10, {});
    part.sequence = 13;
    encode("part.mp4", part);
    // A .vtt of an earlier video of that name would speak of other frames: it goes.
    std::ofstream(path("joined.vtt")) << "WEBVTT\n";
    std::string error;
    ASSERT_EQ(joinVideoParts(path("joined.mp4"), {path("part.mp4")}, error), JoinOutcome::joined) << error;
    EXPECT_EQ(subtitleStreams(path("joined.mp4")), std::vector<std::string>{});
    EXPECT_EQ(files(), (std::vector<std::string>{"joined.mp4", "part.mp4"}));
    EXPECT_EQ(captionFileName("a.b/c.mp4"), "a.b/c.vtt");
    EXPECT_EQ(captionFileName("a.b/c"), "a.b/c.vtt");
}

TEST_F(VideoFiles, PartsThatDoNotFitTogetherAreRefusedWithTheReason) {
    encode("a.mp4", partOf(1, 30, 1, 60, twoSteps));
    encode("b.mp4", partOf(31, 60, 1, 60, twoSteps));
    encode("overlap.mp4", partOf(25, 60, 1, 60, twoSteps));
    encode("late.mp4", partOf(41, 60, 1, 60, twoSteps));
    encode("other_range.mp4", partOf(31, 60, 1, 90, twoSteps));
    VideoMetadata other = partOf(31, 60, 1, 60, twoSteps);
    other.sequence = 9;
    encode("other_sequence.mp4", other);
    other = partOf(31, 60, 1, 60, twoSteps);
    other.fps = 25;
    encode("other_rate.mp4", other);
    VideoSettings lower;
    lower.crf = 30;
    encode("other_quality.mp4", partOf(31, 60, 1, 60, twoSteps), lower);
    // A part whose file lost its end: its metadata says 31 to 60, it holds 20 frames.
    {
        VideoEncoder encoder;
        std::string error;
        ASSERT_TRUE(encoder.open(path("short.mp4"), partOf(31, 60, 1, 60, twoSteps), {}, error)) << error;
        for (long frame = 31; frame <= 50; frame++) {
            ASSERT_TRUE(encoder.writeFrame(greyFrame(frame).data(), false, error)) << error;
        }
        ASSERT_TRUE(encoder.finish(error)) << error;
    }
    ASSERT_TRUE(
        toolSucceeded(runTool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=30",
                               "-frames:v", "30", "-pix_fmt", "yuv420p", path("foreign.mp4")})));

    struct Case {
        std::string out;
        std::vector<std::string> parts;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"j.mp4",
         {"a.mp4", "other_sequence.mp4"},
         "other_sequence.mp4 is of sequence 9, " + path("a.mp4") + " of sequence 8"},
        {"j.mp4", {"a.mp4", "other_rate.mp4"}, "other_rate.mp4 has 25 frames a second"},
        {"j.mp4", {"a.mp4", "other_quality.mp4"}, "is encoded as \"h264 yuv420p bt709 crf 30"},
        {"j.mp4", {"a.mp4", "other_range.mp4"}, "other_range.mp4 is a part of frames 1 to 90"},
        {"j.mp4", {"a.mp4", "overlap.mp4"}, "both hold frames 25 to 30"},
        {"j.mp4", {"a.mp4", "late.mp4"}, "frames 31 to 40 are in no part"},
        {"j.mp4", {"a.mp4"}, "frames 31 to 60 of the range 1 to 60 are in no part"},
        {"j.mp4", {"b.mp4"}, "frames 1 to 30 of the range 1 to 60 are in no part"},
        {"j.mp4",
         {"a.mp4", "short.mp4"},
         "short.mp4 holds 20 frames, its metadata frames 31 to 60: it is incomplete"},
        {"j.mp4", {"a.mp4", "foreign.mp4"}, "foreign.mp4 was not written by quarnel-render"},
        {"j.mp4",
         {"a.mp4", "missing.mp4"},
         "cannot read " + path("missing.mp4") + ": No such file or directory"},
        {"j.mp4", {}, "no part given"},
        {"j.mkv", {"a.mp4", "b.mp4"}, "the name must end in .mp4 or .webm"},
        {"a.mp4", {"a.mp4", "b.mp4"}, "is both the output and a part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::vector<std::string> parts;
        for (const std::string& part : c.parts) {
            parts.push_back(path(part));
        }
        std::string error;
        EXPECT_EQ(joinVideoParts(path(c.out), parts, error), JoinOutcome::refused);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(path("j.mp4")));
    }
    EXPECT_TRUE(std::filesystem::exists(path("a.mp4")));
}

// A folder on the search path with a stand-in ffmpeg, or none, while it lives.
class SearchPath {
  public:
    explicit SearchPath(const std::string& folder) : saved(getenv("PATH") != nullptr ? getenv("PATH") : "") {
        setenv("PATH", folder.c_str(), 1);
    }
    ~SearchPath() { setenv("PATH", saved.c_str(), 1); }

  private:
    std::string saved;
};

TEST_F(VideoFiles, AMissingOrFailingFfmpegIsOneLineWithTheReasonAndLeavesNoFile) {
    const std::string tools = path("bin");
    std::filesystem::create_directory(tools);
    std::string error;
    {
        SearchPath only(tools);
        VideoEncoder encoder;
        EXPECT_FALSE(encoder.open(path("out.mp4"), partOf(1, 10, 1, 10, twoSteps), {}, error));
        EXPECT_EQ(error, "ffmpeg is not installed (not found on the search path): install the Debian package "
                         "ffmpeg");
        EXPECT_EQ(joinVideoParts(path("out.mp4"), {path("x.mp4")}, error), JoinOutcome::failed);
        EXPECT_EQ(error,
                  "ffprobe is not installed (not found on the search path): install the Debian package "
                  "ffmpeg");
    }
    // One that fails at once, as an ffmpeg built without the codec does, and one that stops
    // part-way after writing some of the file.
    const std::string failing[] = {
        "#!/bin/sh\necho \"Unknown encoder 'libx264'\" >&2\nexit 1\n",
        "#!/bin/sh\nfor last; do :; done\nhead -c 20000 >/dev/null\necho partial > \"$last\"\n"
        "echo 'No space left on device' >&2\nexit 1\n",
    };
    const std::string said[] = {"Unknown encoder 'libx264'", "No space left on device"};
    for (int n = 0; n < 2; n++) {
        SCOPED_TRACE(said[n]);
        {
            std::ofstream script(tools + "/ffmpeg");
            script << failing[n];
        }
        std::filesystem::permissions(tools + "/ffmpeg", std::filesystem::perms::owner_all);
        SearchPath only(tools + ":/usr/bin:/bin");
        VideoEncoder encoder;
        bool written = encoder.open(path("out.mp4"), partOf(1, 10, 1, 10, twoSteps), {}, error);
        for (long frame = 1; written && frame <= 10; frame++) {
            written = encoder.writeFrame(greyFrame(frame).data(), false, error);
        }
        if (written) {
            written = encoder.finish(error);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error, "writing " + path("out.mp4") + " failed (ffmpeg, exit status 1): " + said[n]);
        EXPECT_EQ(files(), std::vector<std::string>{"bin"});
    }
}

TEST_F(VideoFiles, AnOddSizeOrANameWithoutAVideoExtensionIsRefusedBeforeFfmpegStarts) {
    VideoMetadata odd = partOf(1, 1, 1, 1, {});
    odd.width = 65;
    VideoEncoder encoder;
    std::string error;
    EXPECT_FALSE(encoder.open(path("odd.mp4"), odd, {}, error));
    EXPECT_EQ(error,
              "cannot write " + path("odd.mp4") +
                  " at 65x48: a video needs an even width and height (its colours are kept at half size)");
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(videoContainerOf("a/b.mp4"), VideoContainer::mp4);
    EXPECT_EQ(videoContainerOf("b.webm"), VideoContainer::webm);
    EXPECT_EQ(videoContainerOf("frames"), VideoContainer::none);
    EXPECT_EQ(videoContainerOf("mp4"), VideoContainer::none);
}

TEST(VideoMetadataText, ChaptersAreCutToTheRangeAndTitlesEscaped) {
    const std::vector<TimelineStep> steps = {{1, 1, 31}, {2, 32, 432}, {3, 433, 500}};
    const std::vector<VideoChapter> chapters = stepChapters(steps, englishTexts(), 8, 20, 40);
    EXPECT_EQ(chapterLines(chapters), (std::vector<std::string>{"Step 1 20 31", "Step 2 32 40"}));
    EXPECT_TRUE(stepChapters(steps, englishTexts(), 8, 501, 600).empty());

    VideoMetadata video = partOf(20, 40, 1, 432, {});
    video.chapters = chapters;
    video.encoding = "a=b;c";
    const std::string text = metadataText(video);
    EXPECT_NE(text.find("quarnel_frames=20-40\nquarnel_range=1-432\nquarnel_encoding=a\\=b\\;c\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[CHAPTER]\nTIMEBASE=1/30\nSTART=0\nEND=12\ntitle=Step 1\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("[CHAPTER]\nTIMEBASE=1/30\nSTART=12\nEND=21\ntitle=Step 2\n"), std::string::npos)
        << text;
    EXPECT_EQ(sequenceTitle(13, englishTexts()), "Quarnel sequence 13: the scene without a sequence.");
    Words words = englishTexts();
    words.sequences[8].title = "A shortcut across five windings";
    EXPECT_EQ(sequenceTitle(8, words), "Quarnel sequence 8: A shortcut across five windings");
    // Words without the programs' texts (a words file of a translator's own) still name the
    // video and every chapter, by the titles or the numbers alone.
    words.program.clear();
    EXPECT_EQ(sequenceTitle(8, words), "A shortcut across five windings");
    EXPECT_EQ(sequenceTitle(13, words), "13");
    EXPECT_EQ(chapterLines(stepChapters(steps, words, 8, 20, 40)),
              (std::vector<std::string>{"1 20 31", "2 32 40"}));
}

// The video's name as the English file gives it (the words' own test runs in the web build too,
// which has no videos).
TEST(VideoMetadata, TheEnglishFileNamesTheVideo) {
    Words words;
    std::string error;
    ASSERT_TRUE(loadWords(QUARNEL_SOURCE_DIR "/Data/words/en.txt", words, error)) << error;
    EXPECT_EQ(sequenceTitle(8, words), "Quarnel sequence 8: " + words.sequences.at(8).title);
    EXPECT_EQ(sequenceTitle(13, words), "Quarnel sequence 13: the scene without a sequence.");
}

} // namespace
