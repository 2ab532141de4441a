#version 440
// The celebration's edge glow in one of the four strips along the screen's edges, at `origin`: each border is
// a band whose Gaussian blur is evaluated per pixel with erf, so no blur pass runs per frame.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 canvasSize;
    vec2 origin;
    vec2 itemSize;
    float turn;        // radians the gradient has turned
    float pulse;
    float glowOpacity;
    vec4 stop0;
    vec4 stop1;
    vec4 stop2;
    vec4 stop3;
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

vec4 gradientAt(float angle) {
    // The stops run accent, gold, light accent, pink and back to the accent, round the centre.
    float u = fract((angle - turn) / 6.28318531) * 4.0;
    if (u < 1.0) return mix(stop0, stop1, u);
    if (u < 2.0) return mix(stop1, stop2, u - 1.0);
    if (u < 3.0) return mix(stop2, stop3, u - 2.0);
    return mix(stop3, stop0, u - 3.0);
}

// atan(y, x) to within 0.002 radians, which no colour of the gradient shows.
float angleOf(vec2 v) {
    vec2 a = abs(v);
    float t = min(a.x, a.y) / max(max(a.x, a.y), 1e-6);
    float s = t * t;
    float r = ((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * t + t;
    r = a.y > a.x ? 1.57079637 - r : r;
    r = v.x < 0.0 ? 3.14159274 - r : r;
    return v.y < 0.0 ? -r : r;
}

void main() {
    vec2 p = origin + qt_TexCoord0 * itemSize;
    float edge = min(min(p.x, p.y), min(canvasSize.x - p.x, canvasSize.y - p.y));
    float wide = band(edge, 46.0 * pulse, 46.0);
    float narrow = band(edge, 14.0 * pulse, 10.0);
    float crisp = 0.9 * clamp(edge + 0.5, 0.0, 1.0) * clamp(3.0 - edge + 0.5, 0.0, 1.0);
    float glowAlpha = (1.0 - (1.0 - wide) * (1.0 - narrow) * (1.0 - crisp)) * glowOpacity;
    fragColor = vec4(gradientAt(angleOf(p - canvasSize * 0.5)).rgb, 1.0) * glowAlpha * qt_Opacity;
}
