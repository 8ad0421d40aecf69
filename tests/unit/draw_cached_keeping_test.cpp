// What the cached path keeps, without a GL context: shape keys that tell calls apart by every bit,
// and the keeping policy over a few frames of calls (kept after two frames standing still, found
// again in any order, dropped when no longer drawn, shapes beyond the view remembered).
#include "draw/cached/keeping.h"
#include "draw/cached/shape_key.h"

#include <gtest/gtest.h>

#include <cmath>   // Required for: nextafter
#include <cstring> // Required for: memcmp
#include <string>  // Required for: the frames' calls written as letters
#include <vector>  // Required for: the frames

namespace {

GlMatrix shifted(float x) {
    GlMatrix m = glIdentityMatrix();
    m.m[12] = x;
    return m;
}

// A small cylinder: 'a', 'b', ... are the same rod at different places.
ShapeKey rod(char name) {
    const float x = float(name - 'a');
    return ShapeKey::ofCylinder({x, 0, 0, x, 1, 0, 0.1f, 0.1f, 8, 1}, glIdentityMatrix());
}

// The policy with the façade's traffic around it: the indices its kept shapes take in a buffer
// filled from the front, as the GL buffers are.
struct Cache {
    KeepingPolicy policy;
    uint32_t fill = 0;

    // One frame's shapes: each kept one is found, any other streamed (`indices` each). Returns the
    // shapes found kept, as letters.
    std::string draw(const std::string& shapes, size_t indices = 30) {
        std::string found;
        for (char name : shapes) {
            if (policy.find(rod(name)) != nullptr) {
                found += name;
            } else {
                policy.noteStreamed(rod(name), 10, indices);
            }
        }
        return found;
    }

    // The frame's end: what the policy names is kept, one after the other. Returns those shapes;
    // `dropAll` tells whether the policy wants everything dropped (which is then done).
    std::string end(bool* dropAll = nullptr) {
        size_t vertices = 0, indices = 0;
        std::string kept;
        for (const StreamedShape& shape : policy.shapesToKeep(vertices, indices)) {
            kept += char('a' + int(shape.key.cylinder.x1));
            policy.keep(shape.key,
                        {fill, uint32_t(shape.indices), uint32_t(shape.vertices), policy.frame(), {}});
            fill += uint32_t(shape.indices);
        }
        const bool drop = policy.endFrame(fill);
        if (drop) {
            policy.forget();
            fill = 0;
        }
        if (dropAll != nullptr) {
            *dropAll = drop;
        }
        return kept;
    }
};

} // namespace

TEST(CachedShapeKey, EqualOnlyForTheSameCallUnderTheSameMatrix) {
    const CylinderCall call{0, 0, 0, 1, 2, 3, 0.5f, 0.5f, 12, 1};
    const ShapeKey key = ShapeKey::ofCylinder(call, shifted(1));
    EXPECT_EQ(key, ShapeKey::ofCylinder(call, shifted(1)));
    EXPECT_EQ(key.hash, ShapeKey::ofCylinder(call, shifted(1)).hash);

    CylinderCall otherCaps = call;
    otherCaps.caps = 0;
    CylinderCall negativeZero = call;
    negativeZero.x1 = -0.0f;
    const struct {
        const char* what;
        ShapeKey other;
    } different[] = {
        {"another matrix", ShapeKey::ofCylinder(call, shifted(2))},
        {"no caps", ShapeKey::ofCylinder(otherCaps, shifted(1))},
        // -0 and 0 compare equal as numbers, but a turn or a product may tell them apart.
        {"-0 for 0", ShapeKey::ofCylinder(negativeZero, shifted(1))},
        {"a sphere of the same numbers", ShapeKey::ofSphere({0, 0, 0, 1.0, 12, 1}, shifted(1))},
    };
    for (const auto& c : different) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(key, c.other);
    }
    const SphereCall ball{0.5f, 0, 0, 0.125, 10, 10};
    EXPECT_EQ(ShapeKey::ofSphere(ball, shifted(1)), ShapeKey::ofSphere(ball, shifted(1)));
    SphereCall finer = ball;
    finer.radius = std::nextafter(0.125, 1.0);
    EXPECT_NE(ShapeKey::ofSphere(ball, shifted(1)), ShapeKey::ofSphere(finer, shifted(1)));
}

