#pragma once

#include "core/appmodel.h"
#include "dashboards/feedsales.h"
#include "design/salerowsmodel.h"
#include "model/saleevent.h"
#include "model/trackedapp.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class LatestLoad;
class Scheduler;
class StoreRefresh;

// The live feed: the newest 1000 sales of every environment, narrowed by app, provider and kind, grouped
// by local day with each day's production total, read again when the store changes. The sales and their
// rows are read and made on a worker; the screen keeps its last rows until the next arrive, and a filter
// narrows the rows held. It also runs the highlight of a sale opened from an alert: filters cleared, the
// row centred and tinted, then faded.
class LiveFeedModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(SaleRowsModel* rows READ rows CONSTANT)
    // Filters as stored texts: an app's UUID, a provider's or a kind's name; empty is off.
    Q_PROPERTY(QString appFilter READ appFilter WRITE setAppFilter NOTIFY filtersChanged)
    Q_PROPERTY(QString providerFilter READ providerFilter WRITE setProviderFilter NOTIFY filtersChanged)
    Q_PROPERTY(QString kindFilter READ kindFilter WRITE setKindFilter NOTIFY filtersChanged)
    // [{value, label}], the first the "all" entry with an empty value.
    Q_PROPERTY(QVariantList appOptions READ appOptions NOTIFY changed)
    Q_PROPERTY(QVariantList providerOptions READ providerOptions CONSTANT)
    Q_PROPERTY(QVariantList kindOptions READ kindOptions CONSTANT)
    // False until the first sales arrived: the screen shows its frame without the empty state.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool hasSales READ hasSales NOTIFY changed)
    Q_PROPERTY(bool filteredEmpty READ filteredEmpty NOTIFY changed)
    // "relaxed" or "compact", kept under "feedDensity".
    Q_PROPERTY(QString density READ density WRITE setDensity NOTIFY densityChanged)
    // The sale whose row is tinted; empty for none.
    Q_PROPERTY(QString flashID READ flashID NOTIFY flashIDChanged)
    // Changes whenever the day headers may read differently.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    static constexpr int limit = 1000;
    static constexpr int highlightDelayMSecs = 150;
    static constexpr int tintMSecs = 1600;

    explicit LiveFeedModel(QObject* parent = nullptr);
    ~LiveFeedModel() override;

    AppModel* appModel() const { return m_appModel; }
    void setAppModel(AppModel* model);
    // The clock of the highlight; the application model's, else the system's.
    void setScheduler(Scheduler* scheduler) { m_scheduler = scheduler; }

    SaleRowsModel* rows() const { return m_rows; }
    QString appFilter() const { return m_appFilter; }
    void setAppFilter(const QString& filter);
    QString providerFilter() const { return m_providerFilter; }
    void setProviderFilter(const QString& filter);
    QString kindFilter() const { return m_kindFilter; }
    void setKindFilter(const QString& filter);
    QVariantList appOptions() const;
    QVariantList providerOptions() const;
    QVariantList kindOptions() const;
    bool loaded() const { return m_loaded; }
    // Whether sales are on their way.
    bool loading() const;
    bool hasSales() const { return !m_sales.events.empty(); }
    bool filteredEmpty() const;
    QString density() const;
    void setDensity(const QString& density);
    QString flashID() const { return m_flashID; }
    int revision() const { return m_revision; }

    // The label of the option whose value is the selection, else the first option's, else the title.
    static QString optionLabel(const QVariantList& options, const QString& selection, const QString& title);
    Q_INVOKABLE QString currentLabel(const QVariantList& options, const QString& selection,
                                     const QString& title) const {
        return optionLabel(options, selection, title);
    }
    // {title, total, currency} of one day's section.
    Q_INVOKABLE QVariantMap dayHeader(const QString& section) const;
    Q_INVOKABLE void clearFilters();
    // The sale's amount in its app's currency with its sign, never masked, as plain text.
    Q_INVOKABLE void copyAmount(const QString& saleID) const;
    Q_INVOKABLE void share(const QString& saleID) const;

    // Reads the store again on the worker; the store's announcements call it once per turn. A read still
    // running is overtaken: its sales are dropped.
    void reload();

signals:
    void appModelChanged();
    void changed();
    void filtersChanged();
    void densityChanged();
    void flashIDChanged();
    // The view centres this row.
    void scrollRequested(int row);

private:
    void apply(std::shared_ptr<FeedSales> sales);
    // The rows of the sales held that pass the filters, with their days' totals.
    void derive();
    void highlight();
    // Centres the sale's row; a row not listed yet is centred when the read on its way brings it.
    void scrollTo(const QString& saleID);
    void setFlashID(const QString& id);
    Scheduler& scheduler();
    const SaleEvent* event(const QString& saleID) const;
    const TrackedApp* app(const std::optional<QUuid>& id) const;

    QPointer<AppModel> m_appModel;
    SaleRowsModel* m_rows = nullptr;
    StoreRefresh* m_refresh = nullptr;
    LatestLoad* m_load = nullptr;
    Scheduler* m_scheduler = nullptr;
    FeedSales m_sales;
    bool m_loaded = false;
    QHash<QUuid, qsizetype> m_appIndex;
    QString m_appFilter;
    QString m_providerFilter;
    QString m_kindFilter;
    QHash<QString, qint64> m_dayTotals;
    QString m_flashID;
    QString m_pendingScroll;
    int m_revision = 0;
    // Each highlight's steps run only while it is the latest.
    quint64 m_highlightGeneration = 0;
};
