// The fixed elements of the circuit. Every phase but the rotor turn only draws, so it returns
// at once when the back end draws nothing (the simulator stays fast).
#include "frame/circuit.h"

#include "draw/backend.h"
#include "draw/cylinder.h"
#include "draw/magnet.h"
#include "draw/sphere.h"
#include "scene/scene.h"

#include <algorithm> // Required for: std::min
#include <cmath>     // Required for: sin, cos

namespace {

// Joints and wires: sphere(p, 0.2) and rod(p, q, 0.2) with 20 x 20 and 16 divisions.
constexpr float wireRadius = 0.2f;
constexpr int sphereSlices = 20;
constexpr int rodSlices = 16;

void sphere(const Point3& p, float r) {
    drawSphere(p.x, p.y, p.z, r, sphereSlices, sphereSlices);
}

void rod(const Point3& p, const Point3& q, float r, int capped) {
    drawCylinder(p.x, p.y, p.z, q.x, q.y, q.z, r, r, rodSlices, capped);
}

// Paint thresholds of path's corners 0 to 7: a corner turns blue once the painted length is
// greater than the segment count at which the set-up recorded it. -1: no threshold.
constexpr int cornerThresholdCount = 8;
constexpr int firstCoilThresholds[cornerThresholdCount] = {40, 220, 260, 12869, 13044, -1, -1, -1};
constexpr int reversedCoilThresholds[cornerThresholdCount] = {40, 220, 12828, 12869, 13044, -1, -1, -1};
constexpr int rotorThresholds[cornerThresholdCount] = {108, 392, 432, 6558, 6763, 13202, 13243, 13532};
constexpr int secondWireThresholds[cornerThresholdCount] = {108, 392, 432, 6637, 6840, 13201, 13242, 13529};

bool passed(const int* thresholds, int painted, int corner) {
    if (corner < 0 || corner >= cornerThresholdCount || thresholds[corner] < 0) {
        return false;
    }
    return painted > thresholds[corner];
}

// Counts the drawing loops stop at: nothing is read beyond an array, whatever a script wrote.
int cornersToDraw() {
    return std::min(scene.maxPathCorners, cornerCapacity);
}

// Every segment but the last two of a wire is drawn.
int segmentsToDraw(int count) {
    return std::min(count, pathCapacity) - 2;
}

void drawMagnetSlots(int state) {
    if (!gfx().draws()) {
        return;
    }
    for (int i = 0; i < magnetSlotCount; i++) {
        if (scene.enableMagnet[i] != state) {
            continue;
        }
        float length = scene.enableSwapMagnet[i] != 0 ? -scene.MagnetL[i] : scene.MagnetL[i];
        drawMagnet(scene.MagnetX[i], scene.MagnetY[i], scene.MagnetZ[i], length, scene.MagnetD[i],
                   scene.MagnetRot[i]);
    }
}

// A battery's polarity sign at (x, y, z), facing along x: red plus or grey minus.
void drawSign(float x, float y, float z, bool plus) {
    gfx().lightColor(plus ? lightRed1 : lightGrey1);
    if (plus) {
        rod({x, float(y - 0.4), z}, {x, float(y + 0.4), z}, 0.1f, 0);
    }
    rod({x, y, float(z - 0.4)}, {x, y, float(z + 0.4)}, 0.1f, 0);
    RodList ring = signRingRods(x, y, z);
    for (int i = 0; i < ring.count; i++) {
        rod(ring.rod[i].from, ring.rod[i].to, 0.1f, 0);
    }
}

// A golden commutator bar of length 1 along the rotor axis, centred on p.
void drawBar(const Point3& p) {
    rod({p.x + 0.5f, p.y, p.z}, {p.x - 0.5f, p.y, p.z}, 0.225f, 1);
}

// End markers of a bar pair: a dot on bar p, a coloured ring on bar q. Leaves light 1 golden.
void drawMarkers(const ColorRGBA& color, const Point3& p, const Point3& q) {
    gfx().lightColor(color);
    rod({float(p.x + 0.51), p.y, p.z}, p, 0.1f, 1);
    rod({float(q.x + 0.51), q.y, q.z}, q, 0.15f, 1);
    gfx().lightColor(lightGolden1);
    rod({float(q.x + 0.515), q.y, q.z}, q, 0.1f, 1);
}

} // namespace

RodList signRingRods(float x, float y, float z) {
    auto point = [&](double angle) {
        return Point3{x, float(y + 0.4 * std::cos(angle)), float(z + 0.4 * std::sin(angle))};
    };
    RodList rods;
    // The ring point at angle -0.14 rad.
    Point3 previous{x, float(y + 0.39608640435393244), float(z - 0.055817246925522264)};
    // a steps by 0.05 in single precision: 0, 0.05, ..., 6.25, which makes 126 rods.
    for (float a = 0; a < 6.2831855f; a += 0.05f) {
        rods.add(point(double(a) + 0.04), previous);
        previous = point(a);
    }
    return rods;
}

