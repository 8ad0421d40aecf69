// Charges and commutator contact: which coils carry current at the present rotor angle, the brushes
// riding on the commutator, the charges on the brush leads and the charge streams on the wires.
#include "frame/charges.h"

#include "draw/backend.h"
#include "draw/cylinder.h"
#include "draw/sphere.h"
#include "frame/script.h"
#include "scene/log.h"
#include "scene/scene.h"

#include <algorithm> // Required for: std::max
#include <cmath>     // Required for: sin

namespace {

// Spheres of 20 x 20, rods of 16 slices, as everywhere in the circuit.
void sphereAt(float x, float y, float z, double sphereRadius) {
    drawSphere(x, y, z, sphereRadius, 20, 20);
}

void cappedRod(float x1, float y1, float z1, float x2, float y2, float z2, float rodRadius) {
    drawCylinder(x1, y1, z1, x2, y2, z2, rodRadius, rodRadius, 16, 1);
}

// Sine of an angle in degrees, through the single-precision pi widened to double.
double sinDegrees(float angle) {
    return std::sin(double(angle) * double(3.1415927f) / 180.0);
}

// A tip-height candidate, rounded to single precision before it is compared with the others.
float heightCandidate(double amplitude, float angle) {
    return float(amplitude * sinDegrees(angle) + 0.2);
}

// Arm tip y from a tip height: two roundings to single precision, after the 0.4 and after the 0.2.
float tipPosition(float height) {
    float tip = float(((height - 0.4) * 4.7) / 4 + 0.4);
    return float(tip + 0.2);
}

// Rise of an arm from its joint to the rotor axis, four 4.7ths along it; every operation in float.
float armRise(float tip) {
    return (tip - 0.6f) * 4.0f / 4.7f;
}

// Flips a switch: non-zero becomes 0, 0 becomes 1.
int flipped(int flag) {
    return flag != 0 ? 0 : 1;
}

void printContactEnd(float alpha) {
    logLine("CommutatorAlpha=%lf\n", double(alpha));
    logLine("contactFrames=%d\n", scene.contactFrames);
}

// What the contact update turns on before it looks at the angle: with one or two coils every coil
// carries current unless its brushes are off its bars; with three, none does unless a window says so.
void presetContacts(CommutatorMode mode) {
    Scene& s = scene;
    if (s.enablePositronsAll != 0) {
        s.enablePositrons = 1;
    }
    if (mode != CommutatorMode::threeCoil) {
        if (s.enablePositronsAll != 0) {
            s.enablePositronMovement = 1;
        }
        if (s.enableMagnetsAll != 0) {
            s.enableMagnet[0] = 1;
            s.enableMagnet[1] = 1;
        }
        if (mode == CommutatorMode::twoCoil) {
            if (s.enablePositronsAll != 0) {
                s.enablePositronMovement2 = 1;
            }
            if (s.enableMagnetsAll != 0) {
                s.enableMagnet[4] = 1;
                s.enableMagnet[5] = 1;
            }
        }
        return;
    }
    if (s.enablePositronsAll != 0) {
        s.enablePositronMovement = 0;
        s.enablePositronMovement2 = 0;
        s.enablePositronMovement3 = 0;
    }
    if (s.enableMagnetsAll != 0) {
        s.enableMagnet[0] = 0;
        s.enableMagnet[1] = 0;
        s.enableMagnet[4] = 0;
    }
}

// One and two coils. Every end of a coil's contact reverses that coil's current and its magnets,
// which is what makes the rotor keep turning the same way. The window bounds are compared as written,
// in double against the widened angle (an angle of 150.15 in float, 150.1499939, is still inside).
void twoBarContacts(CommutatorMode mode, float alpha) {
    Scene& s = scene;
    bool coil1InContact =
        mode == CommutatorMode::oneCoil ? (alpha > 30.15 && alpha < 150.15) : (alpha > 44 && alpha < 136);
    if (coil1InContact) {
        if (s.isCommutatorContact == 0) {
            logLine("CommutatorAlpha=%lf\n", double(alpha));
        }
        s.contactFrames += 1;
        s.isCommutatorContact = 1;
    } else {
        if (s.enablePositronsAll != 0) {
            s.enablePositronMovement = 0;
        }
        if (s.enableMagnetsAll != 0) {
            s.enableMagnet[0] = 0;
            s.enableMagnet[1] = 0;
        }
        if (s.isCommutatorContact != 0) {
            printContactEnd(alpha);
            s.contactFrames = 0;
            s.enableSwapPolarity = flipped(s.enableSwapPolarity);
            if (s.enableMagnetsAll != 0) {
                int swap = s.paintPath > 0 ? s.enableSwapPolarity : 1 - s.enableSwapPolarity;
                s.enableSwapMagnet[0] = swap;
                s.enableSwapMagnet[1] = swap;
            }
            s.isCommutatorContact = 0;
        }
    }

    // Coil 2's bars sit a quarter turn on; its brushes are off them between 46 and 134. This runs
    // in the one-coil mode too, where it only ever turns slots 4 and 5 off.
    if (alpha > 46 && alpha < 134) {
        if (s.enablePositronsAll != 0) {
            s.enablePositronMovement2 = 0;
        }
        if (s.enableMagnetsAll != 0) {
            s.enableMagnet[4] = 0;
            s.enableMagnet[5] = 0;
        }
        if (s.isCommutatorContact2 != 0) {
            printContactEnd(alpha);
            s.enableSwapPolarity2 = flipped(s.enableSwapPolarity2);
            if (s.enableMagnetsAll != 0) {
                int swap = s.paintPath > 0 ? 1 - s.enableSwapPolarity2 : s.enableSwapPolarity2;
                s.enableSwapMagnet[4] = swap;
                s.enableSwapMagnet[5] = swap;
            }
            s.isCommutatorContact2 = 0;
        }
    } else {
        s.isCommutatorContact2 = 1;
    }
}

// Three coils: six windows of the angle, each giving one coil current in one direction. They
// overlap, so two coils can carry current at once. Nothing is printed.
struct ContactWindow {
    float above, below; // the window is above < alpha < below; coil 3's first window wraps past 360
    int coil;           // 1 to 3
    int polarity;       // the coil's enableSwapPolarity value
    int magnetSlot;     // the coil's magnet slot
    int magnetSwap;     // its enableSwapMagnet value
};

const ContactWindow threeCoilWindows[] = {
    {187, 252, 1, 1, 0, 0}, {6, 72, 1, 0, 0, 1},   {67, 132, 2, 1, 1, 0},
    {246, 312, 2, 0, 1, 1}, {307, 12, 3, 1, 4, 0}, {126, 192, 3, 0, 4, 1},
};

void threeBarContacts(float alpha) {
    Scene& s = scene;
    for (const ContactWindow& window : threeCoilWindows) {
        bool inside = window.above < window.below ? (alpha > window.above && alpha < window.below)
                                                  : (alpha > window.above || alpha < window.below);
        if (!inside) {
            continue;
        }
        if (s.enablePositronsAll != 0) {
            int& movement = window.coil == 1   ? s.enablePositronMovement
                            : window.coil == 2 ? s.enablePositronMovement2
                                               : s.enablePositronMovement3;
            int& polarity = window.coil == 1   ? s.enableSwapPolarity
                            : window.coil == 2 ? s.enableSwapPolarity2
                                               : s.enableSwapPolarity3;
            movement = 1;
            polarity = window.polarity;
        }
        if (s.enableMagnetsAll != 0) {
            s.enableMagnet[window.magnetSlot] = 1;
            s.enableSwapMagnet[window.magnetSlot] = window.magnetSwap;
        }
    }
}

// The two brush arms, each with its joint and its lead down to the supply, at x = Bat1X1.
void drawBrushes(const BrushGeometry& brush) {
    float x = scene.Bat1X1;
    cappedRod(x, 0.6f, -4, x, brush.t1, 0.7f, 0.2f);
    sphereAt(x, 0.6f, -4, 0.2);
    cappedRod(x, 0.6f, -4, x, -2.5f, -4, 0.2f);
    cappedRod(x, -0.6f, 4, x, 0.0001f - brush.t2, -0.7f, 0.2f);
    sphereAt(x, -0.6f, 4, 0.2);
    cappedRod(x, -0.6f, 4, x, -2.5f, 4, 0.2f);
}

// The charges on the leads. Their counters move here; the stream bookkeeping sets them back.
void drawLeadCharges(const BrushGeometry& brush) {
    Scene& s = scene;
    gfx().lightColor(s.paintPath > 0 ? lightBlue1 : lightRed1);

    if (s.enablePath2 == 0) {
        LeadPoint plus = plusRoute(s.positronPlusPos, brush.k1);
        sphereAt(s.Bat1X1, plus.y, plus.z, 0.3);
        if (s.positronPlusPos <= 194 && s.enablePositronMovement != 0) {
            s.positronPlusPos += s.positronStep;
        }
    } else {
        // A train 25 positions apart behind the head; the head moves on by one for every charge
        // drawn, so by as many positions per frame as the train has charges, and stops above 164.
        for (int train = s.positronPlusPos; train > 0; train -= 25) {
            LeadPoint plus =
                s.enableSwapMotor != 0 ? reversedPlusRoute(train, brush.k1) : plusRoute(train, brush.k1);
            sphereAt(s.Bat1X1, plus.y, plus.z, 0.3);
            if (s.positronPlusPos <= 164) {
                s.positronPlusPos += 1;
            }
        }
    }

    if (s.positronMinusPos <= 184) {
        if (s.enableSwapMotor != 0) {
            LeadPoint minus = reversedMinusRoute(s.positronMinusPos, brush.k1);
            sphereAt(s.Bat1X2, minus.y, minus.z, 0.3);
        } else {
            LeadPoint minus = minusRoute(s.positronMinusPos, brush.k2);
            sphereAt(s.Bat1X1, minus.y, minus.z, 0.3);
        }
        if (s.enablePositronMovement != 0 || s.enablePath2 != 0) {
            s.positronMinusPos += s.enablePath2 != 0 ? 5 : s.positronStep;
        }
    }
}

// The active part of a stream that lies inside its array.
int usableCount(int count) {
    return std::max(0, std::min(count, chargeCapacity));
}

// Draws a stream's charges where the frame found them, then moves each on along its wire.
void drawAndMoveStream(const char* name, int* entries, int count, const PathSegment* wire, int movement,
                       int polarity) {
    Scene& s = scene;
    bool draws = gfx().draws();
    if (!draws && movement == 0) {
        return;
    }
    count = usableCount(count);
    for (int i = 0; i < count; i++) {
        if (draws && entries[i] >= 0 && entries[i] < pathCapacity) {
            const Point3& at = wire[entries[i]].start;
            sphereAt(at.x, at.y, at.z, 0.3);
        }
        if (movement == 0) {
            continue;
        }
        if (polarity == 0) {
            entries[i] += s.positronStep;
        } else {
            entries[i] -= s.positronStep;
            if (entries[i] < 0) {
                logLine("%s[%d] = %d!\n", name, i, entries[i]);
                entries[i] = 0;
            }
        }
    }
}

// Lets at most one charge leave and one enter a moving stream. Leaving restarts the minus lead
// charge, entering restarts the plus side at `plusOnEntry`.
//
// An empty stream has no last charge to wait for, so a charge enters it at once: forward at the
// index held at the count, backward at the wire's last segment, as when its last charge has just
// left. A stream always keeps the entry at its count inside the array, so it takes no charge once
// it holds chargeCapacity - 1; a count outside the array leaves the stream as it is.
void keepStreamBooks(int* entries, int& count, int wireLength, int polarity, int plusOnEntry) {
    Scene& s = scene;
    if (count < 0 || count >= chargeCapacity) {
        return;
    }
    if (polarity == 0) {
        if (count > 0 && entries[0] > wireLength - 2) {
            for (int i = 0; i < count; i++) {
                entries[i] = entries[i + 1];
            }
            count -= 1;
            s.positronMinusPos = 0;
        }
        if ((count == 0 || entries[count - 1] > 184) && count < chargeCapacity - 1) {
            count += 1;
            s.positronPlusPos = plusOnEntry;
        }
        return;
    }
    if (count > 0 && entries[count - 1] == 0) {
        count -= 1;
        s.positronMinusPos = 0;
    }
    if ((count == 0 || wireLength - entries[0] > 185) && count < chargeCapacity - 1) {
        count += 1;
        s.positronPlusPos = plusOnEntry;
        for (int i = count; i >= 1; i--) {
            entries[i] = entries[i - 1];
        }
        entries[0] = wireLength - 1;
    }
}

} // namespace

