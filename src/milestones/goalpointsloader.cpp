/*
 * Reads the sales history on a worker and hands it over as one shared, immutable list. The store's
 * readers fill separate lists in parallel, which are then joined. Points that are no longer needed
 * go back to the worker through release().
 */
#include "milestones/goalpointsloader.h"

#include "model/store.h"
#include "model/storecontext.h"

#include <algorithm>
#include <iterator>

namespace {

const QString production = QStringLiteral("production");

} // namespace

GoalPointsLoader::GoalPointsLoader(Store& store)
    : m_worker(store) {}

QFuture<GoalPoints> GoalPointsLoader::load() {
    return m_worker
        .run([](const StoreContext& context) {
            try {
                return read(context);
            } catch (const std::exception&) {
                // Caught inside the job, so the future delivers an empty list and not an
                // exception.
                return std::vector<GoalEvaluator::Point>();
            }
        })
        .then([](std::shared_ptr<std::vector<GoalEvaluator::Point>> points) -> GoalPoints { return points; });
}

void GoalPointsLoader::release(GoalPoints points) {
    // Moved along, so this call keeps no reference of its own that could free the list here.
    m_worker.release(std::move(points));
}

std::vector<GoalEvaluator::Point> GoalPointsLoader::read(const StoreContext& context) {
    // Each reader gathers on its own thread; the lists are joined once all are done.
    std::vector<std::vector<GoalEvaluator::Point>> gathered(size_t(StoreContext::wholeHistoryReaders()));
    const qint64 expected = std::max<qint64>(0, context.keptSaleCount(production));
    // Assumes an even spread: 1000 sales over 4 readers reserve 251 each, and a list that gets
    // more simply grows.
    for (auto& list : gathered)
        list.reserve(size_t(expected) / gathered.size() + 1);
    context.forEachSaleFigures(production, [&](int reader, const SaleEvent& sale) {
        const SaleKind kind = sale.kind();
        if (kind == SaleKind::trialStarted || kind == SaleKind::cancellation)
            return;
        gathered[size_t(reader)].push_back({sale.appID, sale.occurredAt, sale.amountBaseMinor,
                                            sale.baseCurrency, sale.amountMinor, sale.currency});
    });
    size_t total = 0;
    for (const auto& list : gathered)
        total += list.size();
    std::vector<GoalEvaluator::Point> points;
    points.reserve(total);
    // The result is grouped by reader, so it must not be taken as sorted by time.
    for (auto& list : gathered)
        std::move(list.begin(), list.end(), std::back_inserter(points));
    return points;
}
