// The other circuit phases as recorded: battery signs and their rings, magnet slots, rotor
// axis, commutator bars and markers in the three modes, and their places in one frame.
#include "draw/record_backend.h"
#include "frame/circuit.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "tests/support/same_color.h"
#include "tests/support/recording_test.h"

#include <gtest/gtest.h>

#include <cmath> // Required for: cos, sin, hypot, atan2

namespace {

constexpr double pi = 3.141592653589793;

Point3 start(const DrawCall& rod) {
    return {float(rod.value[0]), float(rod.value[1]), float(rod.value[2])};
}
Point3 end(const DrawCall& rod) {
    return {float(rod.value[3]), float(rod.value[4]), float(rod.value[5])};
}

// p turned by `degrees` about the x axis.
Point3 turnedAboutX(const Point3& p, double degrees) {
    double a = degrees * pi / 180, c = std::cos(a), s = std::sin(a);
    return {p.x, float(p.y * c - p.z * s), float(p.y * s + p.z * c)};
}

void expectNear(const Point3& got, const Point3& want, double tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

void expectSameMatrix(const Matrix4& a, const Matrix4& b, double tolerance) {
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
    }
}

class CircuitParts : public RecordingTest {
  protected:
    // A sign as recorded: its colour, its rods, and the centre of its horizontal bar.
    struct Sign {
        ColorRGBA color;
        int rods;
        Point3 centre;
    };
    std::vector<Sign> signs() const {
        std::vector<Sign> found;
        for (const DrawCall& call : recorder.calls) {
            if (call.kind == DrawCall::LightColor) {
                found.push_back({call.color, 0, {}});
            } else if (call.kind == DrawCall::Cylinder && !found.empty()) {
                Sign& sign = found.back();
                sign.rods++;
                // The bar along z is the plus sign's second rod and the minus sign's first.
                bool plus = sameColor(sign.color, lightRed1);
                if (sign.rods == (plus ? 2 : 1)) {
                    sign.centre = {float(call.value[0]), float(call.value[1]),
                                   float((call.value[2] + call.value[5]) / 2)};
                }
            }
        }
        return found;
    }
};

} // namespace

TEST_F(CircuitParts, SignRingIs126OverlappingRodsOfRadius04) {
    const float x = 4, y = -2, z = 0.5f;
    RodList ring = signRingRods(x, y, z);
    ASSERT_EQ(ring.count, 126);
    // The first rod reaches back to the point at -0.14 rad, given to the last digit.
    EXPECT_EQ(ring.rod[0].to.y, float(y + 0.39608640435393244));
    EXPECT_EQ(ring.rod[0].to.z, float(z - 0.055817246925522264));
    for (int k = 0; k < ring.count; k++) {
        const Rod& rod = ring.rod[k];
        EXPECT_EQ(rod.from.x, x);
        EXPECT_EQ(rod.to.x, x);
        EXPECT_NEAR(std::hypot(rod.from.y - y, rod.from.z - z), 0.4, 1e-6);
        EXPECT_NEAR(std::hypot(rod.to.y - y, rod.to.z - z), 0.4, 1e-6);
        // Rod k runs from angle 0.05 k + 0.04 back to 0.05 (k - 1): 0.09 rad, overlapping by 0.04.
        double from = std::atan2(rod.from.z - z, rod.from.y - y);
        double expectedFrom = std::remainder(0.05 * k + 0.04, 2 * pi);
        EXPECT_NEAR(from, expectedFrom, 1e-5) << k;
        if (k > 0) {
            double to = std::atan2(rod.to.z - z, rod.to.y - y);
            EXPECT_NEAR(to, std::remainder(0.05 * (k - 1), 2 * pi), 1e-5) << k;
        }
    }
    // The last rod ends past the first one's start: the ring is closed.
    EXPECT_GT(0.05 * 125 + 0.04, 2 * pi - 0.14);
}

