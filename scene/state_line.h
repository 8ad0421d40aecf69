// The scene values a test or a curious user wants to see after a frame, as one line of JSON.
#pragma once

#include <cstdio> // Required for: FILE

// Writes "state " and a one-line JSON object of the sequence, camera, rotor, charge and magnet
// values under their own names, plus `frame`; floats with %.9g.
void printStateLine(FILE* out, int frame);
