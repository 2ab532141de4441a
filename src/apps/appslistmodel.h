#pragma once

#include "apps/sourcelogos.h"
#include "core/appmodel.h"
#include "design/apprevenuesummary.h"
#include "model/fxrates.h"
#include "model/trackedapp.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class LatestLoad;

// The Apps screen's apps by sortIndex (ties in store order), each with its providers' logos, its attention
// mark and its revenue summary. Rows follow the store one change at a time; summaries are worked out again
// only when what they depend on changes: the sales revision, the rates, the apps and their currencies, and
// the base currency. They are read on a worker; rows keep their last summaries meanwhile, and a row without
// one yet shows no figures.
class AppsListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    // "grid" or "list", kept in "appsLayout"; unreadable text reads as grid.
    Q_PROPERTY(QString layout READ layoutName WRITE setLayoutName NOTIFY layoutChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        NameRole,
        ColorHexRole,
        PlatformRole,
        IconDataRole,
        ProvidersRole,
        NeedsAttentionRole,
        SummaryRole,
    };

    struct Row {
        TrackedApp app;
        SourceLogos logos;
        std::optional<AppRevenueSummary> summary;
        bool operator==(const Row&) const = default;
    };

    explicit AppsListModel(QObject* parent = nullptr);
    ~AppsListModel() override;

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);

    QString layoutName() const;
    void setLayoutName(const QString& name);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Row>& rows() const { return m_rows; }
    // Whether summaries are on their way.
    bool loading() const;

    // Moves the apps at `rows` in front of the app at `destination` (to the end when it equals the count),
    // keeping their order, then stores every app's position as its sortIndex in one write. A failed write
    // changes nothing and gives false.
    Q_INVOKABLE bool moveApps(const QList<int>& rows, int destination);
    // The first row of the app with this id, or -1.
    Q_INVOKABLE int rowOf(const QString& appID) const;

    // A summary as QML reads it: currency, total, last30, change (null without one), sparkline,
    // comparison and slots.
    static QVariantMap summaryMap(const AppRevenueSummary& summary);

signals:
    void modelChanged();
    void layoutChanged();
    void countChanged();
    void summariesChanged();

private:
    // What the summaries depend on.
    struct SummaryInputs {
        qint64 salesRevision = -1;
        QString baseCurrency;
        std::vector<std::pair<QUuid, std::optional<QString>>> currencies;
        FXRates rates;
        bool operator==(const SummaryInputs&) const = default;
    };

    void reload();
    void reloadSummariesWhenStale();
    void applySummaries(std::shared_ptr<QHash<QUuid, AppRevenueSummary>> summaries);
    SummaryInputs summaryInputs() const;
    void applyRows(std::vector<Row> rows);

    QPointer<AppModel> m_model;
    LatestLoad* m_load = nullptr;
    std::vector<Row> m_rows;
    QHash<QUuid, AppRevenueSummary> m_summaries;
    std::optional<SummaryInputs> m_summaryInputs;
};
