/*
 * Takes each stored sale through a fixed course: find its milestone, decide what goes out, then
 * serve the outlets, the last-sale record and the flash. A batch follows the same path sale by
 * sale. Between sales it keeps the milestone cache, the last sale and the running flash.
 * Separately it keeps the widget snapshot, announces its changes and, where the snapshot file is
 * written, asks for a throttled reload of the widgets.
 */
#include "core/fanout/salefanout.h"

#include "core/fanout/celebration.h"
#include "core/fanout/celebrationpresenter.h"
#include "core/fanout/fanoutdecision.h"
#include "core/fanout/islanditem.h"
#include "core/fanout/islandpresenter.h"
#include "core/fanout/salenotifier.h"
#include "core/fanout/salesound.h"
#include "core/fanout/salesoundplayer.h"
#include "core/scheduler.h"
#include "core/widgetfeed/widgetcenter.h"
#include "core/widgetfeed/widgetreloadthrottle.h"
#include "model/preferredbasecurrency.h"
#include "platform/userdefaults.h"

// The widgets outlet must not be null, because the throttle is built on the object it points to.
SaleFanOut::SaleFanOut(Outlets outlets, Environment environment, QObject* parent)
    : QObject(parent)
    , m_outlets(std::move(outlets))
    , m_environment(std::move(environment))
    , m_snapshot(WidgetSnapshot::empty())
    , m_milestones(m_environment.defaults, QStringLiteral("milestones.fired.v1"))
    , m_rates(FXRates::fallback())
    , m_reloads(std::make_unique<WidgetReloadThrottle>(*m_outlets.widgets, m_environment.scheduler)) {
    // The snapshot is otherwise empty until the first refresh, but already carries the preferred
    // currency.
    m_snapshot.baseCurrency = preferredBaseCurrency(m_environment.defaults);
}

SaleFanOut::~SaleFanOut() = default;

void SaleFanOut::handleSale(const IngestedSale& sale, StoreContext& context) {
    react(sale, {}, context);
}

void SaleFanOut::handleSales(const QList<IngestedSale>& sales, StoreContext& context) {
    const std::span<const IngestedSale> all(sales.constData(), static_cast<size_t>(sales.size()));
    // Of three sales the first is passed the two that follow and the last an empty span. The order
    // matters: the milestone cache grows by one sale at a time.
    for (size_t i = 0; i < all.size(); ++i)
        react(all[i], all.subspan(i + 1), context);
}

void SaleFanOut::react(const IngestedSale& sale, std::span<const IngestedSale> storedAfter,
                       StoreContext& context) {
    // Fetched once per sale, so that the milestone and the quiet hours are judged in the same time
    // zone.
    const Calendar calendar = m_environment.calendar();
    // Before any alert decision, so that a milestone reached while alerts are off is spent all the same.
    const std::optional<Milestone> milestone =
        evaluatesMilestone(sale) ? milestoneForSale(sale, storedAfter, context, calendar) : std::nullopt;

    const FanOutDecision decision =
        decideFanOut({.sale = sale,
                      .milestone = milestone,
                      .settings = AlertPolicy::Settings::load(m_environment.defaults),
                      .celebrationsEnabled = celebrationsEnabled(m_environment.defaults),
                      .now = m_environment.scheduler.now(),
                      .zone = calendar.timeZone(),
                      .reducedMotion = m_environment.reducedMotion()});

    // The card and the notification get the same item and so share its id.
    const IslandItem item{.id = QUuid::createUuid(), .sales = {sale}, .milestone = milestone};
    if (decision.showIsland)
        m_outlets.island->enqueue(item);
    // The decision asks for a celebration only when there is a milestone, so the dereference is
    // valid.
    if (decision.celebrate)
        celebrate(*milestone, sale);
    if (decision.notify)
        m_outlets.notifications->post(item);
    if (decision.playSound)
        m_outlets.sound->play(currentSaleSound(m_environment.defaults), false);
    // Reached for production sales during a pause too. The sale is stored before the signal, so a
    // listener already reads the new one.
    if (decision.recordLastSale) {
        m_lastSale = sale;
        emit lastSaleChanged();
    }
    if (decision.flash)
        flash(sale);
}

void SaleFanOut::celebrate(const Milestone& milestone, const IngestedSale& sale) {
    m_outlets.celebration->show(
        {.id = QUuid::createUuid(),
         .milestone = milestone,
         .appName = sale.appName,
         .appColorHex = sale.appColorHex,
         .appIconData = sale.appIconData,
         .sale = sale.appAmount.minor > 0 ? std::optional(sale.appAmount) : std::nullopt});
}