TEST_F(CircuitParts, SecondBatterySignsSwapWhenReversedOrPainted) {
    struct Case {
        int swapMotor, paintPath;
        bool reversed;
    };
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 7, true}, {0, -3, false}};
    scene.Bat2X1 = 4, scene.Bat2Y1 = 1, scene.Bat2Z1 = -3;
    scene.Bat2X2 = 4.5f, scene.Bat2Y2 = -1, scene.Bat2Z2 = 3;
    const Point3 point1{4, 1, -3}, point2{4.5f, -1, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.swapMotor << " " << c.paintPath);
        scene.enableSwapMotor = c.swapMotor;
        scene.paintPath = c.paintPath;
        recorder.clear();
        drawSecondBatterySigns();
        std::vector<Sign> found = signs();
        ASSERT_EQ(found.size(), 2u);
        // Point 2 first, then point 1; the plus sign is red with a bar more than the grey minus.
        expectNear(found[0].centre, point2, 1e-6);
        expectNear(found[1].centre, point1, 1e-6);
        const Sign& plus = c.reversed ? found[0] : found[1];
        const Sign& minus = c.reversed ? found[1] : found[0];
        EXPECT_TRUE(sameColor(plus.color, lightRed1));
        EXPECT_EQ(plus.rods, 128);
        EXPECT_TRUE(sameColor(minus.color, lightGrey1));
        EXPECT_EQ(minus.rods, 127);
    }
}

TEST_F(CircuitParts, SignBarsAndFirstBattery) {
    scene.Bat1X1 = 4, scene.Bat1Y1 = 2, scene.Bat1Z1 = -0.5f;
    scene.Bat1X2 = 4, scene.Bat1Y2 = 2, scene.Bat1Z2 = 0.5f;
    drawFirstBatterySigns();
    std::vector<Sign> found = signs();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(sameColor(found[0].color, lightGrey1));
    expectNear(found[0].centre, {4, 2, 0.5f}, 1e-6);
    EXPECT_TRUE(sameColor(found[1].color, lightRed1));
    expectNear(found[1].centre, {4, 2, -0.5f}, 1e-6);
    // The minus: one bar along z; the plus: a bar along y first, then the one along z.
    std::vector<DrawCall> rods = recorder.only(DrawCall::Cylinder);
    ASSERT_EQ(rods.size(), 127u + 128u);
    expectNear(start(rods[0]), {4, 2, float(0.5 - 0.4)}, 0);
    expectNear(end(rods[0]), {4, 2, float(0.5 + 0.4)}, 0);
    expectNear(start(rods[127]), {4, float(2 - 0.4), -0.5f}, 0);
    expectNear(end(rods[127]), {4, float(2 + 0.4), -0.5f}, 0);
    expectNear(start(rods[128]), {4, 2, float(-0.5 - 0.4)}, 0);
    for (const DrawCall& rod : rods) {
        EXPECT_EQ(rod.value[6], double(0.1f));
        EXPECT_EQ(rod.count[0], 16);
        EXPECT_EQ(rod.count[1], 0);
    }
}

TEST_F(CircuitParts, MagnetSlotsByStateWithSwappedLength) {
    const int state[magnetSlotCount] = {2, 1, 3, 2, 0, -1, 0, 0, 0, 1};
    const int swap[magnetSlotCount] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < magnetSlotCount; i++) {
        scene.enableMagnet[i] = state[i];
        scene.enableSwapMagnet[i] = swap[i];
        scene.MagnetX[i] = float(i);
        scene.MagnetY[i] = 1;
        scene.MagnetZ[i] = 2;
        scene.MagnetL[i] = 6;
        scene.MagnetD[i] = 1.1f;
        scene.MagnetRot[i] = 10.0f * i;
    }
    drawStationaryMagnets();
    std::vector<DrawCall> stationary = recorder.only(DrawCall::Magnet);
    recorder.clear();
    drawRotorMagnets();
    std::vector<DrawCall> rotor = recorder.only(DrawCall::Magnet);
    ASSERT_EQ(stationary.size(), 2u);
    ASSERT_EQ(rotor.size(), 2u);
    struct Expected {
        const DrawCall& call;
        int slot;
        float length;
    };
    for (Expected e : {Expected{stationary[0], 0, -6}, Expected{stationary[1], 3, 6},
                       Expected{rotor[0], 1, 6}, Expected{rotor[1], 9, -6}}) {
        EXPECT_EQ(e.call.value[0], e.slot);
        EXPECT_EQ(e.call.value[1], 1);
        EXPECT_EQ(e.call.value[2], 2);
        EXPECT_EQ(e.call.value[3], e.length);
        EXPECT_EQ(e.call.value[4], double(1.1f));
        EXPECT_EQ(e.call.value[5], 10.0 * e.slot);
    }
}

TEST_F(CircuitParts, RotorAxis) {
    drawRotorAxis();
    std::vector<DrawCall> rods = recorder.only(DrawCall::Cylinder);
    ASSERT_EQ(rods.size(), 1u);
    expectNear(start(rods[0]), {-3, 0, 0}, 0);
    expectNear(end(rods[0]), {7, 0, 0}, 0);
    EXPECT_EQ(rods[0].value[6], double(0.2f));
    EXPECT_EQ(rods[0].count[0], 16);
    EXPECT_EQ(rods[0].count[1], 1);
    EXPECT_TRUE(sameColor(rods[0].color, lightGrey1));
}

