/*
 * Gathers a diagnostics report from the store, the recent log, build and system information and
 * the relay state. The source lines are read first, the log is awaited on a worker thread if asked
 * for, and the other fields are filled in last, so the relay state and the timestamp describe the
 * moment after the log was read.
 */
#include "core/appmodel.h"

#include "core/recentloglines.h"
#include "core/relay/relaybaseurl.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/buildinfo.h"

#include <QSysInfo>
#include <QtConcurrent>
#include <qcorofuture.h>

#include <exception>

namespace {

constexpr int logLineLimit = 200;
constexpr int logHours = 24;

// A store that cannot be read shows no sources rather than failing the report.
QList<DiagnosticsReport::SourceLine> sourceLines(const StoreContext& context) {
    QList<DiagnosticsReport::SourceLine> lines;
    try {
        for (const Source& source : context.sources()) {
            std::optional<QString> appName;
            if (source.appID) {
                // The name stays empty when the source's app is not found, and SourceLine::from
                // then writes "Deleted app".
                if (const std::optional<TrackedApp> app = context.app(*source.appID))
                    appName = app->name;
            }
            lines.append(DiagnosticsReport::SourceLine::from(source, appName));
        }
    } catch (const std::exception&) {
        // Lines already collected are dropped too: a failure halfway gives an empty list, not a
        // partial one.
        return {};
    }
    return lines;
}

QString relayHost(const QUrl& base) {
    const QString host = base.host(QUrl::FullyEncoded);
    return host.isEmpty() ? QStringLiteral("relay") : host;
}

} // namespace

QCoro::Task<DiagnosticsReport> AppModel::buildDiagnostics(bool includeLogs) {
    DiagnosticsReport report;
    report.sources = sourceLines(store().mainContext());
    if (includeLogs) {
        QFuture<QStringList> reading = QtConcurrent::run(
            [] { return recentLogLines(BuildInfo::bundleIdentifier, logLineLimit, logHours); });
        report.logLines = co_await reading;
    }
    report.appVersion = appVersionString();
    report.osVersion = QSysInfo::prettyProductName();
    report.relayState = m_relayState.displayText();
    report.relayHost = relayHost(defaultRelayBaseURL(m_defaults));
    report.generatedAt = QDateTime::currentDateTimeUtc();
    co_return report;
}
