#pragma once

#include "core/appmodel.h"
#include "model/eventpoint.h"
#include "model/trackedapp.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

class StoreRefresh;

// The overview's figures: production sales of the last 13 months of every app, in the base currency, read
// again when the store changes. KPI cards cover their own windows; the chart, the breakdowns and the
// countries cover the chosen range.
class OverviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(bool hasSales READ hasSales NOTIFY changed)
    Q_PROPERTY(bool hasApps READ hasApps NOTIFY changed)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY changed)
    Q_PROPERTY(QString baseCurrency READ baseCurrency NOTIFY changed)
    // The stored "overview.range" text, which may name no range.
    Q_PROPERTY(QString storedRange READ storedRange NOTIFY changed)
    // The range the chart shows: the stored one, else d30.
    Q_PROPERTY(QString range READ range NOTIFY changed)
    // [{title, value: {current, previous, sparkline, comparison, slots}, estimated}]
    Q_PROPERTY(QVariantList kpis READ kpis NOTIFY changed)
    Q_PROPERTY(QVariantList chartPoints READ chartPoints NOTIFY changed)
    Q_PROPERTY(QVariantList chartSeries READ chartSeries NOTIFY changed)
    Q_PROPERTY(QStringList hidden READ hidden NOTIFY hiddenChanged)
    Q_PROPERTY(QVariantList byApp READ byApp NOTIFY changed)
    Q_PROPERTY(QVariantList byProvider READ byProvider NOTIFY changed)
    Q_PROPERTY(QVariantList topCountries READ topCountries NOTIFY changed)
public:
    explicit OverviewModel(QObject* parent = nullptr);
    ~OverviewModel() override;

    AppModel* appModel() const { return m_appModel; }
    void setAppModel(AppModel* model);

    bool hasSales() const { return !m_points.isEmpty(); }
    bool hasApps() const { return !m_apps.empty(); }
    QString emptyMessage() const;
    QString baseCurrency() const { return m_baseCurrency; }
    QString storedRange() const { return m_storedRange; }
    QString range() const;
    QVariantList kpis() const { return m_kpis; }
    QVariantList chartPoints() const { return m_chartPoints; }
    QVariantList chartSeries() const { return m_chartSeries; }
    QStringList hidden() const { return QStringList(m_hidden.begin(), m_hidden.end()); }
    QVariantList byApp() const { return m_byApp; }
    QVariantList byProvider() const { return m_byProvider; }
    QVariantList topCountries() const { return m_topCountries; }

    // Stores the range under "overview.range".
    Q_INVOKABLE void setRange(const QString& range);
    Q_INVOKABLE void toggleSeries(const QString& seriesID);
    // "Add app" of the empty state: the apps screen.
    Q_INVOKABLE void addApp();
    Q_INVOKABLE void shareToday();

    // Reads the store again and derives everything; the store's announcements call it once per turn.
    void reload();

signals:
    void appModelChanged();
    void changed();
    void hiddenChanged();

private:
    QDateTime now() const;
    // What depends on the range; a range change redoes only this.
    void deriveRangeFigures();

    QPointer<AppModel> m_appModel;
    StoreRefresh* m_refresh = nullptr;
    QDateTime m_cutoff;
    std::vector<TrackedApp> m_apps;
    QList<EventPoint> m_points;
    QSet<QString> m_hidden;
    QString m_baseCurrency;
    QString m_storedRange;
    QVariantList m_kpis;
    QVariantList m_chartPoints;
    QVariantList m_chartSeries;
    QVariantList m_byApp;
    QVariantList m_byProvider;
    QVariantList m_topCountries;
};
