#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points XDG_CONFIG_HOME and XDG_DATA_HOME at a fresh temporary folder for as long as it lives, so that
// preferences, the store and the snapshot of one test never meet another's.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString configPath() const;
    QString dataPath() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousConfig;
    QByteArray m_previousData;
};
