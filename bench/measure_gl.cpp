// quarnel-bench's measurements: each runs the program's own frame code (window, OpenGL back end,
// set-up, frame, capture) or a child program, and appends its raw sample lines to a results file;
// standard output keeps the program's own log lines, untouched.
#include "bench/measure.h"

#include "app/window.h"
#include "bench/draw_compare.h"
#include "bench/report.h"
#include "bench/stretches.h"
#include "bench/visible_triangles_gl.h"
#include "capture/child_process.h"
#include "capture/converter.h"
#include "capture/picture_file.h"
#include "draw/backend.h"
#include "draw/backend_gl.h"
#include "frame/frame.h"
#include "scene/exit_status.h"
#include "scene/scene.h"
#include "sequences/runner.h"

#include <GL/gl.h>        // Required for: glFinish, glGetString
#include <algorithm>      // Required for: min, max
#include <chrono>         // Required for: steady_clock
#include <cmath>          // Required for: isfinite
#include <cstdio>         // Required for: printf, fprintf, fopen
#include <cstdlib>        // Required for: mkdtemp, mkstemp, setenv, exit
#include <cstring>        // Required for: strncmp, strlen
#include <filesystem>     // Required for: counting and removing the pictures
#include <fstream>        // Required for: reading the raw file, writing the CSV file
#include <string>         // Required for: lines and paths
#include <sys/resource.h> // Required for: getrusage
#include <fcntl.h>        // Required for: pipe2, O_CLOEXEC
#include <unistd.h>       // Required for: readlink, rmdir, close

namespace bench {

// Ends a run that cannot measure; a window still open gives back the desktop mode first.
[[noreturn]] void fail(const char* message) {
    fprintf(stderr, "quarnel-bench: %s\n", message);
    if (GLWin.display != nullptr) {
        killGLWindow();
    }
    exit(environmentStatus);
}

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The line that tells the start-up measurement that a child's first frame is on the screen.
constexpr const char* firstFrameMarker = "bench-first-frame ";
// The lines that give the script the stretches found.
constexpr const char* stretchMarker = "stretch ";
// quarnel-sim stops here when a sequence has not ended by itself.
constexpr long simulatorFrameLimit = 500000;

// The raw lines of one run, appended to the results file at its end.
class RawLines {
  public:
    void sample(const char* name, int sequence, double value) {
        lines += format("sample,%s,%d,%.6f\n", name, sequence, value);
    }
    void info(const char* key, const std::string& text) {
        lines += "info," + std::string(key) + "," + text + "\n";
    }
    void appendTo(const char* path) const {
        FILE* file = fopen(path, "a");
        if (file == nullptr || fputs(lines.c_str(), file) < 0 || fclose(file) != 0) {
            fail("could not append to the results file");
        }
    }

  private:
    std::string lines;
};

// The program's own start, as main does it: start values, sequence number, capture off.
void startValues(int sequence) {
    // Line by line, as quarnel writes its log.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    prepareSequence(sequence, benchStart(false));
}

// The window as main opens it: full screen at 1920x1080 with the OpenGL back end.
void openWindow(RawLines& raw) {
    installSignalHandlers();
    GlDrawPath drawPath;
    if (!chooseGlDrawPath(drawPath)) {
        exit(environmentStatus);
    }
    setGlDrawPath(drawPath);
    setDrawBackend(&glDrawBackend());
    GLWin.fullScreen = 1;
    if (!createGLWindow("Electric field", 1920, 1080, GLWin.fullScreen)) {
        fail("the window could not be opened");
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    raw.info("renderer", std::string(renderer != nullptr ? renderer : "?") + ", OpenGL " +
                             (version != nullptr ? version : "?"));
    raw.info("resolution", format("%ux%u", GLWin.width, GLWin.height));
}

// Takes the pending X events off the queue as the event loop does between frames, without
// acting on them: the bench draws exactly the frames it times.
void drainEvents() {
    while (GLWin.display != nullptr && XPending(GLWin.display) > 0) {
        XEvent event;
        XNextEvent(GLWin.display, &event);
    }
}

// One frame as the event loop draws it, after its events; its time in milliseconds.
double timedFrame() {
    drainEvents();
    Clock::time_point start = Clock::now();
    drawGLScene();
    return millisecondsBetween(start, Clock::now());
}

double peakResidentMiB() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in KiB on Linux.
    return double(usage.ru_maxrss) / 1024.0;
}

int jpegFilesIn(const std::string& folder) {
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.path().extension() == ".jpg") {
            count++;
        }
    }
    return count;
}

