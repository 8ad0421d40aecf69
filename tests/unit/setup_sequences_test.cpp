// The set-ups of the twelve sequences: every count of their wire tables, the corners, the charges,
// the printed lines, the scene values they write, and the twin and turned wires.
#include "draw/record_backend.h"
#include "scene/path_builder.h"
#include "scene/scene.h"
#include "scene/start_values.h"
#include "sequences/sequences.h"

#include <gtest/gtest.h>

#include <algorithm> // Required for: std::find
#include <cmath>     // Required for: atan2, cos, sin, sqrt
#include <cstdlib>   // Required for: strtol
#include <cstdio>    // Required for: popen
#include <cstring>   // Required for: memcmp
#include <string>    // Required for: captured output
#include <vector>    // Required for: counts

namespace {

// Runs sequence n's set-up as the program does: load values, the start values main writes,
// `animation` = n; returns what it printed.
std::string runSetup(int n) {
    // The scene is a global shared by the tests, so each run starts by resetting it. The order
    // matters: the start values go in after the reset and before the set-up, so a value the set-up
    // does not write keeps its start value, and a test can tell the two apart.
    resetScene();
    setProgramStartValues();
    scene.animation = n;
    // Capturing starts after the reset and the start values, so the returned text holds just what
    // the set-up printed. GetCapturedStdout also ends the capture, so the two calls have to stay
    // paired.
    testing::internal::CaptureStdout();
    runSequenceSetup(n);
    return testing::internal::GetCapturedStdout();
}

// A segment's kind: a winding (x and y or z change together), or a straight piece along one
// direction, told apart by the signs of its coordinate changes (turned wires included).
int segmentKind(const PathSegment& segment) {
    // The differences are compared with exact zero below. That works because a straight run along
    // x repeats the same y and z at both ends, and a run across x repeats the same x.
    const float dx = segment.end.x - segment.start.x;
    const float dy = segment.end.y - segment.start.y;
    const float dz = segment.end.z - segment.start.z;
    // A winding changes x together with y or z and gets -1, which cannot clash with the straight
    // codes 0 to 26. A straight wire turned about x changes y and z together but keeps dx at 0, so
    // it still counts as straight.
    if (dx != 0 && (dy != 0 || dz != 0)) {
        return -1;
    }
    // The three signs become the digits of a base 3 number, so each combination of directions has
    // its own code. A run towards -z gives 2 and one towards +x gives 9. The same -z run turned so
    // that it falls in both y and z gives 2 * 3 + 2 = 8.
    auto sign = [](float d) { return d > 0 ? 1 : d < 0 ? 2 : 0; };
    return sign(dx) * 9 + sign(dy) * 3 + sign(dz);
}

// The count after each row of a wire, read back from its geometry: consecutive rows of every
// table differ in kind, so each maximal stretch of one kind is one row.
std::vector<int> rowEnds(const PathSegment* segments, int count) {
    // The index at which the kind changes is also the number of segments before the change, so it
    // can be pushed as it stands. Kinds A A B push 2 in the loop and 3 after it, giving {2, 3}.
    std::vector<int> ends;
    for (int i = 1; i < count; i++) {
        if (segmentKind(segments[i]) != segmentKind(segments[i - 1])) {
            ends.push_back(i);
        }
    }
    // The last row has no change of kind after it, so its end is the total count. An empty wire
    // skips this and returns an empty list, which is what the tables expect for a wire that is not
    // built.
    if (count > 0) {
        ends.push_back(count);
    }
    return ends;
}

// One operand of each subtraction is widened to double first, so the difference is not rounded to
// single precision. The tolerances compared with this result go down to about 1e-5.
double distance(const Point3& a, const Point3& b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return sqrt(dx * dx + dy * dy + dz * dz);
}

// Where the cursor stood when the straight segment was formed: its start moved back by the
// overlap along the segment.
Point3 cursorBeforeStraight(const PathSegment& segment) {
    // The measured length already includes the overlap, so f is the share of the whole segment
    // that 0.0025 takes up. A step of 0.025 with 0.0025 added at each end measures 0.03, and its
    // start moves forward by a twelfth. The segment must not have zero length, since the length is
    // a divisor.
    const double length = distance(segment.start, segment.end);
    const double f = 0.0025 / length;
    return {float(segment.start.x + (double(segment.end.x) - segment.start.x) * f),
            float(segment.start.y + (double(segment.end.y) - segment.start.y) * f),
            float(segment.start.z + (double(segment.end.z) - segment.start.z) * f)};
}

// Where a winding left the cursor: its last segment's end turned back by the end margin about z.
Point3 cursorAfterWinding(const PathSegment& last, double signedMargin) {
    // A positive margin is for a last segment that ends past the cursor, a negative one for a
    // segment that stops short of it. atan2 drops whole turns, which does no harm because cos and
    // sin repeat. The 2 is the winding radius that the set-ups leave in `radius`, and z is taken
    // over unchanged.
    const double angle = atan2(double(last.end.y), double(last.end.x)) - signedMargin;
    return {float(2 * cos(angle)), float(2 * sin(angle)), last.end.z};
}

// Both lists hold running totals, not row lengths: {40, 220, ...} means a first row of 40 segments
// and a second of 180. The last entry of `rows` is therefore the segment count of the whole wire,
// and each corner must also appear in `rows`.
struct WireCounts {
    std::vector<int> rows;    // segments after each row
    std::vector<int> corners; // the count at which corner k was recorded
};

// `first` and `last` are the path positions in the first and last active array entries. The array
// runs from the highest position down at even spacing, so the three numbers fix the rest: 71
// charges from 12994 to 44 lie (12994 - 44) / 70 = 185 apart.
struct ChargeCounts {
    int number, first, last;
};

// Index 0, 1 and 2 of `wires` and `charges` stand for the main, second and third wire. Entries a
// row leaves out are empty lists and zero counts, and the test then checks that the wire or stream
// is indeed empty. `lines` is the complete printed text, so an empty string demands silence.
struct SetupCase {
    int sequence;
    const char* lines;
    WireCounts wires[3];
    ChargeCounts charges[3];
    int scratchNumber;
};

// The two coils share their first three totals, because their leads are laid alike, and part in
// the first winding: 6558 - 432 = 6126 segments here against 6637 - 432 = 6205 on the second wire.
// TurnedWires relies on that common stretch of 432.
const std::vector<int> splitCoil1{108, 392, 432, 6558, 6763, 13202, 13243, 13532, 13640};
const std::vector<int> splitCoil2{108, 392, 432, 6637, 6840, 13201, 13242, 13529, 13637};
// These are the row totals without the last one: the final row ends the wire, so no corner follows
// it.
const std::vector<int> splitCoilCorners1{108, 392, 432, 6558, 6763, 13202, 13243, 13532};
const std::vector<int> splitCoilCorners2{108, 392, 432, 6637, 6840, 13201, 13242, 13529};
const std::vector<int> threeCoils1{108, 384, 424, 6550, 6651, 6707, 6936};
// The second and third coil share one list because their counts are equal. They agree with the
// first coil up to 424, the stretch that TurnedWires compares.
const std::vector<int> threeCoils23{108, 384, 424, 6629, 6728, 6761, 6933};

// One entry for each sequence, also used by the simulator test, so a changed count has to hold for
// both. A row end missing from the corner list, such as 340 and 12748 in sequence 1, is a change
// of kind for which no corner is expected. A wire with rows and an empty corner list, like the
// second wire of sequences 3 and 8, has no corners checked.
const SetupCase setupCases[] = {
    {1,
     "pathNumber at corner 0 = 40\npathNumber at corner 1 = 220\npathNumber at corner 2 = 260\n"
     "pathNumber at corner 3 = 12869\npathNumber at corner 4 = 13044\n",
     {{{40, 220, 260, 340, 12748, 12869, 13044, 13084}, {40, 220, 260, 12869, 13044}}},
     {{71, 12994, 44}},
     0},
    {2,
     "pathNumber at corner 0 = 40\npathNumber at corner 1 = 220\npathNumber at corner 2 = 12828\n"
     "pathNumber at corner 3 = 12869\npathNumber at corner 4 = 13044\n",
     {{{40, 220, 340, 12748, 12828, 12869, 13044, 13084}, {40, 220, 12828, 12869, 13044}}},
     {{71, 12994, 44}},
     0},
    {3,
     "",
     {{{40, 160, 280, 12688, 12768, 12809, 12926, 12966}, {40, 160, 12768, 12809, 12926}},
      {{40, 160, 280, 764, 844, 885, 1002, 1042}, {}},
      {}},
     {{11, 997, 77}},
     0},
    {4,
     "",
     {{{40, 232, 272, 6398, 6443, 12882, 12923, 13120, 13160},
       {40, 232, 272, 6398, 6443, 12882, 12923, 13120}},
      {},
      {}},
     {{71, 13070, 120}},
     0},
    {5,
     "pathNumber=13320\n",
     {{{108, 312, 352, 6478, 6523, 12962, 13003, 13212, 13320},
       {108, 312, 352, 6478, 6523, 12962, 13003, 13212}},
      {},
      {}},
     {{72, 13230, 95}},
     0},
    {6,
     "pathNumber=13640\npathNumber2=13637\n",
     {{splitCoil1, splitCoilCorners1}, {splitCoil2, splitCoilCorners2}, {}},
     {{74, 13550, 45}, {74, 13547, 42}, {}},
     0},
    {7,
     "pathNumber=13640\n"
     "pathNumber2 at corner 0 = 108\npathNumber2 at corner 1 = 392\npathNumber2 at corner 2 = 432\n"
     "pathNumber2 at corner 3 = 6637\npathNumber2 at corner 4 = 6840\npathNumber2 at corner 5 = 13201\n"
     "pathNumber2 at corner 6 = 13242\npathNumber2 at corner 7 = 13529\npathNumber2=13637\n",
     {{splitCoil1, splitCoilCorners1}, {splitCoil2, splitCoilCorners2}, {}},
     {{74, 13550, 45}, {74, 13547, 42}, {}},
     0},
    {8,
     "",
     {{{40, 160, 280, 12688, 12768, 12809, 12926, 12966}, {40, 160, 12768, 12809, 12926}},
      {{40, 160, 280, 4442, 4512, 9617, 9697, 9738, 9855, 9895}, {}},
      {}},
     {{54, 9850, 45}},
     6},
    {9,
     "pathNumber=6936\npathNumber2=6933\npathNumber3=6933\n",
     {{threeCoils1, {108, 384, 424, 6550, 6651, 6707}},
      {threeCoils23, {108, 384, 424, 6629, 6728, 6761}},
      {threeCoils23, {108, 384, 424, 6629, 6728, 6761}}},
     {{38, 6846, 1}, {37, 6843, 183}, {37, 6843, 183}},
     0},
    {10,
     "pathNumber at corner 0 = 108\npathNumber at corner 1 = 392\npathNumber at corner 2 = 432\n"
     "pathNumber at corner 3 = 6558\npathNumber at corner 4 = 6763\npathNumber at corner 5 = 13202\n"
     "pathNumber at corner 6 = 13243\npathNumber at corner 7 = 13532\n"
     "pathNumber=13640\npathNumber2=13637\n",
     {{splitCoil1, splitCoilCorners1}, {splitCoil2, splitCoilCorners2}, {}},
     {{74, 13550, 45}, {74, 13547, 42}, {}},
     0},
    {11,
     "",
     {{{40, 232, 272, 6398, 6443, 12882, 12923, 13120, 13160},
       {40, 232, 272, 6398, 6443, 12882, 12923, 13120}},
      {},
      {}},
     {{71, 13070, 120}},
     0},
    {12, "", {{}, {}, {}}, {{}, {}, {}}, 0},
};

// Stream numbers start at 0, and a value other than 0 or 1 selects the third array. chargeCounter
// uses the same numbering, and the two must be called with the same stream, because the counter
// says how many entries of the array are active.
const int* chargeArray(int stream) {
    return stream == 0 ? scene.positron : stream == 1 ? scene.positron2 : scene.positron3;
}

int chargeCounter(int stream) {
    return stream == 0   ? scene.lastPositronActive
           : stream == 1 ? scene.lastPositronActive2
                         : scene.lastPositronActive3;
}

// Every count the sequence's tables state, and the printed lines, compared as text.
TEST(SequenceSetups, CountsCornersChargesAndLines) {
    for (const SetupCase& c : setupCases) {
        SCOPED_TRACE("sequence " + std::to_string(c.sequence));
        // This call also builds the scene that the rest of the loop body reads, so it has to come
        // before the wires and charges are looked at.
        EXPECT_EQ(runSetup(c.sequence), c.lines);

        const WirePath wires[] = {mainWire(), secondWire(), thirdWire()};
        for (int w = 0; w < 3; w++) {
            SCOPED_TRACE("wire " + std::to_string(w + 1));
            const WireCounts& expected = c.wires[w];
            const int count = *wires[w].count;
            // back() may not be called on an empty vector, so a wire without rows is given the
            // total 0 here.
            EXPECT_EQ(count, expected.rows.empty() ? 0 : expected.rows.back());
            EXPECT_EQ(rowEnds(wires[w].segments, count), expected.rows);
            // Corner k sits where the row after it begins (within the overlap of a straight
            // segment), which pins the count at which it was recorded.
            for (size_t k = 0; k < expected.corners.size(); k++) {
                SCOPED_TRACE("corner " + std::to_string(k));
                const int at = expected.corners[k];
                // This checks the table against itself: a corner total that is not a row end would
                // be a typing error in the expected values, not a fault of the set-up.
                EXPECT_NE(std::find(expected.rows.begin(), expected.rows.end(), at), expected.rows.end());
                // The next check reads segment `at`, the first one after the corner, so it must
                // exist. A corner placed at the very end of the wire would have no such segment.
                ASSERT_LT(at, count);
                // A straight segment starts 0.0025 before the cursor, so its start lies that far
                // from the corner. The extra 1e-5 leaves room for single-precision rounding of the
                // coordinates.
                EXPECT_LE(distance(wires[w].corners[k], wires[w].segments[at].start), 0.0025 + 1e-5);
            }
        }
        for (int stream = 0; stream < 3; stream++) {
            SCOPED_TRACE("charges " + std::to_string(stream + 1));
            const ChargeCounts& expected = c.charges[stream];
            const int* charges = chargeArray(stream);
            // Stops the test on a wrong counter, because the checks below index the array with the
            // expected number.
            ASSERT_EQ(chargeCounter(stream), expected.number);
            if (expected.number > 0) {
                EXPECT_EQ(charges[0], expected.first);
                EXPECT_EQ(charges[expected.number - 1], expected.last);
                // The spacing is measured on the first pair and the other pairs must repeat it.
                // Together with the fixed first and last positions this pins the spacing itself,
                // for example 920 / 10 = 92 for the 11 charges of sequence 3.
                const int spacing = expected.number > 1 ? charges[0] - charges[1] : 0;
                for (int i = 1; i < expected.number; i++) {
                    EXPECT_EQ(charges[i - 1] - charges[i], spacing) << i;
                }
            }
        }
        EXPECT_EQ(scene.scratchNumber, c.scratchNumber);
    }
}

// The simulator prints exactly the set-up lines and places the same charges.
TEST(SequenceSetups, SimulatorPrintsTheSetupLinesAndCharges) {
    for (const SetupCase& c : setupCases) {
        SCOPED_TRACE("sequence " + std::to_string(c.sequence));
        // With no frames to play and the state asked for at frame 0, the simulator reports the
        // scene as the set-up left it, which makes it comparable with the same table.
        const std::string command =
            std::string(QUARNEL_SIM) + " " + std::to_string(c.sequence) + " --frames 0 --state-at 0";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        size_t got;
        // fread may return less than a full buffer and adds no terminating zero, so each piece is
        // appended with its own length. The pipe is read to its end before pclose waits for the
        // child.
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, got);
        }
        ASSERT_EQ(pclose(pipe), 0);

