// Shape keys: their bits, their hash, and the shapes made from them.
#include "draw/cached/shape_key.h"

#include <cstdint> // Required for: uint32_t, uint64_t
#include <cstring> // Required for: memcpy

namespace {

// Copying the bytes is the defined way to read a float's pattern; a pointer cast would break the
// aliasing rules. 1.0f gives 0x3f800000, and -0.0f gives 0x80000000 where 0.0f gives 0.
uint32_t bitsOf(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t bitsOf(double value) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// FNV-1a over the key's numbers, word by word.
struct KeyHash {
    uint64_t value = 1469598103934665603ull;
    void add(uint64_t word) { value = (value ^ word) * 1099511628211ull; }
    // The cast picks the word overload: a bare uint32_t converts equally well to uint64_t and to
    // float, so the call would be ambiguous.
    void add(float number) { add(uint64_t(bitsOf(number))); }
    // Multiplying carries differences only upwards, so the low bits of `value` see only the low
    // bits of the words. 1.0f and 2.0f both end in 23 zero bits; folding the high half down lets
    // them differ low down too.
    size_t result() const { return size_t(value ^ (value >> 29)); }
};

// Must agree with KeyHash, which also works on bits: with a plain ==, 0 and -0 would be equal keys
// with different hashes, which a hash table does not allow.
bool sameBits(float a, float b) {
    return bitsOf(a) == bitsOf(b);
}

bool sameCylinder(const CylinderCall& a, const CylinderCall& b) {
    return sameBits(a.x1, b.x1) && sameBits(a.y1, b.y1) && sameBits(a.z1, b.z1) && sameBits(a.x2, b.x2) &&
           sameBits(a.y2, b.y2) && sameBits(a.z2, b.z2) && sameBits(a.baseRadius, b.baseRadius) &&
           sameBits(a.topRadius, b.topRadius) && a.slices == b.slices && a.caps == b.caps;
}

bool sameSphere(const SphereCall& a, const SphereCall& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) &&
           bitsOf(a.radius) == bitsOf(b.radius) && a.slices == b.slices && a.stacks == b.stacks;
}

void hashMatrix(KeyHash& hash, const GlMatrix& matrix) {
    for (float entry : matrix.m) {
        hash.add(entry);
    }
}

} // namespace

ShapeKey ShapeKey::ofCylinder(const CylinderCall& call, const GlMatrix& modelView) {
    // The hash stays 0 until every number has gone in below.
    ShapeKey key{ShapeKind::cylinder, call, SphereCall{}, modelView, 0};
    KeyHash hash;
    hash.add(uint64_t(ShapeKind::cylinder));
    for (float number :
         {call.x1, call.y1, call.z1, call.x2, call.y2, call.z2, call.baseRadius, call.topRadius}) {
        hash.add(number);
    }
    // Through uint32_t a negative count is not sign-extended: -1 goes in as 0xffffffff.
    hash.add(uint64_t(uint32_t(call.slices)));
    hash.add(uint64_t(uint32_t(call.caps)));
    hashMatrix(hash, modelView);
    key.hash = hash.result();
    return key;
}

ShapeKey ShapeKey::ofSphere(const SphereCall& call, const GlMatrix& modelView) {
    ShapeKey key{ShapeKind::sphere, CylinderCall{}, call, modelView, 0};
    KeyHash hash;
    hash.add(uint64_t(ShapeKind::sphere));
    for (float number : {call.x, call.y, call.z}) {
        hash.add(number);
    }
    // All 64 bits go in as one word, so radii that would round to the same float still count as
    // different.
    hash.add(bitsOf(call.radius));
    hash.add(uint64_t(uint32_t(call.slices)));
    hash.add(uint64_t(uint32_t(call.stacks)));
    hashMatrix(hash, modelView);
    key.hash = hash.result();
    return key;
}

bool ShapeKey::operator==(const ShapeKey& other) const {
    // Different hashes settle it cheaply; equal ones prove nothing, so the numbers are still
    // compared.
    if (hash != other.hash || kind != other.kind) {
        return false;
    }
    for (int i = 0; i < 16; i++) {
        if (!sameBits(modelView.m[i], other.modelView.m[i])) {
            return false;
        }
    }
    return kind == ShapeKind::cylinder ? sameCylinder(cylinder, other.cylinder)
                                       : sameSphere(sphere, other.sphere);
}

void modelOf(const ShapeKey& key, ShapeModel& model) {
    // A kind without a case here would leave `model` as it was.
    switch (key.kind) {
    case ShapeKind::cylinder: {
        const CylinderCall& c = key.cylinder;
        cylinderModel(model, key.modelView, c.x1, c.y1, c.z1, c.x2, c.y2, c.z2, c.baseRadius, c.topRadius,
                      c.slices, c.caps);
        break;
    }
    case ShapeKind::sphere: {
        const SphereCall& s = key.sphere;
        sphereModel(model, key.modelView, s.x, s.y, s.z, s.radius, s.slices, s.stacks);
        break;
    }
    }
}

void tessellateShape(const ShapeKey& key, const ClipView& view, Mesh& mesh) {
    // One per thread, kept between calls: it still holds the thread's previous shape until modelOf
    // fills it.
    thread_local ShapeModel model;
    modelOf(key, model);
    appendModel(mesh, model, view, mesh.asSent ? MeshForm::asSent : MeshForm::triangles);
}
