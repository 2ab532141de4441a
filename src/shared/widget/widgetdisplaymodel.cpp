/*
 * Turns a widget snapshot into display values, for one app or for all apps together. The
 * constructor indexes the snapshot's apps by id, looks up the requested one, and fills the
 * headline figures, app list and sales from that entry or from the snapshot's totals. barsFrom
 * then builds the hourly and daily bars with the same index and the same choice, so the charts and
 * the headline agree on which app is shown.
 */
#include "shared/widget/widgetdisplaymodel.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

const QString unknownAppColor = QStringLiteral("#8E8E93");

// Entry and position by app id; the first of two entries with one id wins in both.
struct AppIndex {
    // These pointers refer into the list given to the constructor, so that list must outlive the
    // index and stay unmodified.
    QHash<QString, const WidgetSnapshot::AppEntry*> entries;
    QHash<QString, qsizetype> positions;

    explicit AppIndex(const QList<WidgetSnapshot::AppEntry>& apps) {
        for (qsizetype i = 0; i < apps.size(); ++i) {
            if (!entries.contains(apps[i].id)) {
                entries.insert(apps[i].id, &apps[i]);
                positions.insert(apps[i].id, i);
            }
        }
    }

    qsizetype position(const QString& id) const {
        // Ids without an entry get the largest position and therefore sort behind the known apps.
        return positions.value(id, std::numeric_limits<qsizetype>::max());
    }
};

QList<WidgetDisplayModel::Bar> barsFrom(const QList<WidgetSnapshot::Bucket>& buckets, const AppIndex& index,
                                        const WidgetSnapshot::AppEntry* chosen) {
    QList<WidgetDisplayModel::Bar> bars;
    bars.reserve(buckets.size());
    for (const WidgetSnapshot::Bucket& bucket : buckets) {
        WidgetDisplayModel::Bar bar{.start = bucket.start, .segments = {}};
        for (const auto& [app, amount] : bucket.perApp) {
            // Zero and negative amounts get no segment, but the bar is still appended, so there is
            // one bar per bucket even when nothing was sold.
            if ((chosen && app != chosen->id) || amount <= 0)
                continue;
            // The lookup gives null for an app missing from the list; its amount is still drawn,
            // with an empty name and the fallback colour.
            const WidgetSnapshot::AppEntry* entry = index.entries.value(app);
            bar.segments.append({.id = app,
                                 .name = entry ? entry->name : QString(),
                                 .colorHex = entry ? entry->colorHex : unknownAppColor,
                                 .amountMinor = amount,
                                 .iconPNG = std::nullopt});
        }
        // Ordering by list position instead of amount keeps an app at the same place in the stack
        // from bar to bar.
        std::stable_sort(bar.segments.begin(), bar.segments.end(), [&](const auto& a, const auto& b) {
            return index.position(a.id) < index.position(b.id);
        });
        bars.append(std::move(bar));
    }
    return bars;
}

} // namespace

WidgetDisplayModel::WidgetDisplayModel(const WidgetSnapshot& snapshot, const std::optional<QString>& appID)
    : privacyMode(snapshot.privacyMode)
    , generatedAt(snapshot.generatedAt) {
    const AppIndex index(snapshot.apps);
    // An id that matches no entry leaves this null, which shows all apps just as passing no id
    // does.
    const WidgetSnapshot::AppEntry* chosen = appID ? index.entries.value(*appID) : nullptr;

    if (chosen) {
        title = chosen->name;
        currency = chosen->currency;
        // The single-app view pairs todayAppMinor with the entry's own currency, while the list
        // for all apps takes todayMinor beside the base currency. The two fields must not be
        // swapped.
        todayMinor = chosen->todayAppMinor;
        yesterdaySameTimeMinor = chosen->yesterdaySameTimeAppMinor;
        salesCount = chosen->todaySalesCount;
        apps = {{.id = chosen->id,
                 .name = chosen->name,
                 .colorHex = chosen->colorHex,
                 .amountMinor = chosen->todayAppMinor,
                 .iconPNG = chosen->iconPNG}};
        for (const WidgetSnapshot::Sale& sale : snapshot.recentSales) {
            if (sale.appID == chosen->id)
                recentSales.append(sale);
        }
        isSingleApp = true;
        accentHex = chosen->colorHex;
    } else {
        title = QStringLiteral("All apps");
        currency = snapshot.baseCurrency;
        todayMinor = snapshot.todayTotalMinor;
        yesterdaySameTimeMinor = snapshot.yesterdaySameTimeMinor;
        salesCount = snapshot.todaySalesCount;
        for (const WidgetSnapshot::AppEntry& entry : snapshot.apps) {
            apps.append({.id = entry.id,
                         .name = entry.name,
                         .colorHex = entry.colorHex,
                         .amountMinor = entry.todayMinor,
                         .iconPNG = entry.iconPNG});
        }
        // A stable sort leaves apps with equal amounts in snapshot order.
        std::stable_sort(apps.begin(), apps.end(),
                         [](const Segment& a, const Segment& b) { return a.amountMinor > b.amountMinor; });
        recentSales = snapshot.recentSales;
    }
    hourly = barsFrom(snapshot.hourly, index, chosen);
    daily = barsFrom(snapshot.daily, index, chosen);
}
