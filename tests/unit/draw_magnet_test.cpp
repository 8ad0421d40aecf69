// The bar magnet as recorded: the order of its calls, bodies and faces for both signs of the
// length, the two ways of writing the letters, the S arcs and the N, and what it leaves behind.
#include "draw/magnet.h"
#include "draw/record_backend.h"
#include "tests/support/same_color.h"
#include "tests/support/recording_test.h"

#include <gtest/gtest.h>

#include <cmath> // Required for: atan2, hypot

namespace {

constexpr double pi = 3.141592653589793;

using DrawMagnet = RecordingTest;

// Angle of a rod end around the arc centre, in [0, 2 pi).
double angleAround(const Point3& p, double cx, double cy) {
    double a = std::atan2(p.y - cy, p.x - cx);
    return a < 0 ? a + 2 * pi : a;
}

double mean(const RodList& rods, float Point3::*axis) {
    double sum = 0;
    for (int i = 0; i < rods.count; i++) {
        sum += rods.rod[i].from.*axis;
    }
    return sum / rods.count;
}

} // namespace

TEST_F(DrawMagnet, CallsInOrderWithBodiesLettersAndColours) {
    struct Case {
        float halfLength;
        float greenLow, greenHigh, redLow, redHigh, greenFace, redFace;
    };
    // Centre z = 1: each body is passed lower z first; the S sits on the green face z - L, the
    // N on the red face z + L. With L = 0 both bodies have no length and both faces are z.
    const Case cases[] = {
        {3, -2, 1, 1, 4, -2, 4},
        {-3, 1, 4, -2, 1, 4, -2},
        {0, 1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfLength);
        recorder.clear();
        drawMagnet(0.5f, -1, 1, c.halfLength, 1.1f, 0);
        const std::vector<DrawCall>& calls = recorder.calls;
        // Magnet note, turn, green, body, 88 S rods, red, body, 3 N rods, turn back.
        ASSERT_EQ(calls.size(), 1u + 1 + 1 + 1 + 88 + 1 + 1 + 3 + 1);
        EXPECT_EQ(calls[0].kind, DrawCall::Magnet);
        EXPECT_EQ(calls[0].value[3], c.halfLength);
        EXPECT_EQ(calls[0].value[4], double(1.1f));
        EXPECT_EQ(calls[1].kind, DrawCall::Rotate);
        EXPECT_EQ(calls[2].kind, DrawCall::LightColor);
        EXPECT_TRUE(sameColor(calls[2].color, lightGreen1));
        const DrawCall& green = calls[3];
        const DrawCall& red = calls[3 + 88 + 2];
        for (const DrawCall* body : {&green, &red}) {
            EXPECT_EQ(body->kind, DrawCall::Cylinder);
            EXPECT_EQ(body->value[0], 0.5f);
            EXPECT_EQ(body->value[1], -1);
            EXPECT_EQ(body->value[6], double(1.1f));
            EXPECT_EQ(body->value[7], double(1.1f));
            EXPECT_EQ(body->count[0], 32);
            EXPECT_EQ(body->count[1], 1);
        }
        EXPECT_EQ(green.value[2], c.greenLow);
        EXPECT_EQ(green.value[5], c.greenHigh);
        EXPECT_EQ(red.value[2], c.redLow);
        EXPECT_EQ(red.value[5], c.redHigh);
        EXPECT_TRUE(sameColor(green.color, lightGreen1));
        EXPECT_TRUE(sameColor(red.color, lightRed1));
        for (int i = 4; i < 4 + 88; i++) {
            EXPECT_EQ(calls[i].kind, DrawCall::Cylinder);
            EXPECT_TRUE(sameColor(calls[i].color, lightGreen1));
            EXPECT_EQ(calls[i].value[2], c.greenFace);
            EXPECT_EQ(calls[i].value[5], c.greenFace);
            EXPECT_EQ(calls[i].value[6], double(0.1f));
            EXPECT_EQ(calls[i].count[0], 32);
            EXPECT_EQ(calls[i].count[1], 0);
        }
        EXPECT_EQ(calls[4 + 88].kind, DrawCall::LightColor);
        EXPECT_TRUE(sameColor(calls[4 + 88].color, lightRed1));
        for (size_t i = calls.size() - 4; i < calls.size() - 1; i++) {
            EXPECT_TRUE(sameColor(calls[i].color, lightRed1));
            EXPECT_EQ(calls[i].value[2], c.redFace);
            EXPECT_EQ(calls[i].value[6], double(0.1f));
            EXPECT_EQ(calls[i].count[1], 0);
        }
        EXPECT_EQ(calls.back().kind, DrawCall::Rotate);
    }
}