// The path of a program in the folder of this one.
std::string besideThisProgram(const char* name) {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        fail("cannot find this program's folder");
    }
    path[length] = '\0';
    std::string folder(path);
    return folder.substr(0, folder.rfind('/') + 1) + name;
}

// A child program whose standard output comes back through a pipe, line by line.
class Child {
  public:
    explicit Child(const std::vector<std::string>& argv) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            fail("no pipe");
        }
        ChildStart how;
        how.argv = argv;
        how.descriptors = {{1, fds[1]}};
        const int error = child.start(how);
        close(fds[1]);
        input = fdopen(fds[0], "r");
        if (error != 0 || input == nullptr) {
            fail("could not start a child program");
        }
    }

    // The next line of output without its line break; false at the end of the output.
    bool nextLine(std::string& line) {
        line.clear();
        for (int c = fgetc(input); c != EOF; c = fgetc(input)) {
            if (c == '\n') {
                return true;
            }
            line += char(c);
        }
        return !line.empty();
    }

    // Waits for the end; true when the child exited with status 0.
    bool finish() {
        fclose(input);
        return child.wait().exitStatus == 0;
    }

  private:
    ChildProcess child;
    FILE* input = nullptr;
};

} // namespace

// Frames 1 to `firstStart` (the frames the capture rule skips) are run untimed, so that a frame
// with capture and one without are timed over the same frames of the sequence; the next
// `frames` frames are timed one by one. A sequence that ends earlier gives fewer samples.
int runFrames(int sequence, int frames, bool drawing, bool capture, const char* results) {
    RawLines raw;
    startValues(sequence);
    std::string pictureFolder;
    if (capture) {
        char folder[] = "/tmp/quarnel-bench-pictures-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            fail("no temporary picture folder");
        }
        pictureFolder = folder;
        snprintf(scene.SavePath, sizeof scene.SavePath, "%s", folder);
        scene.startPicNumber = 0;
    }
    if (drawing) {
        openWindow(raw);
    } else {
        setDrawBackend(nullptr);
    }
    setUpSequence();

    const int warmUp = scene.firstStart;
    // The immediate path's figures carry its name; the cached path, the default, keeps the plain ones.
    const bool immediate = drawing && glDrawPath() == GlDrawPath::immediate;
    const char* name = capture   ? (immediate ? "capture_immediate" : "capture")
                       : drawing ? (immediate ? "frame_immediate" : "frame")
                                 : "nodraw";
    int timed = 0;
    for (int frame = 0; frame < warmUp + frames && scene.done == 0; frame++) {
        const double milliseconds = timedFrame();
        if (frame >= warmUp) {
            raw.sample(name, sequence, milliseconds);
            timed++;
        }
    }
    // A picture that failed or kept its BMP costs something else than a picture: such a run
    // measures nothing worth keeping.
    if (capture && (scene.picNumber != timed || jpegFilesIn(pictureFolder) != timed)) {
        fail("not every timed frame was captured as a JPEG");
    }
    if (drawing && !capture) {
        raw.sample(immediate ? "peak_rss_immediate" : "peak_rss", sequence, peakResidentMiB());
        if (!immediate) {
            const CachedDrawStatistics cache = cachedDrawStatistics();
            raw.sample("cache_mib", sequence, double(cache.cachedBytes) / 1048576.0);
            raw.sample("draw_calls", sequence, double(cache.drawCalls));
        }
    }
    if (drawing) {
        killGLWindow();
    }
    if (!pictureFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(pictureFolder, ignored);
    }
    raw.appendTo(results);
    return 0;
}