CommutatorMode commutatorMode() {
    if (scene.enablePath3 != 0) {
        return CommutatorMode::threeCoil;
    }
    return scene.enablePath2 != 0 ? CommutatorMode::twoCoil : CommutatorMode::oneCoil;
}

BrushGeometry brushGeometry(float alpha, CommutatorMode mode) {
    BrushGeometry brush{};
    brush.alpha = alpha;
    if (mode == CommutatorMode::threeCoil) {
        brush.h1 = heightCandidate(0.6, alpha);
        for (float d : {40.0f, 120.0f, 160.0f, 240.0f, 280.0f}) {
            brush.h1 = std::max(brush.h1, heightCandidate(0.6, alpha + d));
        }
        brush.h2 = heightCandidate(0.6, alpha + 180.0f);
        for (float d : {220.0f, 300.0f, 340.0f, 420.0f, 460.0f}) {
            brush.h2 = std::max(brush.h2, heightCandidate(0.6, alpha + d));
        }
    } else {
        brush.h1 = heightCandidate(0.4, alpha);
        if (mode == CommutatorMode::twoCoil) {
            brush.h1 = std::max(
                {brush.h1, heightCandidate(0.4, alpha + 90.0f), heightCandidate(0.4, alpha - 90.0f)});
        }
        brush.h2 = 0.6f;
    }
    brush.h1 = std::max(brush.h1, 0.4f);
    brush.h2 = std::max(brush.h2, 0.4f);
    // With one or two coils both arms share the upper arm's height.
    if (mode != CommutatorMode::threeCoil) {
        brush.h2 = brush.h1;
    }
    brush.t1 = tipPosition(brush.h1);
    brush.t2 = tipPosition(brush.h2);
    brush.k1 = armRise(brush.t1);
    brush.k2 = armRise(brush.t2);
    return brush;
}