TEST_F(CircuitParts, CommutatorBarsAndMarkersInTheThreeModes) {
    scene.Bat1X1 = 4, scene.Bat1Y1 = 2, scene.Bat1Z1 = -0.5f;
    scene.Bat1X2 = 4, scene.Bat1Y2 = 2, scene.Bat1Z2 = 0.5f;
    const Point3 p1{4, 2, -0.5f}, p2{4, 2, 0.5f};
    const Point3 p1Turned{4, -0.5f, 2}, p2Turned{4, 0.5f, 2};
    // A rod of the phase: its place after the turns in force (relative to the phase's start),
    // its far end on the bar, its radius and its colour.
    struct Rod {
        double turn;
        Point3 from, to;
        float radius;
        ColorRGBA color;
    };
    auto bar = [](double turn, Point3 p) {
        return Rod{turn, {p.x + 0.5f, p.y, p.z}, {p.x - 0.5f, p.y, p.z}, 0.225f, lightGolden1};
    };
    auto markers = [](double turn, ColorRGBA color, Point3 p, Point3 q) {
        return std::vector<Rod>{{turn, {float(p.x + 0.51), p.y, p.z}, p, 0.1f, color},
                                {turn, {float(q.x + 0.51), q.y, q.z}, q, 0.15f, color},
                                {turn, {float(q.x + 0.515), q.y, q.z}, q, 0.1f, lightGolden1}};
    };
    auto join = [](std::vector<std::vector<Rod>> parts) {
        std::vector<Rod> all;
        for (auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    struct Case {
        const char* name;
        int path2, path3;
        std::vector<Rod> rods;
    };
    const Case cases[] = {
        {"one coil", 0, 0, join({{bar(0, p1), bar(0, p2)}, markers(0, lightWhite1, p1, p2)})},
        {"two coils", 1, 0,
         join({{bar(0, p1), bar(0, p2), bar(0, p1Turned), bar(0, p2Turned)},
               markers(0, lightBlue3, p1Turned, p2Turned),
               markers(0, lightWhite1, p1, p2)})},
        {"three coils", 1, 1,
         join({{bar(0, p1), bar(0, p2), bar(120, p1), bar(120, p2)},
               markers(120, lightBlue1, p1, p2),
               {bar(240, p1), bar(240, p2)},
               markers(240, lightMagenta1, p1, p2),
               markers(0, lightWhite1, p1, p2)})},
    };
    // The phase runs in the rotor's frame, here a camera and a rotor turn of its own.
    recorder.translate(0, 0, -12);
    recorder.rotate(33, 1, 0, 0);
    const Matrix4 before = recorder.modelView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.enablePath2 = c.path2;
        scene.enablePath3 = c.path3;
        recorder.clear();
        drawCommutatorBars();
        std::vector<DrawCall> rods = recorder.only(DrawCall::Cylinder);
        ASSERT_EQ(rods.size(), c.rods.size());
        for (size_t i = 0; i < rods.size(); i++) {
            SCOPED_TRACE(i);
            const Rod& want = c.rods[i];
            expectNear(start(rods[i]), want.from, 0);
            expectNear(end(rods[i]), want.to, 0);
            EXPECT_EQ(rods[i].value[6], double(want.radius));
            EXPECT_EQ(rods[i].value[7], double(want.radius));
            EXPECT_EQ(rods[i].count[0], 16);
            EXPECT_EQ(rods[i].count[1], 1);
            EXPECT_TRUE(sameColor(rods[i].color, want.color));
            // Where the rod's first point ends up equals that point turned about x in the
            // phase's own coordinates.
            Point3 placed = transformPoint(rods[i].modelView, want.from.x, want.from.y, want.from.z);
            Point3 turned = turnedAboutX(want.from, want.turn);
            expectNear(placed, transformPoint(before, turned.x, turned.y, turned.z), 1e-5);
        }
        expectSameMatrix(recorder.modelView(), before, 1e-9);
        // Light 1 is golden when the phase ends.
        recorder.sphere(0, 0, 0, 1, 20, 20);
        EXPECT_TRUE(sameColor(recorder.calls.back().color, lightGolden1));
    }
}

TEST_F(CircuitParts, PhasesTakeTheirPlacesInTheFrame) {
    // One element of each phase, found back in the frame by its call and its colour. Slots 2 and
    // 3: the commutator drives slots 0, 1, 4 and 5 itself.
    scene.enableMagnet[2] = 2;
    scene.MagnetL[2] = 1;
    scene.MagnetD[2] = 1;
    scene.enableMagnet[3] = 1;
    scene.MagnetL[3] = 1;
    scene.MagnetD[3] = 2;
    scene.enableBattery1 = 1;
    scene.enableBattery2 = 1;
    scene.enableAxis = 1;
    scene.enableCommutator = 1;
    scene.pathNumber = 3;
    scene.path[0] = {{0, 5, 0}, {0, 5, 1}};
    scene.enableMotorRot = 0;
    scene.MotorRotX = 90;
    scene.translateZ = -20;
    drawGLScene();

    const std::vector<DrawCall>& calls = recorder.calls;
    auto firstIndex = [&](auto matches) {
        for (size_t i = 0; i < calls.size(); i++) {
            if (matches(calls[i])) {
                return int(i);
            }
        }
        return -1;
    };
    int stationary =
        firstIndex([](const DrawCall& c) { return c.kind == DrawCall::Magnet && c.value[4] == 1; });
    int secondBattery = firstIndex([](const DrawCall& c) {
        return c.kind == DrawCall::Cylinder && sameColor(c.color, lightGrey1) && c.value[6] == double(0.1f);
    });
    int rotorTurn =
        firstIndex([](const DrawCall& c) { return c.kind == DrawCall::Rotate && c.value[0] == 90; });
    // The brush joints and lead charges are spheres too, drawn before the rotor turn.
    int corners = -1;
    for (size_t i = size_t(rotorTurn); i < calls.size() && corners < 0; i++) {
        if (calls[i].kind == DrawCall::Sphere) {
            corners = int(i);
        }
    }
    int wire = firstIndex([](const DrawCall& c) { return c.kind == DrawCall::Cylinder && c.value[1] == 5; });
    int axis = firstIndex([](const DrawCall& c) { return c.kind == DrawCall::Cylinder && c.value[0] == -3; });
    int bars =
        firstIndex([](const DrawCall& c) { return c.kind == DrawCall::Cylinder && c.value[6] == 0.225f; });
    int firstBattery = -1;
    for (size_t i = size_t(bars); i < calls.size(); i++) {
        if (calls[i].kind == DrawCall::Cylinder && sameColor(calls[i].color, lightGrey1)) {
            firstBattery = int(i);
            break;
        }
    }
    int rotor = firstIndex([](const DrawCall& c) { return c.kind == DrawCall::Magnet && c.value[4] == 2; });
    const int order[] = {stationary, secondBattery, rotorTurn,    corners, wire,
                         axis,       bars,          firstBattery, rotor};
    for (size_t i = 0; i < std::size(order); i++) {
        EXPECT_GE(order[i], 0) << i;
        if (i > 0) {
            EXPECT_LT(order[i - 1], order[i]) << i;
        }
    }

    // The rotor stays turned by 90 degrees without turning further: the wire at y = 5 lies at
    // z = 5 before the camera, the stationary magnet's centre is not turned, the rotor
    // magnet's is.
    EXPECT_EQ(scene.MotorRotX, 90);
    expectNear(transformPoint(calls[size_t(wire)].modelView, 0, 5, 0), {0, 0, 5 - 20}, 1e-5);
    expectNear(transformPoint(calls[size_t(stationary)].modelView, 0, 0, 1), {0, 0, 1 - 20}, 1e-9);
    expectNear(transformPoint(calls[size_t(rotor)].modelView, 0, 0, 1), {0, -1, -20}, 1e-5);
}

TEST_F(CircuitParts, WithoutADrawingBackEndOnlyTheRotorTurns) {
    setDrawBackend(nullptr);
    for (int i = 0; i < magnetSlotCount; i++) {
        scene.enableMagnet[i] = 1 + i % 2;
    }
    scene.enableMotorRot = 1;
    scene.MotorRotX = 10;
    drawStationaryMagnets();
    drawSecondBatterySigns();
    turnRotor();
    drawWiresAndCorners();
    drawRotorAxis();
    drawCommutatorBars();
    drawFirstBatterySigns();
    drawRotorMagnets();
    EXPECT_EQ(scene.MotorRotX, 10 + 0.1f);
    setDrawBackend(&recorder);
    EXPECT_TRUE(recorder.calls.empty());
}