        // Whatever stands before the state line has to be the set-up lines. For a sequence that
        // prints nothing, the state line must open the output.
        const size_t state = output.find("state {");
        ASSERT_NE(state, std::string::npos);
        EXPECT_EQ(output.substr(0, state), c.lines);
        const size_t tail = output.find("}\nframes=0 done=0\n", state);
        EXPECT_NE(tail, std::string::npos);
        // The closing text is 18 characters long, so this demands that the output ends right after
        // it, with no further line.
        EXPECT_EQ(tail + 18, output.size());

        // The quotes and the colon belong to the search text: they keep the name positron from
        // matching inside positron2 or positron3.
        const char* names[] = {"\"positron\":[", "\"positron2\":[", "\"positron3\":["};
        for (int stream = 0; stream < 3; stream++) {
            const size_t at = output.find(names[stream], state);
            ASSERT_NE(at, std::string::npos);
            std::vector<int> entries;
            const char* p = output.c_str() + at + strlen(names[stream]);
            // strtol leaves `next` on the character after the number. A comma is stepped over and
            // the closing bracket ends the loop, so "997,905]" yields 997 and then 905, and an
            // empty list yields nothing. `p` points into `output`, which must not change while the
            // loop runs.
            while (*p != ']') {
                char* next = nullptr;
                entries.push_back(int(strtol(p, &next, 10)));
                p = *next == ',' ? next + 1 : next;
            }
            const ChargeCounts& expected = c.charges[stream];
            ASSERT_EQ(int(entries.size()), expected.number) << names[stream];
            if (expected.number > 0) {
                EXPECT_EQ(entries.front(), expected.first);
                EXPECT_EQ(entries.back(), expected.last);
            }
        }
    }
}

