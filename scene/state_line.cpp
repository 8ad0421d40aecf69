// The state line of the simulator.
#include "scene/state_line.h"

#include "scene/scene.h"

namespace {

// The leading comma means a member must already stand before this one in the object. Nine
// significant digits are enough to read the same float back; 0.1f prints as 0.100000001.
void putFloat(FILE* out, const char* name, float value) {
    fprintf(out, ",\"%s\":%.9g", name, double(value));
}

void putInt(FILE* out, const char* name, int value) {
    fprintf(out, ",\"%s\":%d", name, value);
}

// Only entries after the first get a comma, so the values 3 and 1 print as [3,1] and a count of 0
// prints as [].
void putInts(FILE* out, const char* name, const int* values, int count) {
    fprintf(out, ",\"%s\":[", name);
    for (int i = 0; i < count; i++) {
        fprintf(out, i ? ",%d" : "%d", values[i]);
    }
    fputc(']', out);
}

void putFloats(FILE* out, const char* name, const float* values, int count) {
    fprintf(out, ",\"%s\":[", name);
    for (int i = 0; i < count; i++) {
        fprintf(out, i ? ",%.9g" : "%.9g", double(values[i]));
    }
    fputc(']', out);
}

// A stream's active entries; a count outside the array's capacity shows what fits.
void putStream(FILE* out, const char* name, const int* values, int count) {
    // Clamping keeps putInts inside the array: a negative count prints an empty list and 10001
    // prints 10000 entries. The count is a local copy, so the scene's counter is unchanged.
    if (count < 0) {
        count = 0;
    }
    if (count > chargeCapacity) {
        count = chargeCapacity;
    }
    putInts(out, name, values, count);
}

} // namespace

// Only reads the scene. The frame number comes from the caller, not from the scene's own counters.
void printStateLine(FILE* out, int frame) {
    const Scene& s = scene;
    // The frame opens the object without a comma; every later member brings its own, so this must
    // stay first.
    fprintf(out, "state {\"frame\":%d", frame);
    putInt(out, "animationStep", s.animationStep);
    putInt(out, "animationFrames", s.animationFrames);
    putFloat(out, "MotorRotX", s.MotorRotX);
    putFloat(out, "MotorRotSpeed", s.MotorRotSpeed);
    putInt(out, "enableMotorRot", s.enableMotorRot);
    putInt(out, "paintPath", s.paintPath);
    putInt(out, "paintPath2", s.paintPath2);
    putFloat(out, "translateX", s.translateX);
    putFloat(out, "translateY", s.translateY);
    putFloat(out, "translateZ", s.translateZ);
    putFloat(out, "rotX", s.rotX);
    putFloat(out, "rotY", s.rotY);
    putFloat(out, "rotZ", s.rotZ);
    putInt(out, "positronPlusPos", s.positronPlusPos);
    putInt(out, "positronMinusPos", s.positronMinusPos);
    // The counters are printed as stored, before the streams, so a count outside the capacity
    // still shows here although its list is clamped.
    putInt(out, "lastPositronActive", s.lastPositronActive);
    putInt(out, "lastPositronActive2", s.lastPositronActive2);
    putInt(out, "lastPositronActive3", s.lastPositronActive3);
    putStream(out, "positron", s.positron, s.lastPositronActive);
    putStream(out, "positron2", s.positron2, s.lastPositronActive2);
    putStream(out, "positron3", s.positron3, s.lastPositronActive3);
    putInt(out, "enablePositrons", s.enablePositrons);
    putInt(out, "enablePositronMovement", s.enablePositronMovement);
    putInt(out, "enablePositronMovement2", s.enablePositronMovement2);
    putInt(out, "enablePositronMovement3", s.enablePositronMovement3);
    putInt(out, "enableSwapPolarity", s.enableSwapPolarity);
    putInt(out, "enableSwapPolarity2", s.enableSwapPolarity2);
    putInt(out, "enableSwapPolarity3", s.enableSwapPolarity3);
    putInt(out, "isCommutatorContact", s.isCommutatorContact);
    putInt(out, "isCommutatorContact2", s.isCommutatorContact2);
    putInt(out, "contactFrames", s.contactFrames);
    // The magnet arrays print all ten slots, drawn or not, so an entry's position is its slot
    // number.
    putInts(out, "enableMagnet", s.enableMagnet, magnetSlotCount);
    putInts(out, "enableSwapMagnet", s.enableSwapMagnet, magnetSlotCount);
    putFloats(out, "MagnetZ", s.MagnetZ, magnetSlotCount);
    // Closes the object and ends the line, so any new member must be written before it.
    fputs("}\n", out);
}
