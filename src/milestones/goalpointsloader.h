#pragma once

#include "model/goalevaluator.h"
#include "model/storeworker.h"

#include <QFuture>

#include <memory>
#include <vector>

class Store;
class StoreContext;

using GoalPoints = std::shared_ptr<const std::vector<GoalEvaluator::Point>>;

// Reads the goal points of every production sale off the main thread, on a connection of its own and the
// store's parallel readers: the whole history takes too long to read on the window's thread.
class GoalPointsLoader {
public:
    explicit GoalPointsLoader(Store& store);

    // A failed read gives no points.
    QFuture<GoalPoints> load();
    // Lets the worker free points no one holds any more, so the window does not pay for it.
    void release(GoalPoints points);

    // The points of the production sales, trial starts and cancellations left out. Throws StoreError.
    static std::vector<GoalEvaluator::Point> read(const StoreContext& context);

private:
    StoreWorker m_worker;
};
