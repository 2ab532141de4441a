#pragma once

#include <cmath>

// Single-precision vectors of tree space (y up). Every operation is written out so that the order of the
// arithmetic, and with it every rounding, is the same in every build.
struct Float3 {
    float x = 0;
    float y = 0;
    float z = 0;

    friend bool operator==(const Float3&, const Float3&) = default;
};

struct Float2 {
    float x = 0;
    float y = 0;

    friend bool operator==(const Float2&, const Float2&) = default;
};

inline Float3 operator+(Float3 a, Float3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Float3 operator-(Float3 a, Float3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Float3 operator-(Float3 a) {
    return {-a.x, -a.y, -a.z};
}
inline Float3 operator*(Float3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline Float3 operator/(Float3 a, float k) {
    return {a.x / k, a.y / k, a.z / k};
}
inline Float3& operator+=(Float3& a, Float3 b) {
    return a = a + b;
}

inline float dot(Float3 a, Float3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Float3 cross(Float3 a, Float3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Float3 a) {
    return std::sqrt(dot(a, a));
}
// A zero vector stays zero, so callers that test the length see it and no NaN spreads.
inline Float3 normalize(Float3 a) {
    const float l = length(a);
    return l > 0 ? a / l : Float3{};
}
inline Float3 lerp(Float3 a, Float3 b, float f) {
    return a + (b - a) * f;
}