// `ortho` serves twice: as the expected switch and as the number of projection rebuilds, which is
// 1 when the switch is on and 0 otherwise.
struct PoseCase {
    int sequence;
    CameraPose pose;
    int ortho;
    float motorRotX, motorRotSpeed;
    int enableMotorRot;
};

// The camera start pose at rest, the projection (with its rebuild), and the rotor.
TEST(SequenceSetups, CameraProjectionAndRotor) {
    // The scene values are compared for exact equality, so constants such as 1.50999904f carry
    // enough digits to name one particular single-precision value. Shortening them could select a
    // neighbouring one.
    const CameraPose a{0, 1.50999904f, -10.6500015f, 38, -90, 0};
    const CameraPose axial{0, 0, 190, 0, 90, 0};
    const PoseCase cases[] = {
        {1, a, 0, 0, 0.1f, 0},
        {2, a, 0, 0, 0.1f, 0},
        {3, a, 0, 0, 0.1f, 0},
        {4, {0, 0.96f, 60.6500015f, -46, 85.25f, 0}, 1, 0, 0.1f, 0},
        {5, {0, 0, 85, 0, 90, 0}, 1, 0, 0, 0},
        {6, axial, 1, 0, 0.32432431f, 1},
        {7, axial, 1, 90, 0, 0},
        {8, a, 0, 0, 0.1f, 0},
        {9, {-1.37999904f, 0, 81.3933716f, 0, 49.75f, 0}, 1, 0, 0.32432431f, 1},
        {10, axial, 1, 90, 0, 0},
        {11, {0, 0, 95, 0, 90, 0}, 1, 180, 0.1f, 0},
        {12, {0, 0, 95, 0, 90, 0}, 1, 180, 0.1f, 0},
    };
    RecordBackend recorder;
    for (const PoseCase& c : cases) {
        SCOPED_TRACE("sequence " + std::to_string(c.sequence));
        recorder.clear();
        // The recorder is installed just for the set-up and taken out straight after. It is a
        // local object, so leaving it installed would let later drawing reach it after this test
        // has returned.
        setDrawBackend(&recorder);
        runSetup(c.sequence);
        setDrawBackend(nullptr);
        const Scene& s = scene;
        EXPECT_EQ(s.translateX, c.pose.translateX);
        EXPECT_EQ(s.translateY, c.pose.translateY);
        EXPECT_EQ(s.translateZ, c.pose.translateZ);
        EXPECT_EQ(s.rotX, c.pose.rotX);
        EXPECT_EQ(s.rotY, c.pose.rotY);
        EXPECT_EQ(s.rotZ, c.pose.rotZ);
        EXPECT_EQ(s.translateXdiff, 0.0f);
        EXPECT_EQ(s.translateYdiff, 0.0f);
        EXPECT_EQ(s.translateZdiff, 0.0f);
        EXPECT_EQ(s.rotXdiff, 0.0f);
        EXPECT_EQ(s.rotYdiff, 0.0f);
        EXPECT_EQ(s.rotZdiff, 0.0f);
        EXPECT_EQ(s.animationStep, 1);
        EXPECT_EQ(s.animationFrames, 0);

        EXPECT_EQ(s.enableOrtho, c.ortho);
        const std::vector<DrawCall> resizes = recorder.only(DrawCall::Resize);
        // Besides checking the count, this guards the reads of resizes[0] below, which happen just
        // when one rebuild is expected.
        ASSERT_EQ(int(resizes.size()), c.ortho);
        if (c.ortho) {
            EXPECT_EQ(resizes[0].value[0], 1920);
            EXPECT_EQ(resizes[0].value[1], 1080);
            EXPECT_EQ(resizes[0].count[0], 1);
        }
        // Nothing but the projection goes through the drawing seam.
        EXPECT_EQ(recorder.calls.size(), resizes.size());

        EXPECT_EQ(s.MotorRotX, c.motorRotX);
        EXPECT_EQ(s.MotorRotSpeed, c.motorRotSpeed);
        EXPECT_EQ(s.enableMotorRot, c.enableMotorRot);
    }
}

