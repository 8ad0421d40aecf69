// OpenGL emission of the lit sphere.
#include "draw/sphere.h"

void emitSphereGL(float, float, float, double, int, int) {}
