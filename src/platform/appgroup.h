#pragma once

#include <QString>

// The data folder both programs share (the widget snapshot lives here).
namespace AppGroup {
QString containerPath();
}
