#pragma once

// The float forms of the transcendental functions the tree uses, defined out of line: a call with an
// argument the optimiser can see would otherwise be folded at build time, correctly rounded, while the
// debug build calls the library, and the two builds would grow different shapes.
namespace floatmath {

// π as the shapes are defined with it, one float step below the nearest float to π.
inline constexpr float pi = 3.1415925f;

float sin(float x);
float cos(float x);
float pow(float x, float y);
float exp(float x);

} // namespace floatmath
