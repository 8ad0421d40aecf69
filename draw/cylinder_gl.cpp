// OpenGL emission of the cylinder between two points.
#include "draw/cylinder.h"

void emitCylinderGL(float, float, float, float, float, float, float, float, int, int) {}
