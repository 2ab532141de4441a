#version 440
// The celebration's shock ring in the square around it, at `origin`: a band whose Gaussian blur is evaluated
// per pixel with erf.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 canvasSize;
    vec2 origin;
    vec2 itemSize;
    float ringScale;
    float ringWidth;
    float ringBlur;
    float ringOpacity;
    vec4 ringColor;
};

// Abramowitz and Stegun 7.1.27, good to 5e-4 and without an exponential: the bands cover a good part of
// the screen, where llvmpipe shades every pixel of them.
float erfApprox(float x) {
    float a = abs(x);
    float p = 1.0 + a * (0.278393 + a * (0.230389 + a * (0.000972 + a * 0.078108)));
    float q = 1.0 / (p * p);
    return sign(x) * (1.0 - q * q);
}

// Coverage at distance d inside an edge of a band [0, width] blurred with `radius` (sigma = radius / 2).
float band(float d, float width, float radius) {
    if (radius <= 0.0)
        return clamp(d + 0.5, 0.0, 1.0) * clamp(width - d + 0.5, 0.0, 1.0);
    float k = 1.0 / (0.5 * radius * 1.41421356);
    return 0.5 * (erfApprox((width - d) * k) - erfApprox(-d * k));
}

void main() {
    vec2 p = origin + qt_TexCoord0 * itemSize;
    float inside = 80.0 * ringScale - length(p - canvasSize * 0.5);
    fragColor = vec4(ringColor.rgb, 1.0) * band(inside, ringWidth, ringBlur) * ringOpacity * qt_Opacity;
}
