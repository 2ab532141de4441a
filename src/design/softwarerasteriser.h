#pragma once

// Whether Qt Quick draws through OpenGL on a software rasteriser (Mesa's llvmpipe and its kind), where
// each frame of a window costs the processor for the window's whole area.
namespace SoftwareRasteriser {

// How often a looping animation moves there: often enough to read as motion, seldom enough that the
// whole-window frames it costs stay a small share of one core.
constexpr int stepsPerSecond = 12;

// Whether an OpenGL renderer's name is one of a software rasteriser.
bool named(const char* renderer);
// Asked of a context of its own the first time, on the GUI thread, then remembered; false when the scene
// graph does not draw with OpenGL.
bool inUse();

} // namespace SoftwareRasteriser
