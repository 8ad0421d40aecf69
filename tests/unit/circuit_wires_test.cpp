// Wires and corners as recorded: which segments and corners are drawn, in which colour, with
// the paint thresholds of sequences 1, 2 and the others, and the second and third wires.
#include "draw/record_backend.h"
#include "frame/circuit.h"
#include "scene/scene.h"
#include "tests/support/same_color.h"
#include "tests/support/recording_test.h"

#include <gtest/gtest.h>

namespace {

// Returns the name of the first table entry that sameColor accepts, so a failed check prints a
// word rather than colour components. A colour outside the five entries comes back as "other",
// which no expectation in these tests uses, so a wrong colour still fails.
const char* colorName(const ColorRGBA& c) {
    struct Named {
        ColorRGBA color;
        const char* name;
    };
    static const Named names[] = {{lightWhite1, "white"},
                                  {lightBlue1, "blue"},
                                  {lightBlue2, "pale blue"},
                                  {lightGolden1, "golden"},
                                  {lightMagenta2, "magenta2"}};
    for (const Named& n : names) {
        if (sameColor(n.color, c)) {
            return n.name;
        }
    }
    return "other";
}

// Wires whose segment i starts at x = i (offset per wire) and whose corner k lies at x = 1000 + k,
// so that every recorded call tells which element it drew.
class CircuitWires : public RecordingTest {
  protected:
    void SetUp() override {
        RecordingTest::SetUp();
        // The offsets keep the wires apart on the x axis: the first wire has segments at 0 to 199
        // and corners from 1000, the second segments at 20000 to 20199 and corners from 21000. The
        // filters below rely on these gaps to tell the wires apart.
        fill(scene.path, scene.pathCorners, 0);
        fill(scene.path2, scene.pathCorners2, 20000);
        fill(scene.path3, scene.pathCorners3, 40000);
        scene.pathNumber = scene.pathNumber2 = scene.pathNumber3 = 100;
    }

    static void fill(PathSegment* wire, Point3* corners, int offset) {
        // Twice as many segments are filled as pathNumber announces, so a loop that ran past the
        // count would record extra, recognisable indexes.
        for (int i = 0; i < 200; i++) {
            wire[i] = {{float(offset + i), 0, 0}, {float(offset + i), 0, 1}};
        }
        for (int k = 0; k < cornerCapacity; k++) {
            corners[k] = {float(offset + 1000 + k), 0, 0};
        }
    }

    // Colours of the recorded corner spheres and wire segments of one wire, by index.
    std::vector<std::string> cornerColors(int offset) const {
        std::vector<std::string> colors;
        for (const DrawCall& call : recorder.only(DrawCall::Sphere)) {
            // A sphere belongs to the wire when its x lies in the corner range of that offset; for
            // 20000 the range starts at 21000. The colours keep the recorded order, which lets a
            // test use the position in the result as the corner number.
            if (call.value[0] >= offset + 1000 && call.value[0] < offset + 1000 + cornerCapacity) {
                colors.push_back(colorName(call.color));
            }
        }
        return colors;
    }
    std::vector<int> segmentIndexes(int offset) const {
        std::vector<int> indexes;
        for (const DrawCall& call : recorder.only(DrawCall::Cylinder)) {
            // Subtracting the offset turns x back into the segment index: a rod starting at 20097
            // is segment 97 of the second wire. The range of 1000 is wider than the 200 filled
            // segments and ends where the corners begin.
            if (call.value[0] >= offset && call.value[0] < offset + 1000) {
                indexes.push_back(int(call.value[0]) - offset);
            }
        }
        return indexes;
    }
};

} // namespace

