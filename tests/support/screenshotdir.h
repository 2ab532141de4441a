#pragma once

#include <QDir>
#include <QString>

// Where view tests write their PNGs: PENNYLOFT_SCREENSHOT_DIR (the build's screenshots/), made on first use.
inline QString screenshotDir() {
    const QString dir =
        qEnvironmentVariable("PENNYLOFT_SCREENSHOT_DIR", QDir::temp().filePath("screenshots"));
    QDir().mkpath(dir);
    return dir;
}