// The floor of the display path: a frame that only does the frame set-up (clear) and the frame
// end (flush and swap) of the back end, with nothing drawn in between.
int runFloor(int frames, const char* results) {
    RawLines raw;
    startValues(-1);
    openWindow(raw);
    DrawBackend& g = gfx();
    const int warmUp = scene.firstStart;
    for (int frame = 0; frame < warmUp + frames; frame++) {
        drainEvents();
        Clock::time_point start = Clock::now();
        g.beginFrame();
        g.endFrame();
        Clock::time_point end = Clock::now();
        if (frame >= warmUp) {
            raw.sample("floor", 0, millisecondsBetween(start, end));
        }
    }
    killGLWindow();
    raw.appendTo(results);
    return 0;
}

// A picture taken apart into the three steps of ScreenShot, each timed on its own through the
// capture module's own calls: the read-back of the frame just drawn, the BMP (the colour swap
// included) and the converter's run. The files are removed untimed.
int runPicture(int sequence, int pictures, const char* results) {
    RawLines raw;
    startValues(sequence);
    char folder[] = "/tmp/quarnel-bench-pictures-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        fail("no temporary picture folder");
    }
    openWindow(raw);
    setUpSequence();
    const int warmUp = scene.firstStart;
    for (int frame = 0; frame < warmUp + pictures && scene.done == 0; frame++) {
        drainEvents();
        drawGLScene();
        if (frame < warmUp) {
            continue;
        }
        int width = 0, height = 0;
        std::vector<unsigned char> pixels;
        Clock::time_point start = Clock::now();
        if (!gfx().readPixels(width, height, pixels)) {
            fail("no pixels to read back");
        }
        Clock::time_point readBack = Clock::now();
        const std::string bmpName = pictureFileName(folder, frame, ".bmp");
        const std::string jpegName = pictureFileName(folder, frame, ".jpg");
        swapRedAndBlue(pixels);
        if (writeBmpFile(bmpName, width, height, pixels) != BmpWrite::Written) {
            fail("the BMP could not be written");
        }
        Clock::time_point written = Clock::now();
        ConverterRun run = runConverter(bmpName, jpegName);
        Clock::time_point converted = Clock::now();
        if (!converterSucceeded(run)) {
            fail("the converter did not succeed");
        }
        raw.sample("readback", sequence, millisecondsBetween(start, readBack));
        raw.sample("bmp", sequence, millisecondsBetween(readBack, written));
        raw.sample("convert", sequence, millisecondsBetween(written, converted));
        remove(bmpName.c_str());
        remove(jpegName.c_str());
    }
    killGLWindow();
    rmdir(folder);
    raw.appendTo(results);
    return 0;
}

// Start-up: a child runs the program's start to its first frame and says so; the time runs
// from just before the child is started (program loading included) to that line.
int runStartup(int sequence, const char* results) {
    RawLines raw;
    // The child draws on the path QUARNEL_DRAW chooses; the immediate path's start-up has a name
    // of its own, its parts are not kept.
    GlDrawPath path;
    if (!chooseGlDrawPath(path)) {
        exit(environmentStatus);
    }
    const bool immediate = path == GlDrawPath::immediate;
    Clock::time_point launch = Clock::now();
    Child child({besideThisProgram("quarnel-bench"), "first-frame", std::to_string(sequence)});
    double window = 0, setup = 0, frame = 0;
    bool marked = false;
    std::string line;
    while (child.nextLine(line)) {
        if (!marked && strncmp(line.c_str(), firstFrameMarker, strlen(firstFrameMarker)) == 0) {
            raw.sample(immediate ? "startup_immediate" : "startup", sequence,
                       millisecondsBetween(launch, Clock::now()));
            marked = sscanf(line.c_str() + strlen(firstFrameMarker), "window=%lf setup=%lf frame=%lf",
                            &window, &setup, &frame) == 3;
        }
    }
    if (!child.finish() || !marked) {
        fail("the start-up child did not draw its first frame");
    }
    if (!immediate) {
        raw.sample("startup_window", sequence, window);
        raw.sample("startup_setup", sequence, setup);
        raw.sample("startup_frame", sequence, frame);
    }
    raw.appendTo(results);
    return 0;
}

