#pragma once

#include <QDateTime>
#include <QString>

// The relay stream as the screens see it.
struct RelayConnectionState {
    enum class Case { idle, connecting, connected, paused, retrying, failed };

    Case state = Case::idle;
    // For retrying: when the next attempt starts and its number (1 or more).
    QDateTime at;
    int attempt = 0;
    // For failed: the error; for retrying: why the last attempt failed (empty when it is not known).
    QString message;

    static RelayConnectionState idle() { return {}; }
    static RelayConnectionState connecting() { return {Case::connecting, {}, 0, {}}; }
    static RelayConnectionState connected() { return {Case::connected, {}, 0, {}}; }
    static RelayConnectionState paused() { return {Case::paused, {}, 0, {}}; }
    static RelayConnectionState retrying(QDateTime at, int attempt, QString reason = {}) {
        return {Case::retrying, std::move(at), attempt, std::move(reason)};
    }
    static RelayConnectionState failed(QString message) { return {Case::failed, {}, 0, std::move(message)}; }

    bool operator==(const RelayConnectionState&) const = default;

    // "Reconnecting in 2 minutes" and the like; the relative phrase is made against `now` in the current
    // locale.
    QString displayText(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    // For retrying: how long the countdown text stays as it is from `now` (a second under a minute, until
    // the next whole minute under an hour, and so on), so that a view redraws it no more often than it
    // changes.
    qint64 msecsUntilTextChanges(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
};
