#pragma once

#include <functional>

// One change stored in a table of cases, after which a screen's model is compared with one made afresh.
struct StoreBatch {
    const char* name;
    std::function<void()> store;
};
