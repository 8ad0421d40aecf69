// The charge streams on the wires: colour, drawing, motion, and charges leaving and entering.
#include "draw/record_backend.h"
#include "frame/charges.h"
#include "scene/scene.h"
#include "tests/support/same_color.h"
#include "tests/support/recording_test.h"

#include <gtest/gtest.h>

#include <string> // Required for: captured output
#include <vector> // Required for: entries

namespace {

// Runs the wire-charge phase on three streams and checks what it draws, prints and leaves behind.
// A stream is a wire, an array of segment indices and an active count, all held in the global
// scene. A test lays straight wires, places charges, sets switches and runs phases, then compares
// the recorded calls and the scene's entries and counters with worked-out numbers. The scene
// carries over from one phase to the next, so later expectations in a test build on the earlier
// frames.
class ChargeStreams : public RecordingTest {
  protected:
    // The base set-up goes first, so the switch set here has the last word.
    void SetUp() override {
        RecordingTest::SetUp();
        scene.enablePositrons = 1;
    }

    // Wire `wire` of `length` segments whose segment i starts at (i, y, 0).
    static void layWire(PathSegment* wire, int& count, int length, float y) {
        count = length;
        for (int i = 0; i < length; i++) {
            // A segment's start x equals its index, so a sphere's recorded x compares directly
            // with the charge's entry, while y tells the wires apart.
            wire[i] = {{float(i), y, 0}, {float(i + 1), y, 0}};
        }
    }

    // Entries from at.size() onwards keep what they held. That matters because the entry at the
    // count is where the next forward charge enters.
    static void placeCharges(int* entries, int& count, const std::vector<int>& at) {
        count = int(at.size());
        for (int i = 0; i < count; i++) {
            entries[i] = at[i];
        }
    }

    // Two pointers cannot become ints, so the braces pick the vector's range constructor and copy
    // the active entries.
    static std::vector<int> active(const int* entries, int count) { return {entries, entries + count}; }