// Battery points: point 1 then point 2, x y z each.
const float loadBattery[6] = {4, 2, -0.5f, 4, 2, 0.5f};
// The first battery's points agree with the wires built beside them: y = -2 and z = -0.5 here are
// also those of corner 0 of sequence 1, and the second point of threeCoilBars matches corner 5 of
// sequence 9 in y and z. Moving a battery therefore means moving its leads too.
const float coilBattery[6] = {4, -2, -0.5f, 4, -2, 0.5f};
const float rotorBattery[6] = {4, 0, -0.7f, 4, 0, 0.7f};
const float commutatorBars[6] = {5.7f, 0, -0.4f, 5.7f, 0, 0.4f};
const float threeCoilBars[6] = {5.7f, 0, -0.6f, 5.7f, -0.61f, -0.1f};
const float supply[6] = {6.2f, -2.5f, -4, 6.2f, -2.5f, 4};

// The battery fields point at the shared arrays above, so several rows can name the same points. A
// row naming loadBattery expects that battery still to have its load values after the set-up.
struct SwitchCase {
    int sequence;
    int enableAxis, enableCommutator, enablePath2, enablePath3, enableGoldenWire, paintPath;
    int enableBluePositrons, enableSwapPolarity2, enableBattery2;
    int positronStep, positronPlusPos, positronMinusPos, maxPathCorners;
    const float* battery1;
    const float* battery2;
};

