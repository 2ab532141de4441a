#pragma once

#include "model/fxrates.h"
#include "shared/widget/widgetsnapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Calendar;
class StoreContext;
class UserDefaults;
struct SaleEvent;
struct TrackedApp;

// Shrinks image data to a PNG whose longer side is at most `maxPixels`; none when it is not an image. Image
// decoding needs the GUI library, so the application hands it in.
using IconThumbnailer = std::function<std::optional<QByteArray>(const QByteArray& image, int maxPixels)>;

struct WidgetSnapshotSources {
    const UserDefaults& defaults; // base currency and privacy mode
    IconThumbnailer thumbnail;    // none: entries carry no icon
};

// Today's figures from the store's production sales of about the last week, in one fetch of sales and one
// of apps. Never throws: a failed fetch counts as an empty one.
WidgetSnapshot buildWidgetSnapshot(StoreContext& context, const FXRates& rates, const QDateTime& now,
                                   const Calendar& calendar, const WidgetSnapshotSources& sources);

// Builds snapshots as buildWidgetSnapshot does and keeps the sums of the last one, so that a build after
// sales of today were stored adds those alone and reads none of the others again.
class WidgetSnapshotBuilder {
public:
    WidgetSnapshotBuilder();
    ~WidgetSnapshotBuilder();
    WidgetSnapshotBuilder(const WidgetSnapshotBuilder&) = delete;
    WidgetSnapshotBuilder& operator=(const WidgetSnapshotBuilder&) = delete;

    // From all the sales, as buildWidgetSnapshot.
    WidgetSnapshot rebuild(StoreContext& context, const FXRates& rates, const QDateTime& now,
                           const Calendar& calendar, const WidgetSnapshotSources& sources);
    // The same snapshot as rebuild() gives, where `added` are the ids of the sales stored since the last
    // build and they changed nothing else. They are added to the kept sums when all of them lie today or
    // before the figures' reach and the hour, day, apps, rates and base currency are those of the last
    // build; otherwise, or when the store holds other changes, this rebuilds.
    WidgetSnapshot adding(const QStringList& added, StoreContext& context, const FXRates& rates,
                          const QDateTime& now, const Calendar& calendar,
                          const WidgetSnapshotSources& sources);

private:
    // The limits a snapshot at one moment sums within.
    struct Frame {
        QDateTime fetchStart;
        qint64 todayFrom;
        qint64 yesterdayFrom;
        qint64 yesterdayUntil; // the same time yesterday
        std::vector<QDateTime> hourBounds;
        std::vector<QDateTime> dayBounds;

        static Frame at(const QDateTime& now, const Calendar& calendar);
        // All but the same time yesterday, which moves with every build.
        bool sameBuckets(const Frame& other) const;
    };
    struct Kept;

    static WidgetSnapshot assemble(const Kept& kept, const QDateTime& now,
                                   const WidgetSnapshotSources& sources);

    std::unique_ptr<Kept> m_kept;
};

// The upper-case UUID text of the sale's app, "unknown" without one.
QString snapshotAppKey(const SaleEvent& sale);
// Money in, not a trial, cancellation or reversal.
bool countsAsSale(const SaleEvent& sale);
// The sales' amounts in the currency `target` (upper case), each by the app-amount rule.
qint64 sumInAppCurrency(const std::vector<const SaleEvent*>& sales, const QString& target,
                        const FXRates& rates);

WidgetSnapshot::AppEntry makeAppEntry(const TrackedApp& app, const std::vector<const SaleEvent*>& today,
                                      const std::vector<const SaleEvent*>& yesterday, const FXRates& rates,
                                      const QString& baseCurrency, const IconThumbnailer& thumbnail);
WidgetSnapshot::Sale makeRecentSale(const SaleEvent& sale, const TrackedApp* app, const FXRates& rates,
                                    const QString& baseCurrency);