// The child of runStartup: main's start, then one frame, finished and on the server.
int runFirstFrame(int sequence) {
    Clock::time_point start = Clock::now();
    RawLines unused;
    startValues(sequence);
    openWindow(unused);
    Clock::time_point windowOpen = Clock::now();
    setUpSequence();
    Clock::time_point setupDone = Clock::now();
    drainEvents();
    drawGLScene();
    glFinish();
    XSync(GLWin.display, False);
    Clock::time_point frameDone = Clock::now();
    printf("%swindow=%.3f setup=%.3f frame=%.3f\n", firstFrameMarker, millisecondsBetween(start, windowOpen),
           millisecondsBetween(windowOpen, setupDone), millisecondsBetween(setupDone, frameDone));
    fflush(stdout);
    killGLWindow();
    return 0;
}

int runPace(int sequence, int framesPerSecond, const char* results) {
    RawLines raw;
    startValues(sequence);
    const std::vector<bool> still = stillFrames(sequence);
    const Stretch stills = longestStretch(still, true, 11);
    const Stretch moves = longestStretch(still, false, 11);
    // Five frames off each end of a stretch: an expose may add a frame at the start, and the pace
    // settles over the first frames of a stretch.
    const long margin = 5;
    const long frames = std::min(long(still.size()),
                                 std::max(stills.first + stills.frames, moves.first + moves.frames) + margin);

    char clock[] = "/tmp/quarnel-bench-swaps-XXXXXX";
    const int clockFile = mkstemp(clock);
    if (clockFile < 0) {
        fail("no temporary file for the swap clock");
    }
    close(clockFile);
    // The child alone is preloaded and paced; this process has long been loaded.
    setenv("LD_PRELOAD", besideThisProgram("libquarnel-swap-clock.so").c_str(), 1);
    setenv("QUARNEL_SWAP_CLOCK", clock, 1);
    setenv("QUARNEL_SWAP_CLOCK_FRAMES", std::to_string(frames).c_str(), 1);
    setenv("QUARNEL_FPS", std::to_string(framesPerSecond).c_str(), 1);
    Child child({besideThisProgram("quarnel"), std::to_string(sequence), "0", "0"});
    unsetenv("LD_PRELOAD");
    std::string line;
    while (child.nextLine(line)) {
        puts(line.c_str());
    }
    const bool exited = child.finish();
    std::vector<long long> swaps;
    std::ifstream in(clock);
    for (long long at; in >> at;) {
        swaps.push_back(at);
    }
    remove(clock);
    if (!exited || long(swaps.size()) < frames) {
        fail("the program did not draw the frames of its live pace");
    }

    raw.sample("pace_asked", sequence, framesPerSecond);
    double rate = 0, gap = 0;
    if (stills.frames > 0 &&
        paceOver(swaps, stills.first + margin, stills.first + stills.frames - 1 - margin, rate, gap)) {
        raw.sample("pace_still_fps", sequence, rate);
        raw.sample("pace_still_gap", sequence, gap);
    }
    if (moves.frames > 0 &&
        paceOver(swaps, moves.first + margin, moves.first + moves.frames - 1 - margin, rate, gap)) {
        raw.sample("pace_moving_fps", sequence, rate);
        raw.sample("pace_moving_gap", sequence, gap);
    }
    raw.appendTo(results);
    return 0;
}

// The simulator over a whole sequence: from its start to its end, program loading included.
int runSimulator(int sequence, const char* results) {
    RawLines raw;
    Clock::time_point start = Clock::now();
    Child child({besideThisProgram("quarnel-sim"), std::to_string(sequence), "--frames",
                 std::to_string(simulatorFrameLimit)});
    std::string line, last;
    while (child.nextLine(line)) {
        last = line;
    }
    bool exited = child.finish();
    double seconds = millisecondsBetween(start, Clock::now()) / 1000.0;
    long frames = 0;
    int done = 0;
    if (!exited || sscanf(last.c_str(), "frames=%ld done=%d", &frames, &done) != 2 || seconds <= 0) {
        fail("quarnel-sim did not report its frames");
    }
    raw.sample("sim_fps", sequence, double(frames) / seconds);
    raw.sample("sim_frames", sequence, double(frames));
    raw.sample("sim_done", sequence, done != 0 ? 1 : 0);
    raw.appendTo(results);
    return 0;
}

