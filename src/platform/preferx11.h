#pragma once

// Both programs' windows need X11 (or XWayland) for their stacking and focus hints: pick Qt's xcb platform
// when there is an X display and neither the environment nor the command line asked for another. Call
// before the application object exists.
void preferX11(int argc, char** argv);