void SaleFanOut::flash(const IngestedSale& sale) {
    // A sale arriving during a flash cancels the pending end of the old one; otherwise that call
    // would cut the new flash short.
    if (m_flashCall)
        m_environment.scheduler.cancel(*m_flashCall);
    m_flashingSale = sale;
    emit flashingSaleChanged();
    m_flashCall = m_environment.scheduler.after(std::chrono::milliseconds(flashMSecs), this, [this] {
        // Forgets the call that is now running, so the next flash does not try to cancel it.
        m_flashCall.reset();
        m_flashingSale.reset();
        emit flashingSaleChanged();
    });
}

std::optional<Milestone> SaleFanOut::milestoneForSale(const IngestedSale& sale,
                                                      std::span<const IngestedSale> storedAfter,
                                                      StoreContext& context, const Calendar& calendar) {
    // Must come first: the goals and the sums below read a cache that already contains this sale.
    const MilestoneCache& cache = updateMilestoneCache(m_cache, sale, context, calendar, storedAfter);
    const QDateTime now = m_environment.scheduler.now();
    // A goal the sale reaches wins; the engine is then not consulted, so its milestones stay for later.
    if (auto goal =
            evaluateGoals(sale, cache.points, context, m_rates.rates, now, calendar, m_unsavedGoalKeys))
        return Milestone{Milestone::Goal{*goal}};

    // Today is the day of the clock, not the day the sale occurred.
    const qint64 today = calendar.startOfDay(now).toMSecsSinceEpoch();
    const qint64 todayAfter = cache.perDay.value(today, 0);
    // Starting from 0 keeps the best day from going negative when refunds outweigh the sales of
    // every other day.
    qint64 bestPreviousDay = 0;
    for (auto it = cache.perDay.cbegin(); it != cache.perDay.cend(); ++it) {
        if (it.key() != today)
            bestPreviousDay = std::max(bestPreviousDay, it.value());
    }
    const qint64 amount = sale.baseAmount.minor;
    // The cache holds only the state after the sale, so the state before is found by subtraction:
    // an all-time sum of 12000 with a sale of 900 gives 11100 before and 12000 after.
    return m_milestones.evaluateMilestones(
        {.todayBefore = todayAfter - amount,
         .todayAfter = todayAfter,
         .bestPreviousDay = bestPreviousDay,
         .allTimeBefore = cache.allTime - amount,
         .allTimeAfter = cache.allTime,
         .currency = sale.baseAmount.currency,
         .dayKey = calendar.date(now).toString(QStringLiteral("yyyy-MM-dd"))});
}

void SaleFanOut::refreshWidgetSnapshot(StoreContext& context, const FXRates& rates) {
    keepWidgetSnapshot(m_snapshotBuilder.rebuild(
        context, rates, m_environment.scheduler.now(), m_environment.calendar(),
        {.defaults = m_environment.defaults, .thumbnail = m_environment.thumbnail}));
}

// Passes on the ids of the added sales, where the other overload has the snapshot rebuilt. Both
// end in the same step, so signal, file and reload behave alike.
void SaleFanOut::refreshWidgetSnapshot(StoreContext& context, const FXRates& rates,
                                       const QStringList& addedSaleIDs) {
    keepWidgetSnapshot(m_snapshotBuilder.adding(
        addedSaleIDs, context, rates, m_environment.scheduler.now(), m_environment.calendar(),
        {.defaults = m_environment.defaults, .thumbnail = m_environment.thumbnail}));
}

void SaleFanOut::keepWidgetSnapshot(WidgetSnapshot built) {
    // An equal snapshot raises no signal, but it is still written and followed by a reload
    // request.
    if (built != m_snapshot) {
        m_snapshot = std::move(built);
        emit snapshotChanged();
    }
    // Without the file there is nothing new for the widgets to load, so the reload is left out
    // too.
    if (!m_environment.writesSnapshotFile)
        return;
    try {
        WidgetSnapshot::write(m_snapshot, WidgetSnapshot::fileURL());
    } catch (const std::exception&) {
        // The widgets keep showing the last file that was written.
    }
    // Also reached after a failed write, since the exception ends in the handler above.
    reloadWidgetsThrottled();
}

void SaleFanOut::reloadWidgetsThrottled() {
    m_reloads->reloadWidgetsThrottled();
}