// Corners and segments follow different rules. Segment i is blue when i < paintPath, while a
// corner waits for a threshold that depends on the sequence. In sequence 1 with paintPath 41,
// segments 0 to 40 and corner 0 are blue; at 40 corner 0 is still white.
TEST_F(CircuitWires, PaintFrontColoursSegmentsAndCornersPerSequence) {
    struct Case {
        int animation, paintPath;
        const char* corners; // b blue, w white, for corners 0 to 7
    };
    // The same paintPath can reach different corners: 300 paints three of them in sequence 1, two
    // in sequence 2 and one in sequence 3. Neighbouring values such as 13243 and 13244 in sequence
    // 0 sit on both sides of one threshold, here that of corner 6.
    const Case cases[] = {
        {1, 0, "wwwwwwww"},     {1, 5, "wwwwwwww"},     {1, 40, "wwwwwwww"},     {1, 41, "bwwwwwww"},
        {1, 300, "bbbwwwww"},   {1, 12870, "bbbbwwww"}, {1, 99999, "bbbbbwww"},  {2, 300, "bbwwwwww"},
        {2, 12829, "bbbwwwww"}, {2, 13045, "bbbbbwww"}, {3, 300, "bwwwwwww"},    {5, 433, "bbbwwwww"},
        {7, 6558, "bbbwwwww"},  {7, 6559, "bbbbwwww"},  {10, 13533, "bbbbbbbb"}, {0, 13243, "bbbbbbww"},
        {0, 13244, "bbbbbbbw"}, {12, 6764, "bbbbbwww"},
    };
    scene.maxPathCorners = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sequence " << c.animation << ", paintPath " << c.paintPath);
        scene.animation = c.animation;
        scene.paintPath = c.paintPath;
        recorder.clear();
        drawWiresAndCorners();
        std::vector<std::string> corners = cornerColors(0);
        // A fatal check, because the loop below indexes eight entries and a shorter vector would
        // be read past its end.
        ASSERT_EQ(corners.size(), 8u);
        for (int k = 0; k < 8; k++) {
            EXPECT_EQ(corners[k], c.corners[k] == 'b' ? "blue" : "white") << "corner " << k;
        }
        for (const DrawCall& call : recorder.only(DrawCall::Cylinder)) {
            int i = int(call.value[0]);
            EXPECT_EQ(colorName(call.color), std::string(i < c.paintPath ? "blue" : "white")) << i;
        }
    }
}

// Arguments are sequence, paintPath and corner. Corner 2 of sequence 1 is passed at 261 but not at
// 260, and 261 is not enough in sequence 2. Corner 5 of sequence 1 stays unpassed even at 1000000,
// which agrees with the five blue corners at 99999 in the table above. Corners -1 and 8 lie
// outside the thresholds and give false.
TEST_F(CircuitWires, ThresholdFunctionsAreStrictAndEndAtCornerSeven) {
    EXPECT_FALSE(paintPassedCorner(1, 260, 2));
    EXPECT_TRUE(paintPassedCorner(1, 261, 2));
    EXPECT_FALSE(paintPassedCorner(2, 261, 2));
    EXPECT_FALSE(paintPassedCorner(1, 1000000, 5));
    EXPECT_TRUE(paintPassedCorner(4, 13533, 7));
    EXPECT_FALSE(paintPassedCorner(4, 1000000, 8));
    EXPECT_FALSE(paintPassedCorner(4, 1000000, -1));
    // Thresholds of the second wire, one per corner and independent of the sequence. Equality does
    // not pass: corner 0 needs 109.
    const int second[8] = {108, 392, 432, 6637, 6840, 13201, 13242, 13529};
    for (int k = 0; k < 8; k++) {
        EXPECT_FALSE(paint2PassedCorner(second[k], k));
        EXPECT_TRUE(paint2PassedCorner(second[k] + 1, k));
    }
    EXPECT_FALSE(paint2PassedCorner(1000000, 8));
}

// The number drawn is pathNumber - 2, held at zero: 100 gives 98, 3 gives 1, and 2, 1 and 0 give
// none. The indexes must also run upward from 0, so the two segments left out are those at the
// end.
TEST_F(CircuitWires, AllButTheLastTwoSegmentsAreDrawn) {
    struct Case {
        int pathNumber;
        int drawn;
    };
    for (Case c : {Case{100, 98}, Case{3, 1}, Case{2, 0}, Case{1, 0}, Case{0, 0}}) {
        scene.pathNumber = c.pathNumber;
        recorder.clear();
        drawWiresAndCorners();
        std::vector<int> indexes = segmentIndexes(0);
        ASSERT_EQ(int(indexes.size()), c.drawn) << c.pathNumber;
        for (int i = 0; i < c.drawn; i++) {
            EXPECT_EQ(indexes[i], i);
        }
    }
    // Segment rods: radius 0.2, 16 slices, no caps, from the segment's start to its end.
    scene.pathNumber = 100;
    recorder.clear();
    drawWiresAndCorners();
    // Index 97 is the last of the 98 rods. Its start x is 97 and its end z is 1, as fill() set
    // them. The radii are compared with 0.2f widened to double, which is not the same number as
    // the literal 0.2.
    const DrawCall rod = recorder.only(DrawCall::Cylinder)[97];
    EXPECT_EQ(rod.value[0], 97);
    EXPECT_EQ(rod.value[5], 1);
    EXPECT_EQ(rod.value[6], double(0.2f));
    EXPECT_EQ(rod.value[7], double(0.2f));
    EXPECT_EQ(rod.count[0], 16);
    EXPECT_EQ(rod.count[1], 0);
    const DrawCall joint = recorder.only(DrawCall::Sphere)[0];
    EXPECT_EQ(joint.value[3], double(0.2f));
    EXPECT_EQ(joint.count[0], 20);
    EXPECT_EQ(joint.count[1], 20);
}

