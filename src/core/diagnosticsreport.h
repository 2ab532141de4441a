#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

struct Source;

// What the Diagnostics tab shows and copies: the versions, the relay connection, one line per payment
// source and the redacted recent log.
struct DiagnosticsReport {
    struct SourceLine {
        QUuid id;
        QString app;
        QString provider;
        QString mode;
        QString status;
        QString audit;
        std::optional<QDateTime> lastEventAt;

        // `appName` is none when the source's app is gone. An error message is redacted like a log line:
        // it may quote what a provider sent. No secret the process holds is shown, wherever it stands.
        static SourceLine from(const Source& source, const std::optional<QString>& appName);

        bool operator==(const SourceLine&) const = default;
    };

    QDateTime generatedAt;
    QString appVersion;
    QString flavor = QStringLiteral("Direct");
    QString osVersion;
    QString relayState;
    QString relayHost;
    QList<SourceLine> sources;
    QStringList logLines;

    // The report as plain text: lines joined by line feeds, none after the last.
    QString diagnosticsText() const;

    bool operator==(const DiagnosticsReport&) const = default;
};
