#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>

// The desktop's settings portal on the session bus, giving the appearance's colour scheme and contrast.
// It answers on a connection of its own; move it to a thread of its own, as the real one runs elsewhere.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The portal's values: 0 no preference, 1 prefer dark, 2 prefer light; contrast 1 is high.
    explicit FakePortal(uint colorScheme, uint contrast = 0)
        : m_colorScheme(colorScheme)
        , m_contrast(contrast) {}

    bool start();
    void stop();
    // Sends the desktop's change of "color-scheme" or "contrast", as the portal does.
    void announce(const QString& key, uint value);

public slots:
    Q_SCRIPTABLE QDBusVariant Read(const QString& group, const QString& key);

private:
    uint m_colorScheme;
    uint m_contrast;
    QDBusConnection m_bus{QString()};
};
