#pragma once

#include <QString>

class QApplication;

// The widget program: one per session, holding the one widget it offers, the revenue widget.
class KestrelWidgetsBundle {
public:
    static inline const QString busName = QStringLiteral("com.pennyloft.app.widgets");

    // Runs the widgets until the last one is removed. A second start in the same session leaves the first
    // alone and returns 0 at once.
    static int run(QApplication& app);
};
