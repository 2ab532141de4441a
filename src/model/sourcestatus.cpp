/*
 * Maps a source's status to its two stored fields and back; the match is exact, so "Connected"
 * reads as waiting.
 */
#include "model/sourcestatus.h"

SourceStatus SourceStatus::fromStored(const QString& statusRaw, const std::optional<QString>& statusMessage) {
    if (statusRaw == u"connected")
        return connected();
    // The substitute text becomes the status's own message, so storing that status again writes
    // "Unknown error" out.
    if (statusRaw == u"error")
        return error(statusMessage.value_or(QStringLiteral("Unknown error")));
    return waiting();
}

QString SourceStatus::statusRaw() const {
    switch (status) {
    case Case::connected:
        return QStringLiteral("connected");
    case Case::error:
        return QStringLiteral("error");
    case Case::waiting:
        break;
    }
    return QStringLiteral("waiting");
}

std::optional<QString> SourceStatus::statusMessage() const {
    if (status == Case::error)
        return message;
    return std::nullopt;
}