int runStretches(int sequence, const char* results) {
    RawLines raw;
    startValues(sequence);
    const std::vector<bool> still = stillFrames(sequence);
    // The first frames set the scene going (signs shown, charges let in): a stretch is looked for
    // after the ten the capture rule skips.
    const long from = 11;
    for (bool kind : {true, false}) {
        const Stretch stretch = longestStretch(still, kind, from);
        const char* word = kind ? "still" : "moving";
        printf("%s%s %ld %ld\n", stretchMarker, word, stretch.first, stretch.frames);
        raw.sample(kind ? "still_first" : "moving_first", sequence, double(stretch.first));
        raw.sample(kind ? "still_frames" : "moving_frames", sequence, double(stretch.frames));
    }
    long stillCount = 0;
    for (bool frame : still) {
        stillCount += frame ? 1 : 0;
    }
    raw.sample("still_share", sequence,
               still.empty() ? 0 : 100.0 * double(stillCount) / double(still.size()));
    raw.appendTo(results);
    return 0;
}

int runStretch(int sequence, int first, int frames, const char* name, const char* results) {
    RawLines raw;
    startValues(sequence);
    openWindow(raw);
    const int framesRun = startSequenceBefore(sequence, first);
    const int last = first + frames - 1;
    for (int frame = framesRun + 1; frame <= last && scene.done == 0; frame++) {
        const double milliseconds = timedFrame();
        if (frame >= first) {
            raw.sample(name, sequence, milliseconds);
        }
    }
    killGLWindow();
    raw.appendTo(results);
    return 0;
}

// The GL calls of one frame, counted by a tracer around this run: frames up to FRAME - 3 run with
// drawing off, the last three drawn (the cached path keeps its shapes in the first two), each ended
// by a buffer swap that the tracer sees. RESULTS gets the renderer and the window size only.
int runCalls(int sequence, int frame, const char* results) {
    RawLines raw;
    startValues(sequence);
    openWindow(raw);
    DrawBackend& drawing = gfx();
    NullBackend off;
    setUpSequence();
    for (int done = 0; done < frame && scene.done == 0; done++) {
        setDrawBackend(done < frame - 3 ? static_cast<DrawBackend*>(&off) : &drawing);
        drawGLScene();
    }
    setDrawBackend(&drawing);
    killGLWindow();
    raw.appendTo(results);
    return 0;
}

namespace {

// The numbered picture (rows bottom first, 4 bytes a pixel) as a PPM file, each number's colour
// spread over the colours so that neighbouring triangles tell apart; the background black.
void writeFalseColours(const char* path, const std::vector<unsigned char>& pixels, int width, int height) {
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        fail("cannot write the numbered picture");
    }
    fprintf(file, "P6\n%d %d\n255\n", width, height);
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = height - 1; y >= 0; y--) {
        for (int x = 0; x < width; x++) {
            const uint32_t number = triangleOfColour(&pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]);
            const uint32_t spread = number == 0 ? 0 : (number * 2654435761u) | 0x404040u;
            row[size_t(x) * 3] = static_cast<unsigned char>(spread >> 16);
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>(spread >> 8);
            row[size_t(x) * 3 + 2] = static_cast<unsigned char>(spread);
        }
        fwrite(row.data(), 1, row.size(), file);
    }
    if (fclose(file) != 0) {
        fail("cannot write the numbered picture");
    }
}

} // namespace