// The routes are counted in integer positions; every coordinate is computed in float. 0.03263158 is
// 3.1 / 95 in float, so that a plus charge climbs the upper lead from -2.5 to 0.6 in 95 positions.
LeadPoint plusRoute(int p, float k1) {
    if (p <= 94) {
        return {0.03263158f * float(p) - 2.5f, -4};
    }
    if (p == 95) {
        return {0.6f, -4};
    }
    return {float(p - 95) * k1 / 95.0f + 0.6f, float(p - 95) * 4.0f / 95.0f - 4.0f};
}

LeadPoint reversedPlusRoute(int s, float k1) {
    if (s <= 94) {
        return {0.02f * float(s) - 2.5f, 4};
    }
    if (s == 95) {
        return {-0.6f, 4};
    }
    return {-(float(s - 95) * k1 / 95.0f + 0.6f), float(190 - s) * 4.0f / 95.0f};
}

LeadPoint minusRoute(int m, float k2) {
    if (m <= 94) {
        return {-(float(95 - m) * k2 / 95.0f + 0.6f), float(m) * 4.0f / 95.0f};
    }
    if (m == 95) {
        return {-0.6f, 4};
    }
    return {-0.6f - 0.02f * float(m - 95), 4};
}

LeadPoint reversedMinusRoute(int m, float k1) {
    if (m <= 94) {
        return {float(95 - m) * k1 / 95.0f + 0.6f, float(95 - m) * 4.0f / 95.0f - 4.0f};
    }
    if (m == 95) {
        return {0.6f, -4};
    }
    return {0.6f - 0.03263158f * float(m - 95), -4};
}