TEST(CachedShapeKey, TheKeyAloneMakesTheShapeAgain) {
    const ClipView view = plainView();
    const GlMatrix matrix = shifted(0.25f);
    Mesh fromKey, direct;
    tessellateShape(ShapeKey::ofCylinder({0, 0, 0, 1, 2, 3, 0.5f, 0.25f, 12, 1}, matrix), view, fromKey);
    appendCylinderMesh(direct, view, matrix, 0, 0, 0, 1, 2, 3, 0.5f, 0.25f, 12, 1);
    tessellateShape(ShapeKey::ofSphere({1, 1, 1, 0.125, 10, 8}, matrix), view, fromKey);
    appendSphereMesh(direct, view, matrix, 1, 1, 1, 0.125, 10, 8);
    ASSERT_EQ(fromKey.vertices.size(), direct.vertices.size());
    EXPECT_EQ(fromKey.indices, direct.indices);
    EXPECT_EQ(
        memcmp(fromKey.vertices.data(), direct.vertices.data(), direct.vertices.size() * sizeof(MeshVertex)),
        0);
}

TEST(CachedKeeping, ShapesStandingStillTwoFramesAreKeptInDrawingOrder) {
    // Per frame: the shapes drawn; the ones found kept; the ones kept at its end.
    struct Frame {
        const char* drawn;
        const char* found;
        const char* kept;
    };
    const Frame frames[] = {
        {"abcx", "", ""},      // all new
        {"abcy", "", "abc"},   // a, b, c stand still; x went, y is new
        {"cabz", "cab", ""},   // found in another order; z moved on
        {"abcdw", "abc", ""},  // d is new
        {"dabcv", "abc", "d"}, // d stood still for two frames
        {"abcd", "abcd", ""},  // nothing new
    };
    Cache cache;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.drawn);
        EXPECT_EQ(cache.draw(frame.drawn), frame.found);
        EXPECT_EQ(cache.end(), frame.kept);
    }
    EXPECT_EQ(cache.policy.keptShapes(), 4u);
    EXPECT_EQ(cache.policy.frame(), 6);
    // Drawn twice in one frame, a shape is streamed once and kept once.
    Cache twice;
    twice.draw("ee");
    EXPECT_EQ(twice.end(), "");
    twice.draw("ee");
    EXPECT_EQ(twice.end(), "e");
}

TEST(CachedKeeping, WhatIsToBeKeptAddsUpItsVerticesAndIndices) {
    Cache cache;
    cache.draw("ab", 30);
    cache.end();
    cache.draw("ab", 30);
    size_t vertices = 0, indices = 0;
    EXPECT_EQ(cache.policy.shapesToKeep(vertices, indices).size(), 2u);
    EXPECT_EQ(vertices, 20u);
    EXPECT_EQ(indices, 60u);
}

TEST(CachedKeeping, KeptShapesNoLongerDrawnAreDroppedAfterAWhile) {
    // One heavy shape kept, then never drawn again: dropped once it has outweighed the drawn ones
    // for more than the limit of frames running.
    const size_t heavy = 2 * staleSlackIndices;
    Cache cache;
    cache.draw("a", heavy);
    cache.end();
    cache.draw("a", heavy);
    EXPECT_EQ(cache.end(), "a");
    bool drop = false;
    long frames = 0;
    while (!drop && frames < 2 * staleFrameLimit) {
        cache.draw("b");
        cache.end(&drop);
        frames++;
    }
    EXPECT_TRUE(drop);
    // The frame that kept it is the first of those frames.
    EXPECT_EQ(frames, staleFrameLimit);
    EXPECT_EQ(cache.policy.keptShapes(), 0u);
    EXPECT_EQ(cache.draw("a"), "");

    // A kept shape that is still drawn is never stale.
    Cache drawn;
    drawn.draw("a", heavy);
    drawn.end();
    drawn.draw("a", heavy);
    drawn.end();
    for (long i = 0; i < 2 * staleFrameLimit; i++) {
        EXPECT_EQ(drawn.draw("a"), "a");
        drawn.end(&drop);
        ASSERT_FALSE(drop) << "frame " << i;
    }
}

TEST(CachedKeeping, ShapesBeyondTheViewAreRememberedUpToALimit) {
    Cache cache;
    KeepingPolicy& policy = cache.policy;
    policy.noteUnseen(rod('a'));
    EXPECT_TRUE(policy.unseen(rod('a')));
    EXPECT_FALSE(policy.unseen(rod('b')));
    cache.end();
    EXPECT_TRUE(policy.unseen(rod('a')));
    // A moving view finds new ones every frame: past the limit, the table starts again.
    for (size_t i = 0; i <= unseenLimit; i++) {
        policy.noteUnseen(ShapeKey::ofSphere({float(i), 0, 0, 1.0, 4, 4}, glIdentityMatrix()));
    }
    cache.end();
    EXPECT_FALSE(policy.unseen(rod('a')));
}
