#pragma once

#include <QString>
#include <QUuid>

// UUIDs are written in upper case without braces, the form stored records and peers expect.
inline QString uuidText(const QUuid& uuid) {
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}
