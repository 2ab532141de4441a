/*
 * Reads a whole wizard test file, found below the directory that PENNYLOFT_SOURCE_DIR names.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file of tests/wizard/data.
inline QByteArray wizardTestData(const QString& name) {
    QFile file(qEnvironmentVariable("PENNYLOFT_SOURCE_DIR") + QStringLiteral("/tests/wizard/data/") + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
