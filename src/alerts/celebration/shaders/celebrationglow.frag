#version 440
// The celebration's edge glow and shock ring: each border is a band whose Gaussian blur is evaluated per
// pixel with erf, so no blur pass runs per frame. The item covering it is a part of the screen (an edge strip,
// the ring's square) at `origin`, so pixels far from both are never shaded.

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
    float ringScale;
    float ringWidth;
    float ringBlur;
    float ringOpacity;
    vec4 stop0;
    vec4 stop1;
    vec4 stop2;
    vec4 stop3;
    vec4 ringColor;
};

// Abramowitz and Stegun 7.1.26, good to 1.5e-7.
float erfApprox(float x) {
    float s = sign(x);
    x = abs(x);
    float t = 1.0 / (1.0 + 0.3275911 * x);
    float y = 1.0 - (((((1.061405429 * t - 1.453152027) * t) + 1.421413741) * t - 0.284496735) * t + 0.254829592) * t * exp(-x * x);
    return s * y;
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

void main() {
    vec2 p = origin + qt_TexCoord0 * itemSize;
    vec2 centre = canvasSize * 0.5;
    vec2 fromCentre = p - centre;

    float edge = min(min(p.x, p.y), min(canvasSize.x - p.x, canvasSize.y - p.y));
    vec4 glow = vec4(0.0);
    if (edge < 46.0 * pulse + 92.0 && glowOpacity > 0.0) {
        float wide = band(edge, 46.0 * pulse, 46.0);
        float narrow = band(edge, 14.0 * pulse, 10.0);
        float crisp = 0.9 * band(edge, 3.0, 0.0);
        float glowAlpha = (1.0 - (1.0 - wide) * (1.0 - narrow) * (1.0 - crisp)) * glowOpacity;
        glow = vec4(gradientAt(atan(fromCentre.y, fromCentre.x)).rgb, 1.0) * glowAlpha;
    }

    float inside = 80.0 * ringScale - length(fromCentre);
    float ringAlpha = 0.0;
    if (ringOpacity > 0.0 && abs(inside - 0.5 * ringWidth) < ringWidth + 2.0 * ringBlur)
        ringAlpha = band(inside, ringWidth, ringBlur) * ringOpacity;
    vec4 ring = vec4(ringColor.rgb, 1.0) * ringAlpha;

    fragColor = (ring + glow * (1.0 - ringAlpha)) * qt_Opacity;
}