TEST(SequenceSetups, SwitchesChargeLeadsAndBatteries) {
    // The last number column equals the number of main-wire corners in setupCases, such as 5 for
    // sequence 1 and 6 for sequence 9. Sequence 12 builds no wire and expects -1.
    const SwitchCase cases[] = {
        // n  axis comm p2 p3 gold paint blue swap2 bat2 step plus minus corners
        {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 5, coilBattery, loadBattery},
        {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 5, coilBattery, loadBattery},
        {3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5, coilBattery, loadBattery},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 8, rotorBattery, loadBattery},
        {5, 1, 1, 0, 0, 0, 0, 0, 0, 1, 2, 95, 95, 8, commutatorBars, supply},
        {6, 1, 1, 1, 0, 0, 0, 0, 1, 1, 2, 165, 95, 8, commutatorBars, supply},
        {7, 1, 1, 1, 0, 0, 0, 0, 0, 1, 2, 165, 95, 8, commutatorBars, supply},
        {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 5, coilBattery, loadBattery},
        {9, 1, 1, 1, 1, 0, 0, 0, 0, 1, 2, 165, 95, 6, threeCoilBars, supply},
        {10, 1, 1, 1, 0, 0, 1, 1, 0, 1, 2, 165, 95, 8, commutatorBars, supply},
        {11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 8, rotorBattery, loadBattery},
        {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, -1, loadBattery, loadBattery},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE("sequence " + std::to_string(c.sequence));
        runSetup(c.sequence);
        const Scene& s = scene;
        EXPECT_EQ(s.enableAxis, c.enableAxis);
        EXPECT_EQ(s.enableCommutator, c.enableCommutator);
        EXPECT_EQ(s.enablePath2, c.enablePath2);
        EXPECT_EQ(s.enablePath3, c.enablePath3);
        EXPECT_EQ(s.enableGoldenWire, c.enableGoldenWire);
        EXPECT_EQ(s.paintPath, c.paintPath);
        EXPECT_EQ(s.enableBluePositrons, c.enableBluePositrons);
        EXPECT_EQ(s.enableSwapPolarity2, c.enableSwapPolarity2);
        EXPECT_EQ(s.enableBattery2, c.enableBattery2);
        EXPECT_EQ(s.positronStep, c.positronStep);
        EXPECT_EQ(s.positronPlusPos, c.positronPlusPos);
        EXPECT_EQ(s.positronMinusPos, c.positronMinusPos);
        EXPECT_EQ(s.maxPathCorners, c.maxPathCorners);
        // Every set-up leaves the battery, the charges and the script's own switches off.
        EXPECT_EQ(s.enableBattery1 + s.enablePositrons + s.enablePositronMovement + s.enableSwapMotor, 0);
        // Adding the switches checks several at once. It works as long as they hold 0 or 1, since
        // then the sum is 0 just when each of them is off.
        EXPECT_EQ(s.enableBlueWire + s.enableWhitePositrons + s.enableSwapPolarity, 0);
        EXPECT_EQ(s.radius, 2.0f);

        // The six values are gathered in the order of the expected arrays, point 1 before point 2,
        // so the index in a failure message names the coordinate.
        const float bat1[6] = {s.Bat1X1, s.Bat1Y1, s.Bat1Z1, s.Bat1X2, s.Bat1Y2, s.Bat1Z2};
        const float bat2[6] = {s.Bat2X1, s.Bat2Y1, s.Bat2Z1, s.Bat2X2, s.Bat2Y2, s.Bat2Z2};
        for (int i = 0; i < 6; i++) {
            EXPECT_EQ(bat1[i], c.battery1[i]) << "battery 1, value " << i;
            EXPECT_EQ(bat2[i], c.battery2[i]) << "battery 2, value " << i;
        }
    }
}

// `turn` is compared with MagnetRot, `state` with enableMagnet and `swap` with enableSwapMagnet. A
// row describes one slot, so a slot without a row is simply not checked.
struct MagnetCase {
    int sequence, slot;
    float x, y, z, size, length, turn;
    int state, swap;
};

TEST(SequenceSetups, MagnetSlots) {
    // Sequence 9 has one bar for each of its three coils, at turns 0, 120 and 240, and its slot 5
    // must stay empty. Slot 2 of sequence 11 is also still empty here: its magnets appear once
    // frames are played, not in the set-up.
    const MagnetCase cases[] = {
        // The slots main fills, untouched by the coil set-ups; slot 0 turned off.
        {1, 0, 0, 0, 0, 1.1f, 6.0f, 0, 0, 0},
        {1, 1, 0, 0, 0, 2.6f, 0.7f, 0, 0, 0},
        {2, 0, 0, 0, 0, 1.1f, 6.0f, 0, 0, 0},
        {8, 1, 0, 0, 0, 2.6f, 0.7f, 0, 0, 0},
        {5, 0, 0, 0, -3.25f, 1.1f, 2.95f, 0, 0, 1},
        {5, 1, 0, 0, 3.25f, 1.1f, 2.95f, 0, 0, 1},
        {5, 2, 0, 0, -7.5f, 2.6f, 0.7f, 0, 2, 0},
        {5, 3, 0, 0, 7.5f, 2.6f, 0.7f, 0, 2, 0},
        {6, 0, 0, 0, -5.1f, 1.1f, 2.95f, 0, 0, 1},
        {6, 1, 0, 0, 5.1f, 1.1f, 2.95f, 0, 0, 1},
        {6, 2, 0, 0, -9.5f, 2.6f, 0.7f, 0, 2, 0},
        {6, 3, 0, 0, 9.5f, 2.6f, 0.7f, 0, 2, 0},
        {6, 4, 0, 0, -5.25f, 1.1f, 2.95f, 90, 0, 1},
        {6, 5, 0, 0, 5.25f, 1.1f, 2.95f, 90, 0, 1},
        {7, 0, 0, 0, -5.1f, 1.1f, 2.95f, 0, 0, 1},
        {7, 1, 0, 0, 5.1f, 1.1f, 2.95f, 0, 0, 1},
        {7, 2, 0, 0, -9.5f, 2.6f, 0.7f, 0, 2, 0},
        {7, 3, 0, 0, 9.5f, 2.6f, 0.7f, 0, 2, 0},
        {7, 4, 0, 0, -5.25f, 1.1f, 2.95f, 90, 0, 1},
        {7, 5, 0, 0, 5.25f, 1.1f, 2.95f, 90, 0, 1},
        {10, 5, 0, 0, 5.25f, 1.1f, 2.95f, 90, 0, 1},
        {9, 0, 0, 0, -5.1f, 1.1f, 2.95f, 0, 0, 1},
        {9, 1, 0, 0, -5.0f, 1.1f, 2.95f, 120, 0, 1},
        {9, 2, 0, 0, -9.5f, 2.6f, 0.7f, 0, 2, 0},
        {9, 3, 0, 0, 9.5f, 2.6f, 0.7f, 0, 2, 0},
        {9, 4, 0, 0, -5.1f, 1.1f, 2.95f, 240, 0, 1},
        {9, 5, 0, 0, 0, 0, 0, 0, 0, 0},
        {11, 2, 0, 0, 0, 0, 0, 0, 0, 0},
        {12, 0, 0, 0, 0, 1.1f, 6.0f, 0, 0, 0},
    };
    for (const MagnetCase& c : cases) {
        SCOPED_TRACE("sequence " + std::to_string(c.sequence) + ", slot " + std::to_string(c.slot));
        // The set-up runs again for each row, even when the sequence repeats, so rows do not
        // depend on each other or on their order.
        runSetup(c.sequence);
        const Scene& s = scene;
        EXPECT_EQ(s.MagnetX[c.slot], c.x);
        EXPECT_EQ(s.MagnetY[c.slot], c.y);
        EXPECT_EQ(s.MagnetZ[c.slot], c.z);
        EXPECT_EQ(s.MagnetD[c.slot], c.size);
        EXPECT_EQ(s.MagnetL[c.slot], c.length);
        EXPECT_EQ(s.MagnetRot[c.slot], c.turn);
        EXPECT_EQ(s.enableMagnet[c.slot], c.state);
        EXPECT_EQ(s.enableSwapMagnet[c.slot], c.swap);
    }
}

