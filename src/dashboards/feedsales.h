#pragma once

#include "design/salerow.h"
#include "model/calendar.h"
#include "model/fxrates.h"
#include "model/saleevent.h"
#include "model/trackedapp.h"

#include <QList>
#include <QString>

#include <vector>

class StoreContext;

// What the live feed reads on its worker: the newest sales, the apps, and every sale's row with its day, so
// that the window's thread only filters the rows and swaps them in.
struct FeedSales {
    // What the rows are made in, taken on the window's thread.
    struct Terms {
        FXRates rates;
        QString preferredCurrency;
        Calendar calendar;
    };

    // What the filters and the day totals ask of a sale, typed from its stored texts once.
    struct Traits {
        ProviderKind provider;
        SaleKind kind;
        bool production;
    };

    std::vector<SaleEvent> events;
    std::vector<Traits> traits; // one per sale of `events`
    std::vector<TrackedApp> apps;
    // One per sale of `events`, in their order, with its section; the section starts are those of the
    // unfiltered list.
    QList<SaleRow> rows;

    // The newest `limit` sales of every environment, newest first, and the apps in their order. A store
    // that cannot be read gives no sales; the next change reads again.
    static FeedSales load(const StoreContext& context, int limit, const Terms& terms);
};
