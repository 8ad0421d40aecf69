// quarnel-render: renders a frame range of a sequence to pictures without a display, spread over
// worker processes. Reads and checks the options, finds the range, splits it, shows progress.
#include "app/freed_memory.h"
#include "draw/backend_gl.h"
#include "frame/timeline.h"
#include "render/caption_burner.h"
#include "render/options.h"
#include "render/output.h"
#include "render/output_lock.h"
#include "render/pool.h"
#include "render/progress.h"
#include "render/video_join.h"
#include "render/video_output.h"
#include "render/video_summary.h"
#include "render/worker.h"
#include "sequences/runner.h"
#include "text/catalogue.h"

#include <chrono>   // Required for: the time the video took
#include <cstdio>   // Required for: fprintf, printf
#include <optional> // Required for: the discarded log, ended before the closing line
#include <unistd.h> // Required for: getpid, isatty, sysconf

namespace {

// After a wrong argument's line: the usage is one option away, not printed.
const std::string helpPointer = " (quarnel-render --help for the usage)";

void say(const std::string& line) {
    fprintf(stderr, "quarnel-render: %s\n", line.c_str());
}

// quarnel-render --join OUT PART...: 0 joined, 1 refused (the parts do not fit), 2 ffmpeg failed.
int joinParts(int argc, char** argv) {
    if (argc < 4) {
        say("--join needs the output file and at least one part" + helpPointer);
        return wrongUsageStatus;
    }
    std::string error;
    const JoinOutcome outcome =
        joinVideoParts(argv[2], std::vector<std::string>(argv + 3, argv + argc), error);
    if (outcome != JoinOutcome::joined) {
        say(error);
        return outcome == JoinOutcome::refused ? wrongUsageStatus : environmentStatus;
    }
    say("joined " + std::to_string(argc - 3) + " part" + (argc == 4 ? "" : "s") + " into " + argv[2]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    keepFreedMemoryForTheNextFrame();
    if (argc >= 2 && std::string(argv[1]) == "--join") {
        return joinParts(argc, argv);
    }
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    RenderOptions options;
    std::string error;
    switch (parseRenderOptions(argc, argv, int(cores > 0 ? cores : 1), options, error)) {
    case ParseResult::help:
        fputs(renderUsage(), stdout);
        return successStatus;
    case ParseResult::wrong:
        say(error + helpPointer);
        return wrongUsageStatus;
    case ParseResult::run:
        break;
    }
    options.runTag = std::to_string(getpid());
    // A language asked for needs its catalogue, whatever the output, before any work.
    Words languageWords;
    if (options.language != sourceLanguage && !loadLanguageWords(options.language, languageWords, error)) {
        say(error);
        return environmentStatus;
    }
    GlDrawPath drawPath;
    if (!chooseGlDrawPath(drawPath)) {
        return environmentStatus;
    }
    setGlDrawPath(drawPath);
    // The frame code's own log lines (step changes, corner counts) are the program's, not ours:
    // discarded in this process and in every worker.
    std::optional<SequenceLog> discarded;
    discarded.emplace(nullptr);

    // The range: a sequence ends by itself; --to past its end stops there; --steps takes the
    // frames of its steps from the timeline. The common scene never ends. The one run of the whole
    // sequence gives its steps too, for the range, every worker and the output.
    std::vector<TimelineStep> steps;
    if (options.sequence <= 12) {
        const UndrawnRun run = runSequenceUndrawn(options.sequence, renderStart(), -1);
        steps = run.steps;
        if (!settleRange(options, steps, run.frames, error)) {
            say(error);
            return wrongUsageStatus;
        }
    }
    if (options.checkOnly) {
        return successStatus;
    }
    // One run at a time into a video; what a run that died left of it goes with its lock.
    OutputLock lock;
    if (options.video) {
        std::string note;
        long staleProcess = 0;
        if (!lock.take(options.folder, error, note, staleProcess)) {
            say(error);
            return environmentStatus;
        }
        if (staleProcess > 0) {
            say(note);
            removeVideoLeftovers(options.folder, std::to_string(staleProcess));
        }
    }
    const long count = options.to - options.from + 1;
    const long first = options.from + count * (options.shardIndex - 1) / options.shardCount;
    const long last = options.from + count * options.shardIndex / options.shardCount - 1;

    // Burned captions need their words and font; both are checked before any work.
    CaptionBurner captions;
    if (!captions.begin(options, steps, error)) {
        say(error);
        return environmentStatus;
    }
    std::unique_ptr<FrameOutput> output = makeFrameOutput(options, steps);
    if (!output->begin(first, last, options.width, options.height, error)) {
        say(error);
        return environmentStatus;
    }
    std::vector<long> wanted;
    for (long frame = first; frame <= last; frame++) {
        if (!(options.resume && output->present(frame))) {
            wanted.push_back(frame);
        }
    }

    // Contiguous parts of equal count; with --resume the count is of the frames still wanted.
    const long jobs = std::min<long>(options.jobs, long(wanted.size()));
    std::vector<WorkerTask> tasks;
    for (long job = 0; job < jobs; job++) {
        size_t from = size_t(long(wanted.size()) * job / jobs);
        size_t to = size_t(long(wanted.size()) * (job + 1) / jobs);
        tasks.push_back({wanted[from], wanted[to - 1], long(to - from)});
    }
    std::vector<std::pair<long, long>> parts;
    for (const WorkerTask& task : tasks) {
        parts.emplace_back(task.first, task.last);
    }
    output->partsPlanned(parts);

    Progress progress(long(wanted.size()), options.quiet, isatty(STDERR_FILENO) != 0);
    PoolOutcome outcome = runWorkers(
        tasks,
        [&](const WorkerTask& task, WorkerChannel& channel) {
            return renderFrames(options, steps, task, channel);
        },
        [&](long frame) { return !output->present(frame); }, [&](long done) { progress.update(done); });

    if (outcome.status == 0 && !output->finish(error)) {
        outcome.status = environmentStatus;
        outcome.messages.push_back(error);
    }
    if (outcome.status != 0) {
        output->abort();
        progress.interrupt();
        for (const std::string& message : outcome.messages) {
            say(message);
        }
        if (outcome.status > signalStatusBase) {
            say("stopped by signal " + std::to_string(outcome.status - signalStatusBase) + " after " +
                std::to_string(outcome.done) + " of " + std::to_string(wanted.size()) +
                (options.video ? " frames; no video is written" : " frames; the finished pictures are kept"));
        }
        return outcome.status;
    }
    progress.finish(outcome.done, options.folder);
    // The closing line about a video, measured from the file written.
    if (options.video && !options.quiet) {
        std::string summary;
        const double made = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!describeVideoFile(options.folder, made, summary, error)) {
            say(error);
            return environmentStatus;
        }
        discarded.reset(); // standard output as it was, for the one line that is the result
        printf("%s\n", summary.c_str());
    }
    return 0;
}
