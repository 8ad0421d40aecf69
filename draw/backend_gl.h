// The OpenGL back end: the seam's calls as fixed-function OpenGL on the current context.
#pragma once

#include "draw/backend.h"

DrawBackend& glDrawBackend();