// `point` is a function and not a value because the table is built before any set-up has run. The
// lambdas capture nothing, which lets them convert to a plain function pointer, and they read the
// scene when called.
struct AboutCase {
    int sequence;
    const char* what;
    Point3 (*point)();
    Point3 expected;
    double tolerance;
};

// The points the tables give exactly or as "about" values, to the precision given.
TEST(SequenceSetups, CursorsAndCorners) {
    // Indices follow from the row totals: path[12748] is the first segment after the row ending at
    // 12748, and path2[763] is the last one of the row ending at 764. A tolerance of 0 demands the
    // exact value, while values given to four decimals mostly use 5e-5, half a unit of the last
    // decimal.
    const AboutCase cases[] = {
        {1, "corner 0", [] { return scene.pathCorners[0]; }, {3, -2, -0.5f}, 0},
        {1, "corner 1", [] { return scene.pathCorners[1]; }, {3, -2, -5}, 0},
        {1, "corner 2", [] { return scene.pathCorners[2]; }, {2, -2, -5}, 0},
        {1,
         "end of the winding",
         [] { return cursorBeforeStraight(scene.path[12748]); },
         {-0.00963f, -1.99998f, 4.87435f},
         5e-6},
        {1, "corner 3", [] { return scene.pathCorners[3]; }, {3, -1.99998f, 4.87435f}, 5e-6},
        {1, "corner 4", [] { return scene.pathCorners[4]; }, {3, -1.99998f, 0.5f}, 5e-6},
        {2,
         "end of the winding",
         [] { return cursorBeforeStraight(scene.path[12748]); },
         {1.99998f, 0.0096f, 4.874f},
         5e-4},
        {2, "corner 2", [] { return scene.pathCorners[2]; }, {1.99998f, -2, 4.874f}, 5e-4},
        {3, "corner 1", [] { return scene.pathCorners[1]; }, {3, -2, -3.5f}, 0},
        {3,
         "end of the coil",
         [] { return cursorBeforeStraight(scene.path[12688]); },
         {1.99998f, 0.0096f, 3.4114f},
         5e-5},
        {3,
         "end of the steep winding",
         [] { return cursorAfterWinding(scene.path2[763], 0.0025); },
         {1.9982f, 0.0850f, 3.4200f},
         5e-5},
        {4,
         "corner 3, end of the lower half",
         [] { return scene.pathCorners[3]; },
         {-0.0107f, -2.0f, -0.6249f},
         5e-5},
        {4, "corner 4", [] { return scene.pathCorners[4]; }, {-0.0107f, -2.0f, 0.5f}, 5e-5},
        {4,
         "corner 5, end of the upper half",
         [] { return scene.pathCorners[5]; },
         {1.9999f, -0.0199f, 5.6242f},
         5e-5},
        {4, "corner 7", [] { return scene.pathCorners[7]; }, {3, -0.0199f, 0.7f}, 5e-5},
        {5, "corner 0", [] { return scene.pathCorners[0]; }, {3, 0, -0.4f}, 0},
        {6,
         "wire 2 corner 3, turned",
         [] { return scene.pathCorners2[3]; },
         {1.4130f, -2.5618f, 1.4154f},
         5e-5},
        {7,
         "wire 2 corner 3, turned",
         [] { return scene.pathCorners2[3]; },
         {1.4130f, -2.5618f, 1.4154f},
         5e-5},
        {7, "wire 2 corner 1, turned", [] { return scene.pathCorners2[1]; }, {3, -7.5f, -0.0f}, 0},
        {8,
         "end of the coil",
         [] { return cursorBeforeStraight(scene.path[12688]); },
         {2.0f, 0.0096f, 3.4114f},
         5e-5},
        {8,
         "foot of the shortcut",
         [] { return cursorBeforeStraight(scene.path2[4442]); },
         {1.41814f, 1.41028f, -1.18182f},
         5e-6},
        {8,
         "end of the upper windings",
         [] { return cursorAfterWinding(scene.path2[9616], -0.0025); },
         {2.0f, 0.0069f, 3.4117f},
         5e-5},
        {9,
         "wire 2 corner 0, turned by 120",
         [] { return scene.pathCorners2[0]; },
         {3, 0.519615233f, 0.300000042f},
         0},
        {9,
         "wire 3 corner 0, turned by 240",
         [] { return scene.pathCorners3[0]; },
         {3, -0.519615293f, 0.299999952f},
         0},
        {9, "wire 1 corner 5", [] { return scene.pathCorners[5]; }, {-0.0107f, -0.61f, -0.1f}, 5e-5},
        {11, "corner 3", [] { return scene.pathCorners[3]; }, {-0.0107f, -2.0f, -0.625f}, 5e-4},
        {11, "corner 5", [] { return scene.pathCorners[5]; }, {1.9999f, -0.0199f, 5.624f}, 5e-4},
    };
    for (const AboutCase& c : cases) {
        SCOPED_TRACE("sequence " + std::to_string(c.sequence) + ", " + c.what);
        runSetup(c.sequence);
        // The point may be read only now, after the set-up of this row has filled the scene.
        const Point3 p = c.point();
        EXPECT_NEAR(p.x, c.expected.x, c.tolerance);
        EXPECT_NEAR(p.y, c.expected.y, c.tolerance);
        EXPECT_NEAR(p.z, c.expected.z, c.tolerance);
    }
}

