#pragma once

#include <thread>

// Loads the OpenGL driver on a thread of its own. The first Qt Quick window otherwise loads it on the GUI
// thread as it is made, and the driver is large: meanwhile the start has its QML to compile. Qt sets up
// its GLX layer on first use without a lock, so nothing on the GUI thread may make a window or an OpenGL
// context before `wait()` returns.
class GraphicsDriverPreload {
public:
    GraphicsDriverPreload();
    ~GraphicsDriverPreload();
    GraphicsDriverPreload(const GraphicsDriverPreload&) = delete;
    GraphicsDriverPreload& operator=(const GraphicsDriverPreload&) = delete;

    void wait();

private:
    std::thread m_thread;
};
