#pragma once

#include "model/fxrates.h"
#include "shared/widget/widgetsnapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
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
