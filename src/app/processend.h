#pragma once

#include <cstdio>
#include <cstdlib>

// Declared in main() right after the application object, it ends the process with `code` once main()'s own
// objects are gone. The application object's end joins Qt's host-lookup threads, so a lookup still waiting
// on the resolver would hold the process for seconds after its last window; nothing of ours is left then.
class ProcessEnd {
public:
    ProcessEnd() = default;
    ProcessEnd(const ProcessEnd&) = delete;
    ProcessEnd& operator=(const ProcessEnd&) = delete;
    ~ProcessEnd() {
        std::fflush(nullptr);
        std::_Exit(code);
    }

    int code = 0;
};
