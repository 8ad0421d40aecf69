// The bar magnet: a green half with the letter S and a red half with the letter N along z,
// built from cylinders. The letters' strokes are plain geometry here.
#pragma once

#include "draw/rods.h"

// Which way the letters are written. A: correct S and mirrored N seen from +z; B: the reverse.
enum class MagnetLetters { A, B };

// A applies when halfLength > 0 with the orthographic view, or halfLength < 0 without it;
// B otherwise (halfLength 0 included).
MagnetLetters magnetLetters(float halfLength, int ortho);

// The two arcs of the letter S.
enum class SArc { Upper, Lower };

// The rods of one arc of the S of a magnet centred on (x, y) with body radius `bodyRadius`,
// in the plane z = `plane`: 44 rods, each from the newer point back to the previous one.
RodList sArcRods(SArc arc, MagnetLetters letters, float x, float y, float plane, float bodyRadius);

// The three rods of the letter N in the plane z = `plane`.
RodList nRods(MagnetLetters letters, float x, float y, float plane, float bodyRadius);

// Draws a magnet centred on (x, y, z), each half `halfLength` long along z (the sign decides
// which pole faces +z), turned by `angle` degrees about the x axis of the current coordinates.
// Leaves light 1 red, and the model-view matrix as it found it up to rounding.
void drawMagnet(float x, float y, float z, float halfLength, float bodyRadius, float angle);