    // One wire-charge phase; returns what it printed.
    std::string phase() {
        // Without this, the calls of earlier phases would be counted along with this one's.
        recorder.clear();
        testing::internal::CaptureStdout();
        wireChargePhase();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(ChargeStreams, ColourIsSetEvenWhenNoChargeIsDrawn) {
    struct Case {
        int white, blue, shown;
        ColorRGBA expected;
    };
    // White wins over blue, and red is left when both are off. The last row hides the charge and
    // still expects its colour.
    const Case cases[] = {
        {0, 0, 1, lightRed1},   {0, 1, 1, lightBlue1}, {1, 0, 1, lightWhite1},
        {1, 1, 1, lightWhite1}, {0, 1, 0, lightBlue1},
    };
    layWire(scene.path, scene.pathNumber, 400, 0);
    placeCharges(scene.positron, scene.lastPositronActive, {100});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.white << c.blue << c.shown);
        scene.enableWhitePositrons = c.white;
        scene.enableBluePositrons = c.blue;
        scene.enablePositrons = c.shown;
        phase();
        std::vector<DrawCall> colours = recorder.only(DrawCall::LightColor);
        ASSERT_EQ(colours.size(), 1u);
        EXPECT_TRUE(sameColor(colours[0].color, c.expected));
        EXPECT_EQ(recorder.only(DrawCall::Sphere).size(), c.shown ? 1u : 0u);
    }
}

TEST_F(ChargeStreams, ChargesAreDrawnWhereTheFrameFoundThemThenMoved) {
    layWire(scene.path, scene.pathNumber, 400, 0);
    layWire(scene.path2, scene.pathNumber2, 400, 2);
    layWire(scene.path3, scene.pathNumber3, 400, 3);
    placeCharges(scene.positron, scene.lastPositronActive, {250, 60});
    placeCharges(scene.positron2, scene.lastPositronActive2, {120});
    placeCharges(scene.positron3, scene.lastPositronActive3, {300});
    scene.positronStep = 3;
    scene.enablePositronMovement = 1;
    scene.enablePositronMovement3 = 1;
    scene.enableSwapPolarity3 = 1;

    // Streams 2 and 3 are drawn and moved only while their coils exist.
    phase();
    std::vector<DrawCall> spheres = recorder.only(DrawCall::Sphere);
    // These are stream 1's two charges. They show 250 and 60 although the entries already read 253
    // and 63 afterwards, because drawing comes before the move.
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_EQ(spheres[0].value[0], 250);
    EXPECT_EQ(spheres[1].value[0], 60);
    for (const DrawCall& sphere : spheres) {
        EXPECT_EQ(sphere.value[3], 0.3);
        EXPECT_EQ(sphere.count[0], 20);
        EXPECT_EQ(sphere.count[1], 20);
        EXPECT_TRUE(sameColor(sphere.color, lightRed1));
    }
    EXPECT_EQ(active(scene.positron, scene.lastPositronActive), (std::vector<int>{253, 63}));
    EXPECT_EQ(scene.positron3[0], 300);

    scene.enablePath2 = 1;
    scene.enablePath3 = 1;
    phase();
    spheres = recorder.only(DrawCall::Sphere);
    // Stream 1's two spheres come first, then stream 2's and stream 3's, recognised by their wire
    // heights 2 and 3.
    ASSERT_EQ(spheres.size(), 4u);
    EXPECT_EQ(spheres[2].value[0], 120);
    EXPECT_EQ(spheres[2].value[1], 2);
    EXPECT_EQ(spheres[3].value[0], 300);
    EXPECT_EQ(spheres[3].value[1], 3);
    EXPECT_EQ(active(scene.positron, scene.lastPositronActive), (std::vector<int>{256, 66}));
    EXPECT_EQ(scene.positron2[0], 120); // its movement switch is off
    EXPECT_EQ(scene.positron3[0], 297); // backwards
}

TEST_F(ChargeStreams, AForwardStreamLetsOneChargeOutAtTheEndAndOneInAtTheStart) {
    // The coil sequence's wire and charges: 71 charges at 12994, 12809, ..., 44.
    layWire(scene.path, scene.pathNumber, 13084, 0);
    std::vector<int> at;
    // 12994 - 70 * 185 = 44, which gives 71 charges ordered from the leading one down to the
    // trailing one.
    for (int segment = 12994; segment >= 0; segment -= 185) {
        at.push_back(segment);
    }
    ASSERT_EQ(at.size(), 71u);
    ASSERT_EQ(at.back(), 44);
    placeCharges(scene.positron, scene.lastPositronActive, at);
    scene.enablePositronMovement = 1;
    scene.positronMinusPos = 77;
    scene.positronPlusPos = 50;

    // At one segment a frame, 88 frames bring the leading charge to 12994 + 88 = 13082. That is
    // the limit itself, not past it, so nothing leaves yet.
    for (int frame = 1; frame <= 88; frame++) {
        phase();
    }
    EXPECT_EQ(scene.lastPositronActive, 71);
    EXPECT_EQ(scene.positron[0], 13082);
    EXPECT_EQ(scene.positronMinusPos, 77);

    // The leading charge passes 13082 (13084 - 2) and leaves in the frame that moved it there.
    phase();
    // The leaving charge is still drawn in its last frame, since removal follows drawing.
    EXPECT_EQ(recorder.only(DrawCall::Sphere).size(), 71u);
    EXPECT_EQ(scene.lastPositronActive, 70);
    // The remaining charges move down one place: the former second charge is now entry 0 and the
    // trailing one is entry 69.
    EXPECT_EQ(scene.positron[0], 12809 + 89);
    EXPECT_EQ(scene.positron[69], 44 + 89);
    EXPECT_EQ(scene.positron[70], 0); // the entry at the count still holds where the next one enters
    // A charge leaving restarts the minus counter and leaves the plus counter alone.
    EXPECT_EQ(scene.positronMinusPos, 0);
    EXPECT_EQ(scene.positronPlusPos, 50);

    // The trailing charge passes 184 on frame 141: the held entry becomes active, at 0.
    for (int frame = 90; frame <= 140; frame++) {
        phase();
    }
    EXPECT_EQ(scene.lastPositronActive, 70);
    // 44 + 140 = 184 is the limit, not past it, so the count stays at 70 for one more frame.
    EXPECT_EQ(scene.positron[69], 184);
    phase();
    EXPECT_EQ(scene.lastPositronActive, 71);
    EXPECT_EQ(scene.positron[69], 185);
    // The charge enters after the frame's move, so it stands at 0 here. The next phase draws it at
    // 0 and then moves it to 1.
    EXPECT_EQ(scene.positron[70], 0);
    EXPECT_EQ(scene.positronPlusPos, 0);
    phase();
    EXPECT_EQ(recorder.only(DrawCall::Sphere).back().value[0], 0);
    EXPECT_EQ(scene.positron[70], 1);
}

TEST_F(ChargeStreams, EnteringRestartsThePlusSideAt140WhereASecondCoilExists) {
    struct Case {
        int stream, enablePath2, plusPos;
    };
    const Case cases[] = {{1, 0, 0}, {1, 1, 140}, {2, 0, 140}, {3, 0, 140}, {2, 1, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stream " << c.stream << ", enablePath2 " << c.enablePath2);
        // The reset also undoes the fixture's enablePositrons, so it is set again below.
        resetScene();
        scene.enablePositrons = 1;
        scene.enablePath2 = c.enablePath2;
        // 33 differs from both expected results, so a counter left untouched fails the check.
        scene.positronPlusPos = 33;
        PathSegment* wire = c.stream == 1 ? scene.path : c.stream == 2 ? scene.path2 : scene.path3;
        int& length = c.stream == 1   ? scene.pathNumber
                      : c.stream == 2 ? scene.pathNumber2
                                      : scene.pathNumber3;
        int* entries = c.stream == 1 ? scene.positron : c.stream == 2 ? scene.positron2 : scene.positron3;
        int& count = c.stream == 1   ? scene.lastPositronActive
                     : c.stream == 2 ? scene.lastPositronActive2
                                     : scene.lastPositronActive3;
        int& movement = c.stream == 1   ? scene.enablePositronMovement
                        : c.stream == 2 ? scene.enablePositronMovement2
                                        : scene.enablePositronMovement3;
        layWire(wire, length, 1000, 0);
        // 185 is already past 184, so a charge enters whether the stream moves (186) or stands
        // still (185).
        placeCharges(entries, count, {400, 185});
        movement = 1;
        phase();
        // Streams 2 and 3 keep their books whether or not their coils are shown; they move only
        // when shown.
        bool moves = c.stream == 1 || c.enablePath2 != 0;
        EXPECT_EQ(count, 3);
        // Stream 3 stays put in its case because enablePath3 is not switched on in this test.
        EXPECT_EQ(entries[0], moves ? 401 : 400);
        EXPECT_EQ(scene.positronPlusPos, c.plusPos);
    }
}

TEST_F(ChargeStreams, ABackwardChargeBelowZeroIsReportedHeldAtZeroAndRemovedInTheSameFrame) {
    layWire(scene.path, scene.pathNumber, 13084, 0);
    layWire(scene.path2, scene.pathNumber2, 13084, 0);
    layWire(scene.path3, scene.pathNumber3, 13084, 0);
    placeCharges(scene.positron, scene.lastPositronActive, {13000, 1});
    placeCharges(scene.positron2, scene.lastPositronActive2, {1});
    placeCharges(scene.positron3, scene.lastPositronActive3, {12990, 600, 0});
    scene.enablePath2 = 1;
    scene.enablePath3 = 1;
    scene.positronStep = 2;
    scene.enablePositronMovement = scene.enablePositronMovement2 = scene.enablePositronMovement3 = 1;
    scene.enableSwapPolarity = scene.enableSwapPolarity2 = scene.enableSwapPolarity3 = 1;
    scene.positronMinusPos = 77;

    // The text gives the value before it is held at zero: 1 - 2 = -1 for streams 1 and 2, 0 - 2 =
    // -2 for stream 3.
    EXPECT_EQ(phase(), "positron[1] = -1!\npositron2[0] = -1!\npositron3[2] = -2!\n");
    // No new charge follows here: from 12998 to the last segment 13083 just 85 segments are free.
    // Stream 3 has 95.
    EXPECT_EQ(active(scene.positron, scene.lastPositronActive), (std::vector<int>{12998}));
    EXPECT_EQ(active(scene.positron3, scene.lastPositronActive3), (std::vector<int>{12988, 598}));
    EXPECT_EQ(scene.positronMinusPos, 0);
    // Stream 2's only charge left; with none left to wait for, the next one enters at once at the
    // wire's last segment.
    EXPECT_EQ(active(scene.positron2, scene.lastPositronActive2), (std::vector<int>{13083}));
}

TEST_F(ChargeStreams, ABackwardStreamTakesANewChargeAtTheEndOnce185SegmentsAreFree) {
    layWire(scene.path, scene.pathNumber, 13084, 0);
    placeCharges(scene.positron, scene.lastPositronActive, {12900, 5000});
    scene.positron[2] = 0; // where a forward charge would enter
    scene.enablePositronMovement = 1;
    scene.enableSwapPolarity = 1;
    scene.positronPlusPos = 33;

    phase();
    // 13083 - 12899 = 184 segments are free, one too few. The next frame makes it 185.
    EXPECT_EQ(active(scene.positron, scene.lastPositronActive), (std::vector<int>{12899, 4999}));
    EXPECT_EQ(scene.positronPlusPos, 33);
    phase();
    // A backward charge enters at the front of the array, which keeps the entries ordered from
    // high to low.
    EXPECT_EQ(active(scene.positron, scene.lastPositronActive), (std::vector<int>{13083, 12898, 4998}));
    // The held forward entry moves up from index 2 to 3 with the others, so it still sits at the
    // count.
    EXPECT_EQ(scene.positron[3], 0);
    EXPECT_EQ(scene.positronPlusPos, 0);
}

TEST_F(ChargeStreams, AnEmptyMovingStreamTakesACharge) {
    layWire(scene.path, scene.pathNumber, 1000, 0);
    scene.enablePositronMovement = 1;
    // With a count of 0 this is the entry at the count, so the first charge enters at 12.
    scene.positron[0] = 12;

    phase();
    // The stream was empty when the phase drew, and the charge enters afterwards.
    EXPECT_EQ(recorder.only(DrawCall::Sphere).size(), 0u);
    EXPECT_EQ(active(scene.positron, scene.lastPositronActive), (std::vector<int>{12}));
    phase();
    EXPECT_EQ(active(scene.positron, scene.lastPositronActive), (std::vector<int>{13}));

    scene.lastPositronActive = 0;
    scene.enableSwapPolarity = 1;
    phase();
    EXPECT_EQ(active(scene.positron, scene.lastPositronActive), (std::vector<int>{999}));
    // Entry 0 still held 13 when the count was cleared; the charge entering at 999 pushes it up to
    // index 1.
    EXPECT_EQ(scene.positron[1], 13);
}

TEST_F(ChargeStreams, AStreamKeepsTheEntryAtItsCountInsideTheArray) {
    layWire(scene.path, scene.pathNumber, 1000, 0);
    scene.enablePositronMovement = 1;
    for (int i = 0; i < chargeCapacity; i++) {
        // 500 is past 184 going forward and leaves 499 segments free going backward, so a charge
        // is due in both directions and just the array's size holds it back.
        scene.positron[i] = 500;
    }
    scene.lastPositronActive = chargeCapacity - 1;
    phase();
    // One more charge would make the count equal the capacity, and the entry at the count would
    // lie outside the array.
    EXPECT_EQ(scene.lastPositronActive, chargeCapacity - 1);
    scene.enableSwapPolarity = 1;
    phase();
    EXPECT_EQ(scene.lastPositronActive, chargeCapacity - 1);
    EXPECT_EQ(scene.positron[chargeCapacity - 1], 500);
}

TEST_F(ChargeStreams, TheSimulatorKeepsTheSameBooksWithoutDrawing) {
    auto run = [](bool draws, RecordBackend& record) {
        resetScene();
        setDrawBackend(draws ? &record : nullptr);
        layWire(scene.path, scene.pathNumber, 700, 0);
        layWire(scene.path2, scene.pathNumber2, 500, 0);
        placeCharges(scene.positron, scene.lastPositronActive, {600, 415, 230, 45});
        placeCharges(scene.positron2, scene.lastPositronActive2, {300, 115});
        scene.enablePositrons = 1;
        scene.enablePath2 = 1;
        scene.positronStep = 3;
        scene.enablePositronMovement = scene.enablePositronMovement2 = 1;
        scene.enableSwapPolarity2 = 1;
        testing::internal::CaptureStdout();
        // At 3 segments a frame a charge could cover 3000 segments, so on wires of 700 and 500
        // many charges leave and enter.
        for (int frame = 0; frame < 1000; frame++) {
            wireChargePhase();
        }
        std::string printed = testing::internal::GetCapturedStdout();
        std::vector<int> books = active(scene.positron, scene.lastPositronActive);
        std::vector<int> books2 = active(scene.positron2, scene.lastPositronActive2);
        // Both streams' entries and the two counters go into one vector, so a single comparison
        // covers them, and a differing total count shows as a different size.
        books.insert(books.end(), books2.begin(), books2.end());
        books.push_back(scene.positronPlusPos);
        books.push_back(scene.positronMinusPos);
        return std::make_pair(books, printed);
    };
    auto drawn = run(true, recorder);
    auto simulated = run(false, recorder);
    EXPECT_EQ(drawn, simulated);
    // Guards against comparing two empty texts: stream 2 runs backward, and its charge at 115
    // reaches 115 - 39 * 3 = -2 in frame 39, which is reported.
    EXPECT_NE(drawn.second, "");
}

} // namespace