// Paint takes precedence over the base colour. With paintPath 41 in sequence 1, corner 0 and
// segments 0 to 40 are blue in every case, and the remaining elements show the base colour under
// test. Golden is chosen when both switches are on.
TEST_F(CircuitWires, BaseColourGoldenWinsOverBlue) {
    struct Case {
        int blue, golden;
        const char* color;
    };
    for (Case c : {Case{0, 0, "white"}, Case{1, 0, "blue"}, Case{0, 1, "golden"}, Case{1, 1, "golden"}}) {
        SCOPED_TRACE(c.color);
        scene.enableBlueWire = c.blue;
        scene.enableGoldenWire = c.golden;
        scene.animation = 1;
        scene.paintPath = 41;
        recorder.clear();
        drawWiresAndCorners();
        std::vector<std::string> corners = cornerColors(0);
        ASSERT_EQ(corners.size(), 5u);
        EXPECT_EQ(corners[0], "blue");
        for (int k = 1; k < 5; k++) {
            EXPECT_EQ(corners[k], c.color);
        }
        for (const DrawCall& call : recorder.only(DrawCall::Cylinder)) {
            EXPECT_EQ(colorName(call.color), std::string(call.value[0] < 41 ? "blue" : c.color));
        }
    }
}

TEST_F(CircuitWires, SecondAndThirdWires) {
    // One more than the second wire's threshold of 108 for corner 0, so that corner turns blue
    // while corner 1, at 392, keeps the base colour.
    scene.paintPath2 = 109;
    scene.paintPath = 50000; // the third wire is never painted, whatever the first does
    recorder.clear();
    drawWiresAndCorners();
    EXPECT_TRUE(segmentIndexes(20000).empty());
    EXPECT_TRUE(cornerColors(20000).empty());
    EXPECT_TRUE(segmentIndexes(40000).empty());

    scene.enablePath2 = 1;
    scene.enablePath3 = 1;
    scene.maxPathCorners = 8;
    recorder.clear();
    drawWiresAndCorners();
    std::vector<std::string> second = cornerColors(20000);
    ASSERT_EQ(second.size(), 8u);
    EXPECT_EQ(second[0], "blue");
    for (int k = 1; k < 8; k++) {
        EXPECT_EQ(second[k], "pale blue");
    }
    std::vector<int> secondSegments = segmentIndexes(20000);
    ASSERT_EQ(secondSegments.size(), 98u);
    for (const DrawCall& call : recorder.only(DrawCall::Cylinder)) {
        if (call.value[0] >= 20000 && call.value[0] < 21000) {
            // With 98 rods the index ends at 97, below paintPath2, so every rod of the second wire
            // is expected blue although seven of its corners are still pale blue.
            int i = int(call.value[0]) - 20000;
            EXPECT_EQ(colorName(call.color), std::string(i < 109 ? "blue" : "pale blue"));
        } else if (call.value[0] >= 40000) {
            EXPECT_EQ(colorName(call.color), std::string("magenta2"));
        }
    }
    std::vector<std::string> third = cornerColors(40000);
    ASSERT_EQ(third.size(), 8u);
    for (const std::string& color : third) {
        EXPECT_EQ(color, "magenta2");
    }
    EXPECT_EQ(segmentIndexes(40000).size(), 98u);

    // Order: path, then path2, then path3.
    std::vector<DrawCall> rods = recorder.only(DrawCall::Cylinder);
    EXPECT_LT(rods.front().value[0], 1000);
    EXPECT_GE(rods.back().value[0], 40000);
}

TEST_F(CircuitWires, CornerCountFollowsMaxPathCornersWithinTheTable) {
    for (int corners : {-1, 0, 5, 8, 100, 250}) {
        scene.maxPathCorners = corners;
        scene.enablePath2 = 1;
        recorder.clear();
        drawWiresAndCorners();
        // The clamp is done in int before the conversion to size_t; converting -1 first would give
        // a huge unsigned count. The second wire follows the same corner count as the first.
        size_t expected = size_t(std::max(0, std::min(corners, cornerCapacity)));
        EXPECT_EQ(cornerColors(0).size(), expected) << corners;
        EXPECT_EQ(cornerColors(20000).size(), expected) << corners;
    }
}

TEST_F(CircuitWires, NothingIsDrawnOrReadWithoutADrawingBackEnd) {
    setDrawBackend(nullptr);
    scene.pathNumber = 1000000; // beyond the wire array: a drawing loop would read past it
    drawWiresAndCorners();
    // The recorder goes back in place before the check, so the null back end does not outlast the
    // call it is meant for.
    setDrawBackend(&recorder);
    EXPECT_TRUE(recorder.calls.empty());
}
