#pragma once

#include "core/fanout/milestonecache.h"
#include "core/scheduler.h"
#include "core/widgetfeed/widgetsnapshotbuilder.h"
#include "model/calendar.h"
#include "model/fxrates.h"
#include "model/goalevaluator.h"
#include "model/ingestedsale.h"
#include "model/milestone.h"
#include "model/milestoneengine.h"
#include "shared/widget/widgetsnapshot.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <span>

class CelebrationPresenter;
class IslandPresenter;
class SaleNotifier;
class SaleSoundPlayer;
class StoreContext;
class UserDefaults;
class WidgetCenter;
class WidgetReloadThrottle;

// Reacts to each newly stored sale on the main thread: island, celebration, notification and sound under the
// alert policy, then the last sale and its flash. Also keeps, writes and announces the widget snapshot.
class SaleFanOut : public QObject {
    Q_OBJECT
public:
    // The live-alert controllers and the widget announcement; the fan-out owns them.
    struct Outlets {
        std::unique_ptr<IslandPresenter> island;
        std::unique_ptr<CelebrationPresenter> celebration;
        std::unique_ptr<SaleNotifier> notifications;
        std::unique_ptr<SaleSoundPlayer> sound;
        std::unique_ptr<WidgetCenter> widgets;
    };

    // What the fan-out reads of its surroundings; each function is asked anew at every use.
    struct Environment {
        UserDefaults& defaults;
        Scheduler& scheduler;
        std::function<Calendar()> calendar;
        std::function<bool()> reducedMotion;
        IconThumbnailer thumbnail;
        // False while the store is the empty in-memory fallback: the widgets keep the file the real
        // store last gave them.
        bool writesSnapshotFile = true;
    };

    static constexpr qint64 flashMSecs = 4000;

    SaleFanOut(Outlets outlets, Environment environment, QObject* parent = nullptr);
    ~SaleFanOut() override;

    // `context` is the main context; it must already hold the sale. Never throws.
    void handleSale(const IngestedSale& sale, StoreContext& context);
    // The sales of one stored batch in order, each judged as if the store held it and those before it only.
    void handleSales(const QList<IngestedSale>& sales, StoreContext& context);
    // Rebuilds, keeps and writes the snapshot, then asks for a throttled reload (also when the write failed);
    // without writesSnapshotFile it only keeps it.
    void refreshWidgetSnapshot(StoreContext& context, const FXRates& rates);
    // The same after the sales of these ids were stored and nothing else changed, adding them to the
    // snapshot's sums where that gives the same snapshot as a rebuild.
    void refreshWidgetSnapshot(StoreContext& context, const FXRates& rates, const QStringList& addedSaleIDs);
    void reloadWidgetsThrottled();

    const std::optional<IngestedSale>& lastSale() const { return m_lastSale; }
    const std::optional<IngestedSale>& flashingSale() const { return m_flashingSale; }
    const WidgetSnapshot& snapshot() const { return m_snapshot; }

    // Used for goal evaluation; follows the application's exchange rates.
    const FXRates& rates() const { return m_rates; }
    void setRates(FXRates rates) { m_rates = std::move(rates); }

    IslandPresenter& island() { return *m_outlets.island; }
    SaleNotifier& notifications() { return *m_outlets.notifications; }

signals:
    void lastSaleChanged();
    void flashingSaleChanged();
    void snapshotChanged();

private:
    void react(const IngestedSale& sale, std::span<const IngestedSale> storedAfter, StoreContext& context);
    std::optional<Milestone> milestoneForSale(const IngestedSale& sale,
                                              std::span<const IngestedSale> storedAfter,
                                              StoreContext& context, const Calendar& calendar);
    void celebrate(const Milestone& milestone, const IngestedSale& sale);
    void flash(const IngestedSale& sale);
    void keepWidgetSnapshot(WidgetSnapshot built);

    Outlets m_outlets;
    Environment m_environment;
    std::optional<IngestedSale> m_lastSale;
    std::optional<IngestedSale> m_flashingSale;
    std::optional<Scheduler::CallID> m_flashCall;
    WidgetSnapshot m_snapshot;
    WidgetSnapshotBuilder m_snapshotBuilder;
    MilestoneEngine m_milestones;
    FXRates m_rates;
    std::optional<MilestoneCache> m_cache;
    UnsavedReachedKeys m_unsavedGoalKeys;
    std::unique_ptr<WidgetReloadThrottle> m_reloads;
};
