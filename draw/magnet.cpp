// The bar magnet: letter geometry, and the magnet composed of rotations, light colours and
// cylinders through the drawing back end.
#include "draw/magnet.h"

#include "draw/backend.h"
#include "draw/cylinder.h"

#include <cmath> // Required for: sin, cos

namespace {

// Letter rods keep their radius whatever the magnet's size; rods and bodies have 32 slices.
constexpr float letterRodRadius = 0.1f;
constexpr int magnetSlices = 32;

struct ArcShape {
    double radiusFactor; // arc radius over body radius
    double centreOffset; // arc centre above the magnet's centre, over body radius
    float startA, startB;
    double overlap; // radians by which a rod reaches back over the previous one
};

ArcShape arcShape(SArc arc) {
    if (arc == SArc::Upper) {
        return {0.3, 0.35, 0.47123894f, 4.712389f, 0.05};
    }
    return {0.4, -0.35, 3.6128316f, 1.5707964f, 0.035};
}

void drawRods(const RodList& rods) {
    for (int i = 0; i < rods.count; i++) {
        const Rod& rod = rods.rod[i];
        drawCylinder(rod.from.x, rod.from.y, rod.from.z, rod.to.x, rod.to.y, rod.to.z, letterRodRadius,
                     letterRodRadius, magnetSlices, 0);
    }
}

} // namespace

MagnetLetters magnetLetters(float halfLength, int ortho) {
    if ((halfLength > 0 && ortho != 0) || (halfLength < 0 && ortho == 0)) {
        return MagnetLetters::A;
    }
    return MagnetLetters::B;
}

RodList sArcRods(SArc arc, MagnetLetters letters, float x, float y, float plane, float bodyRadius) {
    const ArcShape shape = arcShape(arc);
    const double start = letters == MagnetLetters::A ? shape.startA : shape.startB;
    const double radius = shape.radiusFactor * bodyRadius;
    const double centreY = y + shape.centreOffset * bodyRadius;
    auto point = [&](double angle) {
        return Point3{float(x + radius * std::cos(angle)), float(centreY + radius * std::sin(angle)), plane};
    };
    RodList rods;
    Point3 previous = point(start - shape.overlap);
    // t steps in single precision; 4.3196898 is 1.375 pi, so t runs 0, 0.1, ..., 4.3: 44 rods.
    for (float t = 0; t < 4.3196898f; t += 0.1f) {
        rods.add(point(start + t), previous);
        previous = point(start + t - shape.overlap);
    }
    return rods;
}

RodList nRods(MagnetLetters letters, float x, float y, float plane, float bodyRadius) {
    const double d = bodyRadius;
    const float right = float(x + 0.5 * d), left = float(x - 0.5 * d);
    const float bottom = float(y - 0.8 * d), top = float(y + 0.8 * d);
    RodList rods;
    rods.add({right, bottom, plane}, {right, top, plane});
    if (letters == MagnetLetters::A) {
        rods.add({left, bottom, plane}, {right, top, plane});
    } else {
        rods.add({right, bottom, plane}, {left, top, plane});
    }
    rods.add({left, bottom, plane}, {left, top, plane});
    return rods;
}

void drawMagnet(float x, float y, float z, float halfLength, float bodyRadius, float angle) {
    DrawBackend& g = gfx();
    g.magnet(x, y, z, halfLength, bodyRadius, angle);
    const MagnetLetters letters = magnetLetters(halfLength, scene.enableOrtho);

    // No matrix is pushed: the turn acts about the current origin, centre included, and is
    // undone at the end.
    g.rotate(angle, 1, 0, 0);

    // Green half and S on the face z - L. Each body goes lower z first, which keeps clear of
    // the cylinder's straight-down case.
    g.lightColor(lightGreen1);
    const float greenFace = z - halfLength;
    if (halfLength < 0) {
        drawCylinder(x, y, z, x, y, greenFace, bodyRadius, bodyRadius, magnetSlices, 1);
    } else {
        drawCylinder(x, y, greenFace, x, y, z, bodyRadius, bodyRadius, magnetSlices, 1);
    }
    drawRods(sArcRods(SArc::Upper, letters, x, y, greenFace, bodyRadius));
    drawRods(sArcRods(SArc::Lower, letters, x, y, greenFace, bodyRadius));

    // Red half and N on the face z + L; light 1 stays red afterwards.
    g.lightColor(lightRed1);
    const float redFace = z + halfLength;
    if (halfLength < 0) {
        drawCylinder(x, y, redFace, x, y, z, bodyRadius, bodyRadius, magnetSlices, 1);
    } else {
        drawCylinder(x, y, z, x, y, redFace, bodyRadius, bodyRadius, magnetSlices, 1);
    }
    drawRods(nRods(letters, x, y, redFace, bodyRadius));

    g.rotate(-angle, 1, 0, 0);
}
