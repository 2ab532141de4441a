#version 440
// The dimmed screen behind the celebration: a black scrim and a vignette in the accent, computed per pixel
// so that no screen-sized texture is kept, drawn into or blended on top.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 canvasSize;
    float scrimOpacity;
    float vignetteOpacity;
    vec4 vignetteColor;
};

void main() {
    vec2 fromCentre = qt_TexCoord0 * canvasSize - canvasSize * 0.5;
    // Clear within 200 of the centre, the full accent from 1400 out; premultiplied, over the scrim.
    float vignetteAlpha = clamp((length(fromCentre) - 200.0) / 1200.0, 0.0, 1.0) * vignetteColor.a * vignetteOpacity;
    vec4 vignette = vec4(vignetteColor.rgb, 1.0) * vignetteAlpha;
    fragColor = (vignette + vec4(0.0, 0.0, 0.0, scrimOpacity) * (1.0 - vignetteAlpha)) * qt_Opacity;
}
