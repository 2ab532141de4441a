#pragma once

#include "core/appmodel.h"
#include "core/diagnosticsreport.h"
#include "core/scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The Diagnostics tab: the relay connection as it is now, one line per payment source and the redacted
// recent log, copied as one text. Timers run on the model's scheduler.
class DiagnosticsSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString relayStatus READ relayStatus NOTIFY relayChanged)
    // "connected", "pending", "failed" or "inactive": the status dot's colour.
    Q_PROPERTY(QString relayTone READ relayTone NOTIFY relayChanged)
    Q_PROPERTY(QString server READ server NOTIFY relayChanged)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged)
    // {app, provider, status, failed, detail} for each source of the report, in its order.
    Q_PROPERTY(QVariantList sources READ sources NOTIFY reportChanged)
    Q_PROPERTY(QString logText READ logText NOTIFY reportChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
public:
    static constexpr std::chrono::milliseconds copiedFor{2000};

    explicit DiagnosticsSettingsModel(QObject* parent = nullptr);

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);

    QString relayStatus() const;
    QString relayTone() const;
    // The relay's host as sent on the wire; the whole address when it has none.
    QString server() const;

    const std::optional<DiagnosticsReport>& report() const { return m_report; }
    bool hasReport() const { return m_report.has_value(); }
    QVariantList sources() const;
    QString logText() const;
    bool loading() const { return m_loading; }
    bool copied() const { return m_copied; }

    // Builds the report anew; a load started later wins over one still running.
    Q_INVOKABLE void load();
    // The tab was hidden: a load still running is dropped.
    Q_INVOKABLE void cancelLoad();
    Q_INVOKABLE void reconnect();
    // The report's text on the clipboard, and "Copied" for two seconds.
    Q_INVOKABLE void copyDiagnostics();

    // "3 hours ago", "yesterday" or "never", against the scheduler's clock.
    QString lastEventText(const std::optional<QDateTime>& lastEventAt) const;

signals:
    void modelChanged();
    void relayChanged();
    void reportChanged();
    void loadingChanged();
    void copiedChanged();

private:
    Scheduler& scheduler() const;
    void relayStateChanged();
    void setLoading(bool loading);
    void setCopied(bool copied);

    QPointer<AppModel> m_model;
    std::optional<DiagnosticsReport> m_report;
    bool m_loading = false;
    bool m_copied = false;
    quint64 m_generation = 0;
    // The pending redraw of a retry countdown.
    std::optional<Scheduler::CallID> m_countdown;
};
