#pragma once

// The float forms of the transcendental functions the tree uses, defined out of line: a call with an
// argument the optimiser can see would otherwise be folded at build time, correctly rounded, while the
// debug build calls the library, and the two builds would grow different shapes.
namespace floatmath {

float sin(float x);
float cos(float x);
float pow(float x, float y);
float exp(float x);

} // namespace floatmath