// Comparing bytes is stricter than comparing numbers: 0.0 and -0.0 count as different, and
// whatever else the record holds has to match as well as the two end points.
bool sameSegment(const PathSegment& a, const PathSegment& b) {
    return memcmp(&a, &b, sizeof(PathSegment)) == 0;
}

// The twin runs of sequences 3 and 8 are identical records, and only those.
TEST(SequenceSetups, TwinWires) {
    runSetup(3);
    for (int k = 0; k < 280; k++) {
        EXPECT_TRUE(sameSegment(scene.path2[k], scene.path[k])) << k;
    }
    // The two wires end with the same lead at different indices. It starts after the windings, at
    // 764 and 12688, and has 1042 - 764 = 12966 - 12688 = 278 segments.
    for (int j = 0; j < 278; j++) {
        EXPECT_TRUE(sameSegment(scene.path2[764 + j], scene.path[12688 + j])) << j;
    }
    // Segment 280 is the first of the windings, and the steep one must part from the coil there at
    // once.
    EXPECT_FALSE(sameSegment(scene.path2[280], scene.path[280]));
    // The steep winding climbs to the coil's end; the shared lead then starts from the coil's end,
    // about 0.08 away.
    EXPECT_GE(scene.path2[763].end.z, scene.path[12687].end.z);
    // From the end points in CursorsAndCorners, the gap is about 0.075 in y and 0.009 in z, close
    // to 0.076 in total. The tolerance of 0.01 also covers the small overlaps of the segments.
    EXPECT_NEAR(distance(scene.path2[763].end, scene.path2[764].start), 0.08, 0.01);

    runSetup(8);
    for (int k = 0; k < 280; k++) {
        EXPECT_TRUE(sameSegment(scene.path2[k], scene.path[k])) << k;
    }
    // Both windings start alike and part where the shortcut leaves the coil.
    EXPECT_TRUE(sameSegment(scene.path2[280], scene.path[280]));
    // 4441 is the last segment before the shortcut, which begins at 4442. With 280 checked above,
    // both ends of the shared winding are compared.
    EXPECT_TRUE(sameSegment(scene.path2[4441], scene.path[4441]));
    for (int j = 0; j < 278; j++) {
        EXPECT_TRUE(sameSegment(scene.path2[9617 + j], scene.path[12688 + j])) << j;
    }
    // The upper windings start at 51.0408821, the shortcut's lower bound 82.45681 less five turns:
    // their first segment ends the margin short of that angle.
    const double firstEnd = atan2(double(scene.path2[4512].end.y), double(scene.path2[4512].end.x));
    // atan2 gives an angle between -pi and pi, while the winding counts its angle on through the
    // turns. Taking off eight turns, 16 * pi = 50.26548, leaves about 0.7729 for the comparison.
    EXPECT_NEAR(firstEnd, double(51.0408821f) - 0.0025 - 16 * M_PI, 4e-7);
    // The shortcut runs straight up 70 steps, five pitches.
    EXPECT_NEAR(scene.path2[4511].end.z - scene.path2[4442].start.z, 70 * 0.025 + 0.005, 1e-5);
    // Equal x at the bottom and the top shows that the shortcut does not lean, which GoldenBands
    // relies on when it uses one centre for its bands.
    EXPECT_EQ(scene.path2[4511].end.x, scene.path2[4442].start.x);
}

// Sequence 8's six golden bands: tangent strokes at the foot of the shortcut and every pitch above.
TEST(SequenceSetups, GoldenBands) {
    runSetup(8);
    ASSERT_EQ(scene.scratchNumber, 6);
    // The overlap of an upright segment shifts z alone. So z is taken from the corrected cursor,
    // while x and y below can come straight from the segment's start.
    const Point3 foot = cursorBeforeStraight(scene.path2[4442]);
    const float xc = scene.path2[4442].start.x;
    const float yc = scene.path2[4442].start.y;
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        const PathSegment& band = scene.scratch[i];
        // 0.07 is a double, so the sum is formed in double precision and rounded once. Exact
        // equality depends on that: writing 0.07f could change the last bit. The stroke runs along
        // (1, -1), at right angles to the radius, since the foot lies near 45 degrees at (1.418,
        // 1.410).
        EXPECT_EQ(band.start.x, float(xc - 0.07));
        EXPECT_EQ(band.start.y, float(yc + 0.07));
        EXPECT_EQ(band.end.x, float(xc + 0.07));
        EXPECT_EQ(band.end.y, float(yc - 0.07));
        EXPECT_EQ(band.start.z, band.end.z);
        // 0.35 is one pitch, so the last band, i = 5, sits 1.75 above the foot, level with the top
        // of the 70-step shortcut.
        EXPECT_NEAR(band.start.z, foot.z + 0.35 * i, 2e-6);
    }
    // The slot after the sixth band must still be zero, which shows that no extra band was written
    // beyond the count.
    EXPECT_EQ(scene.scratch[6].start.x, 0.0f);
}

