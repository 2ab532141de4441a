/*
 * Turns sources and gathered facts into a plain-text report. SourceLine::from reduces a source to
 * display text and hides secrets in the app name and the error message, and diagnosticsText later
 * joins those strings under fixed headings. Log lines are added just as they were given, so
 * redacting them is up to whoever fills the list.
 */
#include "core/diagnosticsreport.h"

#include "model/source.h"
#include "platform/redaction.h"
#include "platform/secretvalues.h"
#include "providers/sourcekeyaudit.h"

#include <variant>

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

QString statusText(const SourceStatus& status) {
    switch (status.status) {
    case SourceStatus::Case::connected:
        return QStringLiteral("connected");
    case SourceStatus::Case::waiting:
        return QStringLiteral("waiting");
    case SourceStatus::Case::error:
        // The message is free text that ends up in the report, so it is redacted here, before it
        // is stored in the line.
        return QStringLiteral("error: ") + redactedLogMessage(status.message);
    }
    // Reached only by a value outside the named cases. The switch has no default, so compilers can
    // warn when a new case is not handled.
    return QStringLiteral("waiting");
}

QString auditText(const KeyAudit& audit) {
    // One overload for each verdict: std::visit does not compile if a kind of verdict is left
    // without a matching one.
    struct Text {
        QString operator()(const KeyAudit::VerifiedReadOnly&) const {
            return QStringLiteral("Verified read-only");
        }
        QString operator()(const KeyAudit::Rejected&) const { return QStringLiteral("Key rejected"); }
        QString operator()(const KeyAudit::RestrictedUnverified&) const {
            return QStringLiteral("Restricted key");
        }
        QString operator()(const KeyAudit::FullAccessProviderLimitation&) const {
            return QStringLiteral("Full-access key");
        }
        QString operator()(const KeyAudit::NotApplicable&) const { return QStringLiteral("No key needed"); }
    };
    return std::visit(Text{}, audit.verdict);
}

// Converts to UTC first, so the text ends in Z: 14:30 at two hours ahead of UTC becomes 12:30:00Z.
QString isoUTC(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODate);
}

} // namespace

DiagnosticsReport::SourceLine DiagnosticsReport::SourceLine::from(const Source& source,
                                                                  const std::optional<QString>& appName) {
    // The values are matched to the fields by position. Several neighbours are strings, so a
    // swapped pair would still compile and show up under the wrong label.
    return SourceLine{source.id,
                      SecretValues::hidden(appName.value_or(QStringLiteral("Deleted app"))),
                      displayName(source.provider()),
                      sourceModeText(source.mode()),
                      statusText(source.status()),
                      auditText(keyAudit(source)),
                      source.lastEventAt};
}

QString DiagnosticsReport::diagnosticsText() const {
    QStringList lines{
        QStringLiteral("Pennyloft diagnostics \u2014 ") + isoUTC(generatedAt),
        QStringLiteral("App: ") + appVersion + QStringLiteral(" (") + flavor + u')',
        QStringLiteral("Linux: ") + osVersion,
        QStringLiteral("Relay: ") + relayState + QStringLiteral(" via ") + relayHost,
        QString(),
        QStringLiteral("Sources:"),
    };
    for (const SourceLine& line : sources) {
        lines.append(QStringLiteral("  ") + line.app + separator + line.provider + separator + line.mode +
                     separator + line.status + QStringLiteral(" \u00B7 key: ") + line.audit +
                     QStringLiteral(" \u00B7 last event: ") +
                     (line.lastEventAt ? isoUTC(*line.lastEventAt) : QStringLiteral("never")));
    }
    // An empty section gets a placeholder, so that a reader can tell it from one that was cut off.
    if (sources.isEmpty())
        lines.append(QStringLiteral("  (none)"));
    lines.append(QString());
    lines.append(QStringLiteral("Recent log (redacted):"));
    for (const QString& line : logLines)
        lines.append(QStringLiteral("  ") + line);
    if (logLines.isEmpty())
        lines.append(QStringLiteral("  (no entries)"));
    return lines.join(u'\n');
}
