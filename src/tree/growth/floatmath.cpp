/*
 * Forwards to the standard library's float overloads, so arguments and results stay in single
 * precision.
 */
#include "tree/growth/floatmath.h"

#include <cmath>

namespace floatmath {

float sin(float x) {
    return std::sin(x);
}
float cos(float x) {
    return std::cos(x);
}
float pow(float x, float y) {
    return std::pow(x, y);
}
float exp(float x) {
    return std::exp(x);
}

} // namespace floatmath
