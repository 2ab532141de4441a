#pragma once

#include "tray/pausecontrols.h"

#include <QObject>

class QAction;
class QMenu;
class UserDefaults;

// The tray menu's pause items, appended to it: "Resume notifications" (only while paused), "Pause for 1
// hour" and "Pause until tomorrow". They follow the stored pause each time the menu opens and whenever
// the pause changes.
class PauseMenuItems : public QObject {
    Q_OBJECT
public:
    PauseMenuItems(QMenu& menu, UserDefaults& defaults, const Clock& clock);

    void refresh();

private:
    PauseControls m_pause;
    QAction* m_resume = nullptr;
};
