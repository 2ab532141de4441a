/*
 * Swaps two environment variables for folders under one temporary directory, and writes the saved
 * values back on destruction.
 */
#include "support/temporaryhome.h"

#include <QDir>

TemporaryHome::TemporaryHome()
    : m_previousConfig(qgetenv("XDG_CONFIG_HOME"))
    , m_previousData(qgetenv("XDG_DATA_HOME")) {
    // The folders exist before the variables name them; the initializers above have already saved
    // the old values.
    QDir().mkpath(configPath());
    QDir().mkpath(dataPath());
    qputenv("XDG_CONFIG_HOME", configPath().toUtf8());
    qputenv("XDG_DATA_HOME", dataPath().toUtf8());
}

TemporaryHome::~TemporaryHome() {
    qputenv("XDG_CONFIG_HOME", m_previousConfig);
    qputenv("XDG_DATA_HOME", m_previousData);
}

QString TemporaryHome::configPath() const {
    return QDir(m_dir.path()).filePath(QStringLiteral("config"));
}

QString TemporaryHome::dataPath() const {
    return QDir(m_dir.path()).filePath(QStringLiteral("data"));
}
