// Still and moving frames of a run, from the calls a recording back end notes.
#include "bench/stretches.h"

#include "draw/backend.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "sequences/runner.h"

#include <algorithm> // Required for: max

namespace bench {

namespace {

// Every field is compared with ==, without a tolerance, so the smallest change in a matrix or
// colour makes the frame a moving one.
bool sameCall(const DrawCall& a, const DrawCall& b) {
    return a.kind == b.kind && a.value == b.value && a.count == b.count && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.modelView == b.modelView;
}

} // namespace

bool sameApartFromSpheres(const std::vector<DrawCall>& before, const std::vector<DrawCall>& frame) {
    size_t i = 0, j = 0;
    while (true) {
        while (i < before.size() && before[i].kind == DrawCall::Sphere) {
            i++;
        }
        while (j < frame.size() && frame[j].kind == DrawCall::Sphere) {
            j++;
        }
        // Spheres are already skipped on both sides, so a list at its end has nothing left to
        // match. Sphere, A against A, Sphere, Sphere ends both together and gives true; A against
        // A, B gives false.
        if (i == before.size() || j == frame.size()) {
            return i == before.size() && j == frame.size();
        }
        if (!sameCall(before[i], frame[j])) {
            return false;
        }
        i++;
        j++;
    }
}

Stretch longestStretch(const std::vector<bool>& flags, bool still, long from) {
    Stretch best, current;
    // Raising `from` to 1 keeps frame - 1 from going negative and wrapping to a huge index.
    for (long frame = std::max(from, 1L); frame <= long(flags.size()); frame++) {
        if (flags[size_t(frame - 1)] != still) {
            current = Stretch();
            continue;
        }
        if (current.frames == 0) {
            current.first = frame;
        }
        current.frames++;
        // Copying at each new record means a run that reaches the last frame needs no closing
        // step. Strictly greater keeps the earlier of two equal runs: still, still, moving, still,
        // still gives first 1, frames 2.
        if (current.frames > best.frames) {
            best = current;
        }
    }
    return best;
}

std::vector<bool> stillFrames(int sequence) {
    DrawBackend& before = gfx();
    // The set-up with drawing off, as the simulator starts it; the frames through the recorder.
    setDrawBackend(nullptr);
    startSequence(sequence, simulatorStart());
    RecordBackend recorder;
    setDrawBackend(&recorder);
    std::vector<bool> flags;
    std::vector<DrawCall> previous;
    while (scene.done == 0) {
        // After the swap below, the recorder holds the older frame's calls, which must go before
        // the next frame is recorded.
        recorder.clear();
        drawGLScene();
        // The first frame has nothing before it to stand still against.
        flags.push_back(!flags.empty() && sameApartFromSpheres(previous, recorder.calls));
        previous.swap(recorder.calls);
    }
    setDrawBackend(&before);
    return flags;
}

bool paceOver(const std::vector<long long>& swaps, long first, long last, double& framesPerSecond,
              double& largestGapMs) {
    last = std::min(last, long(swaps.size()));
    if (first < 1 || last - first < 1) {
        return false;
    }
    long long largest = 0;
    for (long frame = first + 1; frame <= last; frame++) {
        largest = std::max(largest, swaps[size_t(frame - 1)] - swaps[size_t(frame - 2)]);
    }
    // Frames are counted as gaps, one fewer than the swaps: swaps at 0, 10 and 30 ms give 2 / 0.03
    // s, about 66.7 a second, and a largest gap of 20 ms.
    const double seconds = double(swaps[size_t(last - 1)] - swaps[size_t(first - 1)]) / 1e9;
    framesPerSecond = seconds > 0 ? double(last - first) / seconds : 0;
    largestGapMs = double(largest) / 1e6;
    return true;
}

} // namespace bench
