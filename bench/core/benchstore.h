#pragma once

#include "model/calendar.h"
#include "model/store.h"
#include "model/trackedapp.h"

#include <QDateTime>

#include <memory>
#include <vector>

// A store file holding `total` production sales of five apps, `inWindow` of them within the week before
// `now` and the rest spread over the three years before that. Built once per size.
struct BenchStore {
    static const QDateTime now;
    static const Calendar calendar;

    std::unique_ptr<Store> store;
    std::vector<TrackedApp> apps;

    static BenchStore& withSales(int total, int inWindow);
};