void commutatorPhase() {
    CommutatorMode mode = commutatorMode();

    // Contact update: presets, then the angle, then which coils the brushes touch.
    presetContacts(mode);
    gfx().lightColor(lightGolden1);
    // MotorRotX as it stands before this frame's rotor turn.
    float alpha = reduceAngle(mode == CommutatorMode::threeCoil ? 360.0f : 180.0f);
    BrushGeometry brush = brushGeometry(alpha, mode);
    if (mode == CommutatorMode::threeCoil) {
        threeBarContacts(alpha);
    } else {
        twoBarContacts(mode, alpha);
    }

    // Brush arms and leads in golden, then the lead charges.
    drawBrushes(brush);
    drawLeadCharges(brush);
}

void wireChargePhase() {
    Scene& s = scene;
    gfx().lightColor(s.enableWhitePositrons != 0  ? lightWhite1
                     : s.enableBluePositrons != 0 ? lightBlue1
                                                  : lightRed1);
    if (s.enablePositrons == 0) {
        return;
    }

    // Drawn where they stood when the frame began, then moved.
    drawAndMoveStream("positron", s.positron, s.lastPositronActive, s.path, s.enablePositronMovement,
                      s.enableSwapPolarity);
    if (s.enablePath2 != 0) {
        drawAndMoveStream("positron2", s.positron2, s.lastPositronActive2, s.path2, s.enablePositronMovement2,
                          s.enableSwapPolarity2);
    }
    if (s.enablePath3 != 0) {
        drawAndMoveStream("positron3", s.positron3, s.lastPositronActive3, s.path3, s.enablePositronMovement3,
                          s.enableSwapPolarity3);
    }

    // Leaving and entering, for every moving stream whether or not its coil is shown. Stream 1 restarts
    // the plus side at the foot of the lead, or at 140 where a train of charges feeds two coils.
    if (s.enablePositronMovement != 0) {
        keepStreamBooks(s.positron, s.lastPositronActive, s.pathNumber, s.enableSwapPolarity,
                        s.enablePath2 != 0 ? 140 : 0);
    }
    if (s.enablePositronMovement2 != 0) {
        keepStreamBooks(s.positron2, s.lastPositronActive2, s.pathNumber2, s.enableSwapPolarity2, 140);
    }
    if (s.enablePositronMovement3 != 0) {
        keepStreamBooks(s.positron3, s.lastPositronActive3, s.pathNumber3, s.enableSwapPolarity3, 140);
    }
}