// The second and third coils are the first one's leads turned with the coil: the rows before the
// windings coincide on all wires, so the turned segments are the first wire's segments turned.
TEST(SequenceSetups, TurnedWires) {
    for (int n : {6, 7, 10}) {
        SCOPED_TRACE("sequence " + std::to_string(n));
        runSetup(n);
        // 432 is the last row total the two wires have in common. Beyond it the windings differ in
        // length, and equal indices no longer name matching segments.
        for (int i = 0; i < 432; i++) {
            const PathSegment& a = scene.path[i];
            const PathSegment& b = scene.path2[i];
            // This is a quarter turn about x that takes (x, y, z) to (x, z, -y), so (3, 0, -7.5)
            // becomes (3, -7.5, -0). The comparison is exact, and == accepts -0 for 0, which a
            // byte comparison would not.
            EXPECT_TRUE(b.start.x == a.start.x && b.start.y == a.start.z && b.start.z == -a.start.y) << i;
            EXPECT_TRUE(b.end.x == a.end.x && b.end.y == a.end.z && b.end.z == -a.end.y) << i;
        }
        // All eight corners are turned (maxPathCorners is 8): the first three coincide with the
        // first wire's, the last one stood at z = 0.4 beside the commutator.
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(scene.pathCorners2[k].x, scene.pathCorners[k].x);
            EXPECT_EQ(scene.pathCorners2[k].y, scene.pathCorners[k].z);
            EXPECT_EQ(scene.pathCorners2[k].z, -scene.pathCorners[k].y);
        }
        // The last corner is checked against fixed numbers: after the turn its y has to be the old
        // z, 0.4, and x stays 3.
        EXPECT_EQ(scene.pathCorners2[7].x, 3.0f);
        EXPECT_EQ(scene.pathCorners2[7].y, 0.4f);
    }

    runSetup(9);
    // `c` and `s` are the cosine and sine of the turn about x that carries the first wire onto
    // this one.
    struct Turn {
        const PathSegment* segments;
        double c, s;
    };
    // The factors are those of 120 and 240 degrees, but differ from the exact values around the
    // seventh or eighth decimal. That is why y and z are compared with a tolerance.
    const Turn turns[] = {{scene.path2, -0.5000000505, 0.8660253746},
                          {scene.path3, -0.4999998991, -0.8660254621}};
    for (const Turn& t : turns) {
        for (int i = 0; i < 424; i++) {
            const PathSegment& a = scene.path[i];
            const PathSegment& b = t.segments[i];
            // A turn about x does not touch x, so here equality can be exact.
            EXPECT_EQ(b.start.x, a.start.x);
            EXPECT_NEAR(b.start.y, a.start.y * t.c - a.start.z * t.s, 1e-6);
            EXPECT_NEAR(b.start.z, a.start.y * t.s + a.start.z * t.c, 1e-6);
            EXPECT_NEAR(b.end.y, a.end.y * t.c - a.end.z * t.s, 1e-6);
            EXPECT_NEAR(b.end.z, a.end.y * t.s + a.end.z * t.c, 1e-6);
        }
    }
    // All six corners (maxPathCorners 6) are turned: corner 1 stood at (3, 0, −7.5), corner 5 at
    // (x, −0.61, −0.1).
    EXPECT_NEAR(scene.pathCorners2[1].y, 7.5 * 0.8660253746, 1e-5);
    // With y = 0 the turn leaves z * c, which is -7.5 * -0.5 = 3.75.
    EXPECT_NEAR(scene.pathCorners2[1].z, 3.75, 1e-5);
    // Worked out, corner 5 goes from (-0.61, -0.1) in y and z to about (0.3916, -0.4783): y is
    // 0.305 + 0.0866 and z is -0.5283 + 0.05.
    EXPECT_NEAR(scene.pathCorners2[5].y, -0.61 * -0.5000000505 + 0.1 * 0.8660253746, 1e-6);
    EXPECT_NEAR(scene.pathCorners2[5].z, -0.61 * 0.8660253746 - 0.1 * -0.5000000505, 1e-6);
    // The sine has the opposite sign for the third wire, so the second term is now subtracted:
    // 0.305 - 0.0866 gives about 0.2184.
    EXPECT_NEAR(scene.pathCorners3[5].y, -0.61 * -0.4999998991 + 0.1 * -0.8660254621, 1e-6);
}

// Sequence 12 builds nothing and leaves the charge array, its counter and `radius` alone.
TEST(SequenceSetups, ArrowSequenceKeepsTheChargePart) {
    // The steps of runSetup are written out here because the marker values have to go in between
    // the start values and the set-up. Calling runSetup would reset the scene and wipe them.
    resetScene();
    setProgramStartValues();
    scene.animation = 12;
    scene.positron[0] = 7;
    scene.lastPositronActive = 1;
    // 3 differs from the 2 that the set-ups otherwise leave in `radius`, so a set-up that wrote
    // the usual value would be noticed.
    scene.radius = 3;
    runSequenceSetup(12);
    EXPECT_EQ(scene.positron[0], 7);
    EXPECT_EQ(scene.lastPositronActive, 1);
    EXPECT_EQ(scene.radius, 3.0f);
    EXPECT_EQ(scene.pathNumber + scene.pathNumber2 + scene.pathNumber3 + scene.scratchNumber, 0);
}

} // namespace
