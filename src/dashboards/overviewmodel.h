#pragma once

#include "core/appmodel.h"
#include "dashboards/overviewfigures.h"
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

class LatestLoad;
class StoreRefresh;

// The overview's figures: production sales of the last 13 months of every app, in the base currency, read
// again when the store changes. KPI cards cover their own windows; the chart, the breakdowns and the
// countries cover the chosen range. The figures are read and derived on a worker; the screen shows the
// last ones until the next arrive.
class OverviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    // False until the first figures arrived: the screen shows neither the dashboard nor the empty state.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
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

    bool loaded() const { return m_loaded; }
    // Whether figures are on their way.
    bool loading() const;
    bool hasSales() const { return !m_figures.points.isEmpty(); }
    bool hasApps() const { return !m_figures.apps.empty(); }
    QString emptyMessage() const;
    QString baseCurrency() const { return m_baseCurrency; }
    QString storedRange() const { return m_storedRange; }
    QString range() const;
    QVariantList kpis() const { return m_figures.kpis; }
    QVariantList chartPoints() const { return m_figures.range.chartPoints; }
    QVariantList chartSeries() const { return m_figures.range.chartSeries; }
    QStringList hidden() const { return QStringList(m_hidden.begin(), m_hidden.end()); }
    QVariantList byApp() const { return m_figures.range.byApp; }
    QVariantList byProvider() const { return m_figures.range.byProvider; }
    QVariantList topCountries() const { return m_figures.range.topCountries; }

    // Stores the range under "overview.range".
    Q_INVOKABLE void setRange(const QString& range);
    Q_INVOKABLE void toggleSeries(const QString& seriesID);
    // "Add app" of the empty state: the apps screen.
    Q_INVOKABLE void addApp();
    Q_INVOKABLE void shareToday();

    // Reads the store again and derives everything on the worker; the store's announcements call it once
    // per turn. A read still running is overtaken: its figures are dropped.
    void reload();

signals:
    void appModelChanged();
    void changed();
    void hiddenChanged();

private:
    QDateTime now() const;
    ChartRange storedChartRange();
    static Appearance appearance();
    void apply(std::shared_ptr<OverviewFigures> figures);
    // What depends on the range; a range change redoes only this, from the points held.
    void deriveRangeFigures();

    QPointer<AppModel> m_appModel;
    StoreRefresh* m_refresh = nullptr;
    LatestLoad* m_load = nullptr;
    QDateTime m_cutoff;
    OverviewFigures m_figures;
    bool m_loaded = false;
    QSet<QString> m_hidden;
    QString m_baseCurrency;
    QString m_storedRange;
};
