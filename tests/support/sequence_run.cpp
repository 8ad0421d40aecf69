// What the sequence tests share: the simulator's output read back, camera poses, rotor turns, and
// a sequence played in this process.
#include "tests/support/sequence_run.h"

#include "frame/frame.h"
#include "sequences/runner.h"
#include "tests/support/child_program.h"

#include <cstdlib> // Required for: strtof
#include <sstream> // Required for: splitting the simulator's output into lines

// Plays sequences for the tests in two ways: in a child simulator process whose text is split into
// states and plain lines, and in this process by drawing frames with stdout captured. The
// in-process half works on the global scene, so a sequence has to be started before frames are
// drawn. Each capture is closed before the next one opens, because gtest allows only one stdout
// capture at a time.
Simulated simulate(int sequence, const std::vector<int>& stateFrames) {
    std::vector<std::string> argv = {QUARNEL_SIM, std::to_string(sequence)};
    for (int frame : stateFrames) {
        argv.push_back("--state-at");
        argv.push_back(std::to_string(frame));
    }
    int status = -1;
    std::istringstream out(runProgram(argv, "", "", status));
    EXPECT_EQ(status, 0);
    Simulated result;
    for (std::string line; std::getline(out, line);) {
        // The frame number must be the first value after the line's first colon: stoi stops at the
        // first non-digit and throws if there is no number. A second state line for the same frame
        // replaces the first.
        if (line.rfind("state ", 0) == 0) {
            result.states[std::stoi(line.substr(line.find(':') + 1))] = line;
        } else {
            result.lines.push_back(line);
        }
    }
    return result;
}

float value(const std::string& state, const std::string& name) {
    // The quotes and colon make the whole name match, so rotX does not find rotXdiff.
    const std::string key = "\"" + name + "\":";
    size_t at = state.find(key);
    EXPECT_NE(at, std::string::npos) << name;
    // EXPECT_NE lets the function run on, and adding to npos would wrap round to a wrong offset.
    if (at == std::string::npos) {
        return -12345;
    }
    at += key.size();
    return strtof(state.c_str() + at + (state[at] == '[' ? 1 : 0), nullptr);
}

bool cameraAt(const CameraPose& pose) {
    const Scene& s = scene;
    return s.translateX == pose.translateX && s.translateY == pose.translateY &&
           s.translateZ == pose.translateZ && s.rotX == pose.rotX && s.rotY == pose.rotY &&
           s.rotZ == pose.rotZ;
}

bool stateAt(const std::string& state, const CameraPose& pose) {
    return value(state, "translateX") == pose.translateX && value(state, "translateY") == pose.translateY &&
           value(state, "translateZ") == pose.translateZ && value(state, "rotX") == pose.rotX &&
           value(state, "rotY") == pose.rotY && value(state, "rotZ") == pose.rotZ;
}

bool gliding() {
    const Scene& s = scene;
    return s.translateXdiff != 0 || s.translateYdiff != 0 || s.translateZdiff != 0 || s.rotXdiff != 0 ||
           s.rotYdiff != 0 || s.rotZdiff != 0;
}

float turned(float from, int frames, float speed) {
    // Adding turn by turn rounds at every step; from + frames * speed could differ in the last
    // bits and fail an exact comparison.
    for (int i = 0; i < frames; i++) {
        from += speed;
    }
    return from;
}

std::string startSequence(int sequence) {
    setDrawBackend(nullptr);
    testing::internal::CaptureStdout();
    startSequence(sequence, simulatorStart());
    return testing::internal::GetCapturedStdout();
}

Played play(const std::function<void(int)>& probe, int limit) {
    Played played;
    int stepStart = 0;
    testing::internal::CaptureStdout();
    while (scene.done == 0 && played.frames < limit) {
        const int step = scene.animationStep;
        drawGLScene();
        played.frames++;
        // If the step changes during frames 32 and 50, the lengths are 32 and 18. Frames after the
        // last change get no entry.
        if (scene.animationStep != step) {
            played.stepLengths.push_back(played.frames - stepStart);
            stepStart = played.frames;
        }
        // The default probe is empty, and calling it would throw. A probe runs inside the capture,
        // so what it prints lands in the output.
        if (probe) {
            probe(played.frames);
        }
    }
    played.output = testing::internal::GetCapturedStdout();
    return played;
}

void SequenceTest::start() {
    printed = startSequence(sequence);
}

void SequenceTest::frame() {
    testing::internal::CaptureStdout();
    drawGLScene();
    printed += testing::internal::GetCapturedStdout();
}

void SequenceTest::frames(int count) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < count; i++) {
        drawGLScene();
    }
    printed += testing::internal::GetCapturedStdout();
}

void SequenceTest::playTo(int step, int clock) {
    testing::internal::CaptureStdout();
    // The target is tested before drawing, so no frame is drawn if the scene is already there.
    for (int guard = 0; guard < playLimit && !(scene.animationStep == step && scene.animationFrames == clock);
         guard++) {
        drawGLScene();
    }
    printed += testing::internal::GetCapturedStdout();
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_EQ(scene.animationStep, step);
    ASSERT_EQ(scene.animationFrames, clock);
}

RecordBackend SequenceTest::recordFrame() {
    RecordBackend record;
    setDrawBackend(&record);
    frames(1);
    // The recorder is a local, so it is detached before its address goes stale.
    setDrawBackend(nullptr);
    return record;
}
