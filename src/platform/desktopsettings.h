#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <optional>

// The desktop's settings as xdg-desktop-portal's Settings interface gives them: a value read on demand and a
// signal when the desktop changes one. Without a portal nothing can be read and nothing changes.
class DesktopSettings : public QObject {
    Q_OBJECT
public:
    static DesktopSettings& instance();

    // The value of `key` in `group`, unwrapped from its variants; none when no portal answers.
    std::optional<QVariant> read(const QString& group, const QString& key) const;

signals:
    void settingChanged(const QString& group, const QString& key, const QVariant& value);

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    DesktopSettings();
};
