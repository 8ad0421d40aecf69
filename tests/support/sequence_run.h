// What the sequence tests share: quarnel-sim's output split into program lines and state lines,
// the numbers of a state line, camera poses, the rotor's single-precision turns, and a sequence
// started and played in this process the way the program starts it.
#pragma once

#include <gtest/gtest.h>

#include "draw/record_backend.h"
#include "scene/scene.h"

#include <functional> // Required for: the per-frame probe
#include <map>        // Required for: states by frame
#include <string>     // Required for: lines and captured output
#include <vector>     // Required for: lines, frame lists, step lengths

// --- The simulator ---

// quarnel-sim's output: the program's lines in order, and the state lines by frame.
struct Simulated {
    std::vector<std::string> lines;
    std::map<int, std::string> states;
};

// Runs quarnel-sim on `sequence` with a state line asked for at each of `stateFrames`; expects
// it to exit with 0.
Simulated simulate(int sequence, const std::vector<int>& stateFrames);

// A number of a state line (the first entry of an array); floats are printed with nine digits,
// so they read back exactly. -12345, and a failure, when the line has no such name.
float value(const std::string& state, const std::string& name);

// --- The camera ---

struct CameraPose {
    float translateX, translateY, translateZ, rotX, rotY, rotZ;
};

// The scene's camera stands exactly on `pose`.
bool cameraAt(const CameraPose& pose);
// A state line's camera stands exactly on `pose`.
bool stateAt(const std::string& state, const CameraPose& pose);
// A transition is under way: some step of the camera's glide is not zero.
bool gliding();

// --- The rotor ---

// The speed the scripts run the rotor at, in degrees a frame.
constexpr float rotorSpeed = 0.3243243f;

// The rotor angle after `frames` turns of `speed` from `from`, summed in single precision as the
// frame sums it.
float turned(float from, int frames, float speed = rotorSpeed);

// --- A sequence in this process ---

// The program's start: load values, the start values main writes, `animation` and the set-up of
// `sequence`, with nothing drawn. Returns what the set-up printed.
std::string startSequence(int sequence);

// What playing a sequence gave: the frames drawn, each step's length in frames (its advancing
// frame included) and what the frames printed.
struct Played {
    int frames = 0;
    std::vector<int> stepLengths;
    std::string output;
};

// Draws frames until the sequence sets `done` or `limit` frames have been drawn. `probe` sees the
// scene after every frame, with the frame's number counted from 1.
Played play(const std::function<void(int)>& probe = {}, int limit = 100000);

// A sequence started as the program starts it before every test, with what its set-up and frames
// print collected in `printed`.
class SequenceTest : public testing::Test {
  protected:
    // `playLimit`: how many frames playTo may draw before it gives up.
    explicit SequenceTest(int sequence, int playLimit = 10000) : sequence(sequence), playLimit(playLimit) {}

    void SetUp() override { start(); }
    void TearDown() override { setDrawBackend(nullptr); }

    // Starts the sequence afresh; `printed` holds what its set-up printed.
    void start();
    void frame();
    void frames(int count);
    // Plays on until step `step` shows clock `clock` at a frame's end.
    void playTo(int step, int clock);
    // Draws one frame through a recorder and gives back what it recorded.
    RecordBackend recordFrame();

    std::string printed;

  private:
    int sequence;
    int playLimit;
};
