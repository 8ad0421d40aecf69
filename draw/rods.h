// Lists of thin rods (the strokes of the magnet letters and of the battery signs) as plain
// points, so that their geometry can be checked without drawing.
#pragma once

#include "scene/scene.h"

// One rod from `from` to `to`.
struct Rod {
    Point3 from, to;
};

// A fixed-capacity list: nothing is allocated per letter or per sign.
struct RodList {
    static constexpr int capacity = 128;
    int count = 0;
    Rod rod[capacity];

    void add(const Point3& from, const Point3& to) {
        if (count < capacity) {
            rod[count++] = {from, to};
        }
    }
};