bool paintPassedCorner(int animation, int paintPath, int corner) {
    const int* thresholds = animation == 1   ? firstCoilThresholds
                            : animation == 2 ? reversedCoilThresholds
                                             : rotorThresholds;
    return passed(thresholds, paintPath, corner);
}

bool paint2PassedCorner(int paintPath2, int corner) {
    return passed(secondWireThresholds, paintPath2, corner);
}

ColorRGBA baseWireColor() {
    ColorRGBA color = lightWhite1;
    if (scene.enableBlueWire != 0) {
        color = lightBlue1;
    }
    if (scene.enableGoldenWire != 0) {
        color = lightGolden1;
    }
    return color;
}

void drawStationaryMagnets() {
    drawMagnetSlots(2);
}

void drawSecondBatterySigns() {
    if (!gfx().draws()) {
        return;
    }
    const bool reversed = scene.enableSwapMotor != 0 || scene.paintPath > 0;
    drawSign(scene.Bat2X2, scene.Bat2Y2, scene.Bat2Z2, reversed);
    drawSign(scene.Bat2X1, scene.Bat2Y1, scene.Bat2Z1, !reversed);
}

void turnRotor() {
    if (scene.enableMotorRot != 0) {
        scene.MotorRotX += scene.MotorRotSpeed;
    }
    gfx().rotate(scene.MotorRotX, 1, 0, 0);
}

void drawWiresAndCorners() {
    DrawBackend& g = gfx();
    if (!g.draws()) {
        return;
    }
    const Scene& s = scene;

    // path: corners, then segments, in the base colour or blue behind the paint front.
    const ColorRGBA base = baseWireColor();
    g.lightColor(base);
    for (int i = 0; i < cornersToDraw(); i++) {
        g.lightColor(base);
        if (paintPassedCorner(s.animation, s.paintPath, i)) {
            g.lightColor(lightBlue1);
        }
        sphere(s.pathCorners[i], wireRadius);
    }
    for (int i = 0; i < segmentsToDraw(s.pathNumber); i++) {
        g.lightColor(i < s.paintPath ? lightBlue1 : base);
        rod(s.path[i].start, s.path[i].end, wireRadius, 0);
    }

    if (s.enablePath2 != 0) {
        g.lightColor(lightBlue2);
        for (int i = 0; i < cornersToDraw(); i++) {
            g.lightColor(paint2PassedCorner(s.paintPath2, i) ? lightBlue1 : lightBlue2);
            sphere(s.pathCorners2[i], wireRadius);
        }
        for (int i = 0; i < segmentsToDraw(s.pathNumber2); i++) {
            g.lightColor(i < s.paintPath2 ? lightBlue1 : lightBlue2);
            rod(s.path2[i].start, s.path2[i].end, wireRadius, 0);
        }
    }

    // The third wire is never painted.
    if (s.enablePath3 != 0) {
        g.lightColor(lightMagenta2);
        for (int i = 0; i < cornersToDraw(); i++) {
            sphere(s.pathCorners3[i], wireRadius);
        }
        for (int i = 0; i < segmentsToDraw(s.pathNumber3); i++) {
            rod(s.path3[i].start, s.path3[i].end, wireRadius, 0);
        }
    }
}

void drawRotorAxis() {
    if (!gfx().draws()) {
        return;
    }
    gfx().lightColor(lightGrey1);
    rod({-3, 0, 0}, {7, 0, 0}, wireRadius, 1);
}

void drawCommutatorBars() {
    DrawBackend& g = gfx();
    if (!g.draws()) {
        return;
    }
    const Scene& s = scene;
    const Point3 p1{s.Bat1X1, s.Bat1Y1, s.Bat1Z1};
    const Point3 p2{s.Bat1X2, s.Bat1Y2, s.Bat1Z2};

    g.lightColor(lightGolden1);
    drawBar(p1);
    drawBar(p2);
    if (s.enablePath3 != 0) {
        // Three coils: pairs at 120 and 240 degrees, the turns undone at the end.
        g.rotate(120, 1, 0, 0);
        drawBar(p1);
        drawBar(p2);
        drawMarkers(lightBlue1, p1, p2);
        g.rotate(120, 1, 0, 0);
        drawBar(p1);
        drawBar(p2);
        drawMarkers(lightMagenta1, p1, p2);
        g.rotate(-240, 1, 0, 0);
    } else if (s.enablePath2 != 0) {
        // Two coils: the second pair at a quarter turn, y and z exchanged.
        const Point3 p1Turned{s.Bat1X1, s.Bat1Z1, s.Bat1Y1};
        const Point3 p2Turned{s.Bat1X2, s.Bat1Z2, s.Bat1Y2};
        drawBar(p1Turned);
        drawBar(p2Turned);
        drawMarkers(lightBlue3, p1Turned, p2Turned);
    }
    drawMarkers(lightWhite1, p1, p2);
}

void drawFirstBatterySigns() {
    if (!gfx().draws()) {
        return;
    }
    drawSign(scene.Bat1X2, scene.Bat1Y2, scene.Bat1Z2, false);
    drawSign(scene.Bat1X1, scene.Bat1Y1, scene.Bat1Z1, true);
}

void drawRotorMagnets() {
    drawMagnetSlots(1);
}
