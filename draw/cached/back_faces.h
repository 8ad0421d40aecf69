// A sphere's faces turned away from the viewer, found from their clip coordinates as the GL's
// culling finds them, without GL: on a closed shape wholly in view they lie behind its front faces.
#pragma once

#include "draw/cached/clip_view.h"
#include "draw/cached/glu_shapes.h"

#include <cstddef> // Required for: size_t

// Removes from the triangles of `mesh` from index `firstIndex` on (a shape wholly inside the view
// volume, so every w is positive, whose faces run anticlockwise seen from outside) those turned
// away from the viewer or seen edge on: what the GL leaves out when it culls back faces, with the
// front face chosen for the projection. Returns the number of indices left from `firstIndex`.
size_t dropBackFaces(Mesh& mesh, size_t firstIndex, const ClipView& view);
