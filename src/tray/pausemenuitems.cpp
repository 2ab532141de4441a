/*
 * Adds the pause actions to the menu and keeps the resume item's visibility in step with the
 * stored pause. The actions only write; the change signal for the pause key then leads to refresh.
 */
#include "tray/pausemenuitems.h"

#include "platform/userdefaults.h"

#include <QAction>
#include <QMenu>

PauseMenuItems::PauseMenuItems(QMenu& menu, UserDefaults& defaults, const Clock& clock)
    : QObject(&menu)
    , m_pause(defaults, clock) {
    m_resume = menu.addAction(QStringLiteral("Resume notifications"), this, [this] { m_pause.resume(); });
    menu.addAction(QStringLiteral("Pause for 1 hour"), this, [this] { m_pause.pauseForOneHour(); });
    menu.addAction(QStringLiteral("Pause until tomorrow"), this, [this] { m_pause.pauseUntilTomorrow(); });
    // A pause that simply runs out writes nothing and so signals nothing; checking before each
    // showing hides the resume item then.
    connect(&menu, &QMenu::aboutToShow, this, &PauseMenuItems::refresh);
    connect(&defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == QStringLiteral("notificationsPausedUntil"))
            refresh();
    });
    refresh();
}

void PauseMenuItems::refresh() {
    m_resume->setVisible(m_pause.pausedUntil().has_value());
}
