// The immediate path: every primitive sent call by call, as GLU and immediate-mode OpenGL draw it.
#pragma once

#include "draw/backend.h"

DrawBackend& glImmediateBackend();
