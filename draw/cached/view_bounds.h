// Whether a shape lies wholly beyond one side of the view volume, from a sphere around it, before
// any of its vertices is made: such a shape the GL would clip all away, and the cached path leaves
// it out without tessellating it.
#pragma once

#include "draw/cached/gl_matrix.h"
#include "draw/cached/shape_key.h"

// True only when every vertex the shape's mesh would have lies beyond the same side of the view
// volume of `projection` (x < -w, x > w, y < -w, y > w, z < -w or z > w): the sphere around the
// shape, a little larger than the shape for the roundings of single precision, lies beyond it.
// False when in doubt (a shape across a side, inside, or numbers that are not finite).
bool beyondTheView(const ShapeKey& key, const GlMatrix& projection);

// The six sides of the view volume of a projection, seen from the coordinates of the shapes drawn
// under one model-view matrix: each side's plane, its gradient's length and the sum of the
// absolute terms its value adds up (for the margin). Shapes under one matrix share them.
struct ViewSides {
    double plane[6][4];
    double gradient[6];
    double size[6];
};

ViewSides viewSidesOf(const GlMatrix& projection, const GlMatrix& modelView);

// beyondTheView, with the sides made for the key's model-view matrix.
bool beyondTheSides(const ShapeKey& key, const ViewSides& sides);