TEST_F(DrawMagnet, TurnsAboutTheCurrentOriginAndLeavesTheMatrixAndRedLight) {
    recorder.translate(0, 0, -10);
    const Matrix4 before = recorder.modelView();
    recorder.clear();
    drawMagnet(0, 2, 0, 1, 1, 90);
    const std::vector<DrawCall>& calls = recorder.calls;
    EXPECT_EQ(calls[1].value[0], 90);
    EXPECT_EQ(calls[1].value[1], 1);
    EXPECT_EQ(calls.back().value[0], -90);
    // The turn moves the centre (0, 2, 0) to (0, 0, 2), camera offset included.
    Point3 centre = transformPoint(calls[3].modelView, 0, 2, 0);
    EXPECT_NEAR(centre.x, 0, 1e-9);
    EXPECT_NEAR(centre.y, 0, 1e-9);
    EXPECT_NEAR(centre.z, 2 - 10, 1e-9);
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR(recorder.modelView()[i], before[i], 1e-12);
    }
    // Light 1 stays red: the next call sees red.
    recorder.sphere(0, 0, 0, 1, 20, 20);
    EXPECT_TRUE(sameColor(recorder.calls.back().color, lightRed1));
}

TEST(MagnetLetters, VariantTable) {
    struct Case {
        float halfLength;
        int ortho;
        MagnetLetters letters;
    };
    const Case cases[] = {
        {6, 0, MagnetLetters::B},    {6, 1, MagnetLetters::A},     {-6, 0, MagnetLetters::A},
        {-6, 1, MagnetLetters::B},   {0, 0, MagnetLetters::B},     {0, 1, MagnetLetters::B},
        {0.7f, 5, MagnetLetters::A}, {-0.7f, 0, MagnetLetters::A},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(magnetLetters(c.halfLength, c.ortho), c.letters) << c.halfLength << " " << c.ortho;
    }
}

TEST_F(DrawMagnet, OrthographicViewSwitchesTheLetters) {
    // The N's diagonal shows which way it is written: B goes from bottom right to top left.
    auto diagonal = [&](int ortho) {
        scene.enableOrtho = ortho;
        recorder.clear();
        drawMagnet(0, 0, 0, 2, 1, 0);
        return recorder.only(DrawCall::Cylinder)[1 + 88 + 1 + 1];
    };
    DrawCall normal = diagonal(0), ortho = diagonal(1);
    EXPECT_EQ(normal.value[0], 0.5f);
    EXPECT_EQ(normal.value[3], -0.5f);
    EXPECT_EQ(ortho.value[0], -0.5f);
    EXPECT_EQ(ortho.value[3], 0.5f);
}

TEST(MagnetLettersGeometry, SArcsHave44OverlappingRodsOnTheirCircles) {
    struct Arc {
        SArc arc;
        double radiusFactor, centreOffset, startA, startB, overlap;
    };
    const Arc arcs[] = {
        {SArc::Upper, 0.3, 0.35, 0.15 * pi, 1.5 * pi, 0.05},
        {SArc::Lower, 0.4, -0.35, 1.15 * pi, 0.5 * pi, 0.035},
    };
    const float x = 1, y = -2, d = 2.6f;
    for (const Arc& a : arcs) {
        for (MagnetLetters letters : {MagnetLetters::A, MagnetLetters::B}) {
            SCOPED_TRACE(::testing::Message() << int(a.arc) << " " << int(letters));
            RodList rods = sArcRods(a.arc, letters, x, y, 7, d);
            ASSERT_EQ(rods.count, 44);
            double cx = x, cy = y + a.centreOffset * d, r = a.radiusFactor * d;
            double start = letters == MagnetLetters::A ? a.startA : a.startB;
            for (int i = 0; i < rods.count; i++) {
                const Rod& rod = rods.rod[i];
                EXPECT_EQ(rod.from.z, 7);
                EXPECT_EQ(rod.to.z, 7);
                EXPECT_NEAR(std::hypot(rod.from.x - cx, rod.from.y - cy), r, 1e-5);
                EXPECT_NEAR(std::hypot(rod.to.x - cx, rod.to.y - cy), r, 1e-5);
                // Each rod goes from start + t back to the previous point: the first one spans
                // the overlap alone, the others 0.1 more; neighbours share the overlap.
                double from = std::fmod(start + 0.1 * i, 2 * pi);
                double to = std::fmod(start + 0.1 * (i - 1) - a.overlap + 4 * pi, 2 * pi);
                if (i == 0) {
                    to = std::fmod(start - a.overlap + 2 * pi, 2 * pi);
                }
                EXPECT_NEAR(angleAround(rod.from, cx, cy), from, 1e-5) << i;
                EXPECT_NEAR(angleAround(rod.to, cx, cy), to, 1e-5) << i;
            }
            // The arc ends at start + 4.3.
            EXPECT_NEAR(angleAround(rods.rod[43].from, cx, cy), std::fmod(start + 4.3, 2 * pi), 1e-5);
        }
    }
}