// Frames before `frame` run with drawing off (the scene's values do not depend on the back end);
// that frame's calls are gathered as the cached path places them, and drawn in the numbered pass
// at the scene's size on the window's context.
int runLimit(int sequence, int frame, const char* results, const char* picturePath) {
    RawLines raw;
    startValues(sequence);
    openWindow(raw);
    DrawBackend& drawing = gfx();
    NullBackend off;
    setDrawBackend(&off);
    setUpSequence();
    for (int done = 1; done < frame && scene.done == 0; done++) {
        drawGLScene();
    }
    if (scene.done != 0) {
        fail("the sequence ended before the frame of its limit");
    }
    TriangleGatherer gatherer;
    setDrawBackend(&gatherer);
    drawGLScene();
    setDrawBackend(&drawing);
    if (!gatherer.usable()) {
        fail("no clip view for the scene's projection");
    }
    unsigned width = 0, height = 0;
    lastSceneSize(width, height);
    VisibleCount count;
    std::vector<unsigned char> picture;
    if (!countNumberedPass(gatherer.triangles, int(width), int(height), count, &picture)) {
        fail("the numbered pass could not be drawn");
    }
    // A pixel of no triangle's number means the colours were changed on the way: nothing to count.
    if (count.strayPixels != 0) {
        fail("the numbered pass has pixels of no triangle");
    }
    if (picturePath != nullptr) {
        writeFalseColours(picturePath, picture, int(width), int(height));
    }
    raw.sample("limit_frame", sequence, frame);
    raw.sample("limit_shapes", sequence, double(gatherer.shapes));
    raw.sample("limit_triangles", sequence, double(gatherer.frameTriangles));
    raw.sample("limit_submitted", sequence, double(gatherer.submittedTriangles));
    raw.sample("limit_visible", sequence, double(count.visibleTriangles));
    raw.sample("limit_covered", sequence, double(count.coveredPixels));
    killGLWindow();
    raw.appendTo(results);
    return 0;
}

// Same pictures: for each sequence, FRAMES frames spread over its whole run drawn through both paths
// in the full-screen window; per frame the differing pixels, the largest difference and the PSNR.
int runCompare(int frames, const char* results, const char* saveFolder, const std::vector<int>& sequences) {
    RawLines raw;
    startValues(sequences.front());
    openWindow(raw);
    ComparisonOptions options;
    options.saveFolder = saveFolder;
    for (int sequence : sequences) {
        const int length = int(runSequenceUndrawn(sequence, benchStart(true), simulatorFrameLimit).frames);
        for (const FrameComparison& frame :
             compareSequence(sequence, spreadFrames(length, frames), options)) {
            raw.sample("compare_frame", sequence, frame.frame);
            raw.sample("compare_differing", sequence, double(frame.differingPixels));
            raw.sample("compare_clear", sequence, double(frame.clearPixels));
            raw.sample("compare_largest", sequence, frame.largestDifference);
            // Identical pictures have no finite PSNR: 0 stands for them.
            raw.sample("compare_psnr", sequence, std::isfinite(frame.psnr) ? frame.psnr : 0);
            raw.sample("compare_pixels", sequence, double(frame.pixels));
            fprintf(
                stderr,
                "compare: sequence %d frame %d: %ld pixels differ, %ld by more than 2 levels, largest %d, "
                "PSNR %.1f dB\n",
                sequence, frame.frame, frame.differingPixels, frame.clearPixels, frame.largestDifference,
                frame.psnr);
        }
    }
    killGLWindow();
    raw.appendTo(results);
    return 0;
}

int runReport(const char* rawPath, const char* csvPath) {
    std::ifstream in(rawPath);
    if (!in) {
        fail("cannot read the raw results");
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Results results;
    int refused = results.addText(text);
    if (refused > 0) {
        fprintf(stderr, "quarnel-bench: %d lines of the raw results were not understood\n", refused);
    }
    if (csvPath == nullptr) {
        fputs(formatLimitTable(results).c_str(), stdout);
        return 0;
    }
    std::ofstream csv(csvPath);
    csv << formatCsv(results);
    if (!csv.flush()) {
        fail("cannot write the CSV file");
    }
    fputs(formatTable(results).c_str(), stdout);
    return 0;
}

} // namespace bench
