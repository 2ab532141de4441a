#pragma once

#include "appdetail/appfigures.h"
#include "appdetail/appheadermodel.h"
#include "appdetail/appstatsmodel.h"
#include "appdetail/providerseries.h"
#include "appdetail/sourcerowsmodel.h"
#include "core/appmodel.h"
#include "model/eventpoint.h"
#include "model/saleevent.h"
#include "model/source.h"
#include "model/trackedapp.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class LatestLoad;
class StoreRefresh;

// One app's screen: its figures over the production sales of a 13-month window fixed when the screen
// opens, each in the app's currency. Keeps the app's id, never a copy to write back. The sales are read
// and their figures derived on a worker, the screen showing the last ones meanwhile; a change of range,
// period or looks is derived here from the points held.
class AppDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(QString appID READ appIDText WRITE setAppIDText NOTIFY appIDChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY appChanged)
    Q_PROPERTY(QString name READ name NOTIFY appChanged)
    Q_PROPERTY(QString colorHex READ colorHex NOTIFY appChanged)
    // False until the first figures arrived: the revenue card shows neither the chart nor its empty state.
    Q_PROPERTY(bool loaded READ loaded NOTIFY figuresChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY figuresChanged)
    Q_PROPERTY(bool hasSales READ hasSales NOTIFY figuresChanged)
    // [{title, value, estimated}]: today, the last 30 days and the estimated MRR.
    Q_PROPERTY(QVariantList kpis READ kpis NOTIFY figuresChanged)
    Q_PROPERTY(QVariantList chartPoints READ chartPoints NOTIFY chartChanged)
    Q_PROPERTY(QVariantList chartSeries READ chartSeries NOTIFY chartChanged)
    Q_PROPERTY(bool showsLegend READ showsLegend NOTIFY chartChanged)
    Q_PROPERTY(QString chartTitle READ chartTitle NOTIFY chartChanged)
    Q_PROPERTY(QString range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(QStringList hidden READ hidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    Q_PROPERTY(AppHeaderModel* header READ header CONSTANT)
    Q_PROPERTY(AppStatsModel* stats READ stats CONSTANT)
    Q_PROPERTY(SourceRowsModel* sources READ sources CONSTANT)
public:
    explicit AppDetailModel(QObject* parent = nullptr);
    ~AppDetailModel() override;

    AppModel* appModel() const { return m_appModel; }
    void setAppModel(AppModel* model);
    QString appIDText() const;
    void setAppIDText(const QString& text);

    bool exists() const { return m_app.has_value(); }
    QString name() const { return m_app ? m_app->name : QString(); }
    QString colorHex() const { return m_app ? m_app->colorHex : QString(); }
    bool loaded() const { return m_loaded; }
    // Whether figures are on their way.
    bool loading() const;
    // The currency of the figures shown.
    QString currency() const { return m_shownCurrency; }
    bool hasSales() const { return !m_figures.points.isEmpty(); }
    QVariantList kpis() const { return m_figures.kpis; }
    QVariantList chartPoints() const { return m_figures.chart.chartPoints; }
    QVariantList chartSeries() const { return m_figures.chart.chartSeries; }
    bool showsLegend() const { return m_figures.chart.chartSeries.size() >= 2; }
    QString chartTitle() const;
    QString range() const { return m_range; }
    void setRange(const QString& range);
    QStringList hidden() const { return QStringList(m_hidden.begin(), m_hidden.end()); }
    bool deleting() const { return m_deleting; }
    AppHeaderModel* header() const { return m_header; }
    AppStatsModel* stats() const { return m_stats; }
    SourceRowsModel* sources() const { return m_sources; }

    Q_INVOKABLE void toggleSeries(const QString& seriesID);
    Q_INVOKABLE void removeSource(const QString& sourceID);
    // Deletes the app with its sources, keys, goals and sales; `deleted` follows. Ignored while running.
    Q_INVOKABLE void deleteApp();

    // The points as they are now, in the app's currency.
    const QList<EventPoint>& points() const { return m_figures.points; }

signals:
    void appModelChanged();
    void appIDChanged();
    void appChanged();
    void figuresChanged();
    void chartChanged();
    void rangeChanged();
    void hiddenChanged();
    void deletingChanged();
    void deleted();

private:
    QDateTime now() const;
    void open();
    // The app and its sources; gives whether the figures' currency changed.
    bool reloadApp();
    // Reads the sales again on the worker; a read still running is overtaken and its figures dropped.
    void reloadSales();
    // The sales held, in a new currency or at new rates, derived on the worker.
    void convertSales();
    AppFigures::Inputs inputs() const;
    void apply(std::shared_ptr<AppFigures> figures, const AppFigures::Inputs& used);
    void rebuildChart();

    QPointer<AppModel> m_appModel;
    std::optional<QUuid> m_appID;
    StoreRefresh* m_refresh = nullptr;
    LatestLoad* m_load = nullptr;
    AppHeaderModel* m_header = nullptr;
    AppStatsModel* m_stats = nullptr;
    SourceRowsModel* m_sources = nullptr;

    QDateTime m_cutoff;
    std::optional<TrackedApp> m_app;
    std::vector<Source> m_appSources;
    QString m_currency;
    AppFigures m_figures;
    QString m_shownCurrency;
    bool m_loaded = false;
    QString m_range = QStringLiteral("d30");
    QSet<QString> m_hidden;
    bool m_deleting = false;
};