TEST(MagnetLettersGeometry, SReadsRightInVariantAAndMirroredInB) {
    // Upper arc open to the right and lower arc open to the left make a correct S seen from +z.
    RodList upperA = sArcRods(SArc::Upper, MagnetLetters::A, 0, 0, 0, 1);
    RodList lowerA = sArcRods(SArc::Lower, MagnetLetters::A, 0, 0, 0, 1);
    RodList upperB = sArcRods(SArc::Upper, MagnetLetters::B, 0, 0, 0, 1);
    RodList lowerB = sArcRods(SArc::Lower, MagnetLetters::B, 0, 0, 0, 1);
    EXPECT_LT(mean(upperA, &Point3::x), -0.05);
    EXPECT_GT(mean(lowerA, &Point3::x), 0.05);
    EXPECT_GT(mean(upperB, &Point3::x), 0.05);
    EXPECT_LT(mean(lowerB, &Point3::x), -0.05);
    // The S reaches about 0.65 D above and 0.75 D below the centre line, whatever the variant.
    for (MagnetLetters letters : {MagnetLetters::A, MagnetLetters::B}) {
        const float d = 2.6f;
        RodList upper = sArcRods(SArc::Upper, letters, 0, 10, 0, d);
        RodList lower = sArcRods(SArc::Lower, letters, 0, 10, 0, d);
        double top = -1e9, bottom = 1e9;
        for (const RodList* rods : {&upper, &lower}) {
            for (int i = 0; i < rods->count; i++) {
                top = std::max(top, double(rods->rod[i].from.y));
                bottom = std::min(bottom, double(rods->rod[i].from.y));
            }
        }
        EXPECT_NEAR(top, 10 + 0.65 * d, 0.01 * d);
        EXPECT_NEAR(bottom, 10 - 0.75 * d, 0.01 * d);
    }
}

TEST(MagnetLettersGeometry, NRods) {
    // Slot 1's default radius 2.6: the N spans y - 2.08 to y + 2.08 and x - 1.3 to x + 1.3.
    RodList b = nRods(MagnetLetters::B, 1, 3, 5, 2.6f);
    ASSERT_EQ(b.count, 3);
    const float right = 1 + 1.3f, left = 1 - 1.3f, bottom = float(3 - 0.8 * double(2.6f)),
                top = float(3 + 0.8 * double(2.6f));
    EXPECT_NEAR(top, 5.08, 1e-6);
    EXPECT_NEAR(bottom, 0.92, 1e-6);
    const Rod expectedB[3] = {{{right, bottom, 5}, {right, top, 5}},
                              {{right, bottom, 5}, {left, top, 5}},
                              {{left, bottom, 5}, {left, top, 5}}};
    RodList a = nRods(MagnetLetters::A, 1, 3, 5, 2.6f);
    ASSERT_EQ(a.count, 3);
    Rod expectedA[3] = {expectedB[0], {{left, bottom, 5}, {right, top, 5}}, expectedB[2]};
    for (int i = 0; i < 3; i++) {
        for (auto [got, want] : {std::pair{b.rod[i], expectedB[i]}, std::pair{a.rod[i], expectedA[i]}}) {
            EXPECT_FLOAT_EQ(got.from.x, want.from.x) << i;
            EXPECT_FLOAT_EQ(got.from.y, want.from.y) << i;
            EXPECT_FLOAT_EQ(got.to.x, want.to.x) << i;
            EXPECT_FLOAT_EQ(got.to.y, want.to.y) << i;
            EXPECT_EQ(got.from.z, 5);
        }
    }
}
