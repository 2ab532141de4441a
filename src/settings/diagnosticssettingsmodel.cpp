/*
 * Presents the relay connection's state and a diagnostics report to a settings tab. The relay
 * texts are worked out from the model on each read, while relayStateChanged tells readers to look
 * again and keeps one timer for texts that count down. load fetches the report in a coroutine, and
 * m_generation decides whether its result still counts: a newer load, a cancel or a change of
 * model raises the number and makes older results stale.
 */
#include "settings/diagnosticssettingsmodel.h"

#include "core/appmodel.h"
#include "core/relay/relaybaseurl.h"
#include "core/relay/relaystream.h"
#include "core/systemscheduler.h"
#include "design/datetexts.h"
#include "wizard/plainclipboard.h"

#include <QTimeZone>
#include <QVariantMap>

namespace {

// A tab shown without the live core still needs a clock for its timers.
Scheduler& systemScheduler() {
    // Created on first use and then shared by every tab that has no scheduler from a model.
    static SystemScheduler scheduler;
    return scheduler;
}

} // namespace

DiagnosticsSettingsModel::DiagnosticsSettingsModel(QObject* parent)
    : QObject(parent) {}

void DiagnosticsSettingsModel::setModel(AppModel* model) {
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    // Must happen before m_model changes, because scheduler() follows the model and the timer
    // would otherwise be cancelled on a scheduler that never issued it.
    if (m_countdown)
        scheduler().cancel(*m_countdown);
    m_countdown.reset();
    m_model = model;
    if (m_model)
        connect(m_model, &AppModel::relayStateChanged, this, &DiagnosticsSettingsModel::relayStateChanged);
    // Makes a load still running for the previous model stale. Such a load returns without
    // clearing the loading flag, so that is done here.
    ++m_generation;
    m_report.reset();
    setLoading(false);
    emit reportChanged();
    // Called directly, since the new model may already be retrying and would then need its
    // countdown without waiting for a signal.
    relayStateChanged();
    emit modelChanged();
}

QString DiagnosticsSettingsModel::relayStatus() const {
    return m_model ? m_model->relayState().displayText(scheduler().now()) : QString();
}

QString DiagnosticsSettingsModel::relayTone() const {
    if (!m_model)
        return QStringLiteral("inactive");
    switch (m_model->relayState().state) {
    case RelayConnectionState::Case::connected:
        return QStringLiteral("connected");
    case RelayConnectionState::Case::connecting:
    case RelayConnectionState::Case::retrying:
        return QStringLiteral("pending");
    case RelayConnectionState::Case::failed:
        return QStringLiteral("failed");
    // Idle and paused look the same as having no model at all.
    case RelayConnectionState::Case::idle:
    case RelayConnectionState::Case::paused:
        break;
    }
    return QStringLiteral("inactive");
}

QString DiagnosticsSettingsModel::server() const {
    if (!m_model)
        return {};
    const QUrl base = defaultRelayBaseURL(m_model->defaults());
    // A base URL without a host is shown whole, so the field does not go blank. The encoded form
    // shows an international host name in its ASCII spelling.
    const QString host = base.host(QUrl::FullyEncoded);
    return host.isEmpty() ? base.toString(QUrl::FullyEncoded) : host;
}

QVariantList DiagnosticsSettingsModel::sources() const {
    QVariantList rows;
    if (!m_report)
        return rows;
    const QString dot = QStringLiteral(" · ");
    // The failed mark rests on the status text starting with "error", so a change to that wording
    // also changes the mark. A source without events ends its detail in "last event never".
    for (const DiagnosticsReport::SourceLine& line : m_report->sources)
        rows.append(QVariantMap{
            {QStringLiteral("app"), line.app},
            {QStringLiteral("provider"), line.provider},
            {QStringLiteral("status"), line.status},
            {QStringLiteral("failed"), line.status.startsWith(u"error")},
            {QStringLiteral("detail"), line.mode + dot + line.audit + QStringLiteral(" · last event ") +
                                           lastEventText(line.lastEventAt)},
        });
    return rows;
}

QString DiagnosticsSettingsModel::logText() const {
    if (!m_report)
        return {};
    // A report without entries gets a sentence, whereas no report at all gives empty text.
    if (m_report->logLines.isEmpty())
        return QStringLiteral("No log entries in the last 24 hours.");
    return m_report->logLines.join(u'\n');
}

void DiagnosticsSettingsModel::load() {
    if (!m_model)
        return;
    // Each load remembers its own number. If load 1 returns after load 2 has started, 1 no longer
    // equals 2 and its report is dropped, leaving the loading flag to load 2.
    const quint64 generation = ++m_generation;
    setLoading(true);
    // Everything the coroutine needs is passed as a parameter, since captures would vanish with
    // the temporary lambda while the report is being built.
    [](QPointer<DiagnosticsSettingsModel> tab, QPointer<AppModel> model,
       quint64 generation) -> QCoro::Task<> {
        DiagnosticsReport report = co_await model->buildDiagnostics(true);
        // The tab is tested first because it may have been destroyed during the wait.
        if (!tab || tab->m_generation != generation)
            co_return;
        tab->m_report = std::move(report);
        emit tab->reportChanged();
        tab->setLoading(false);
    }(this, m_model, generation);
}

void DiagnosticsSettingsModel::cancelLoad() {
    // The build itself is not stopped; only its result will be ignored. A report already shown
    // stays.
    ++m_generation;
    setLoading(false);
}

void DiagnosticsSettingsModel::reconnect() {
    // Only the live core has a relay stream.
    if (m_model && m_model->liveFanOut())
        m_model->relayStream().reconnect();
}

void DiagnosticsSettingsModel::copyDiagnostics() {
    if (!m_report)
        return;
    PlainClipboard().copy(m_report->diagnosticsText());
    setCopied(true);
    // Each copy ends its own "Copied"; the first to end clears it.
    scheduler().after(copiedFor, this, [this] { setCopied(false); });
}

QString DiagnosticsSettingsModel::lastEventText(const std::optional<QDateTime>& lastEventAt) const {
    if (!lastEventAt)
        return QStringLiteral("never");
    return RelativeTimeFormatter::shared().text(*lastEventAt, scheduler().now(), QTimeZone::systemTimeZone(),
                                                RelativeTimeFormatter::Style::relaxed);
}

Scheduler& DiagnosticsSettingsModel::scheduler() const {
    return m_model && m_model->scheduler() ? *m_model->scheduler() : systemScheduler();
}

void DiagnosticsSettingsModel::relayStateChanged() {
    // Drops the pending timer first, so repeated state changes never leave two countdowns running.
    if (m_countdown) {
        scheduler().cancel(*m_countdown);
        m_countdown.reset();
    }
    emit relayChanged();
    // "Reconnecting in 2 minutes" counts down: redraw it when its words change.
    if (m_model && m_model->relayState().state == RelayConnectionState::Case::retrying) {
        const auto wait =
            std::chrono::milliseconds(m_model->relayState().msecsUntilTextChanges(scheduler().now()));
        // The fired timer's handle is cleared before the call, so relayStateChanged does not try
        // to cancel it. That call sets the next timer, and the chain ends once the state is no
        // longer retrying.
        m_countdown = scheduler().after(wait, this, [this] {
            m_countdown.reset();
            relayStateChanged();
        });
    }
}

void DiagnosticsSettingsModel::setLoading(bool loading) {
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void DiagnosticsSettingsModel::setCopied(bool copied) {
    if (m_copied == copied)
        return;
    m_copied = copied;
    emit copiedChanged();
}
