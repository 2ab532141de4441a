// Opening the main window on a sale and sharing sales, milestones and today's revenue.
#include "core/appmodel.h"

#include "core/fanout/islanditem.h"
#include "core/fanout/islanditemtotal.h"
#include "model/countryflag.h"
#include "model/saleevent.h"
#include "model/salephrases.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "model/trackedapp.h"
#include "platform/log.h"

#include <QPointer>

namespace {

// How a sale without its app is shown.
const QString unknownAppName = QStringLiteral("App");
const QString unknownAppColorHex = QStringLiteral("#30D158");

// Wraps a member so that it runs only while the model exists.
template <typename Subject>
std::function<void(const Subject&)> whileAlive(AppModel* model, void (AppModel::*member)(const Subject&)) {
    // The QPointer turns null when the model is destroyed, so a callback kept longer by its holder
    // does nothing, where a plain pointer would dangle.
    return [model = QPointer<AppModel>(model), member](const Subject& subject) {
        if (model)
            (model->*member)(subject);
    };
}

} // namespace

void AppModel::shareSale(const SaleEvent& sale) {
    std::optional<TrackedApp> app;
    if (sale.appID) {
        try {
            app = m_store->mainContext().app(*sale.appID);
        } catch (const StoreError& error) {
            // A failed read is handled like a sale without an app: the share goes on with the
            // fallback name and colour and no icon.
            qCWarning(Log::app).noquote() << "Sale's app could not be read:" << error.text();
        }
    }
    const SaleKind kind = sale.kind();
    ShareRequest request;
    request.id = QUuid::createUuid();
    // The amount is worked out with the rates held now, not those at the time of the sale. A
    // missing app is passed on as a null pointer.
    request.sale = SaleShare{.appName = app ? app->name : unknownAppName,
                             .colorHex = app ? app->colorHex : unknownAppColorHex,
                             .iconData = app ? app->iconData : std::nullopt,
                             .amount = sale.appAmount(m_fxRates, app ? &*app : nullptr, m_defaults),
                             .phrase = kindLabel(kind, sale.productName),
                             .flag = sale.country ? countryFlag(*sale.country) : std::nullopt,
                             .date = sale.occurredAt,
                             .isNegative = isReversal(kind)};
    // The day's recap goes along with the sale, while `initial` picks the template shown first.
    request.recap = recapShare();
    request.initial = ShareTemplate::sale;
    presentShare(std::move(request));
}

void AppModel::shareRecap() {
    ShareRequest request;
    request.id = QUuid::createUuid();
    // Only the recap is filled in, so it is also the one template that can come first.
    request.recap = recapShare();
    request.initial = ShareTemplate::recap;
    presentShare(std::move(request));
}

void AppModel::wireFanOut(IslandActions& island, NotificationActions& notifications) {
    island.onOpen = whileAlive(this, &AppModel::openIslandItem);
    island.onShare = whileAlive(this, &AppModel::shareIslandItem);
    notifications.onOpen = whileAlive(this, &AppModel::openNotifiedSale);
    notifications.onShare = whileAlive(this, &AppModel::shareNotifiedSale);
}

void AppModel::openIslandItem(const IslandItem& item) {
    // first() needs a non-empty list. An item with several sales opens on the first of them.
    if (item.sales.isEmpty())
        return;
    openNotifiedSale(item.sales.first().id);
}

void AppModel::openNotifiedSale(const QString& saleID) {
    // The feed is selected and the sale highlighted before the window opens, so the window comes
    // up with that sale already chosen.
    selectSidebarItem(SidebarItem::liveFeed);
    setHighlightedEventID(saleID);
    openMainWindow();
}

void AppModel::shareIslandItem(const IslandItem& item) {
    if (item.sales.isEmpty())
        return;
    const IngestedSale& first = item.sales.first();
    // A sale template can show just one sale. For several, request.sale stays empty and the choice
    // of the first template below must not fall on it.
    const bool single = item.sales.size() == 1;
    ShareRequest request;
    request.id = QUuid::createUuid();
    if (single) {
        request.sale = SaleShare{.appName = first.appName,
                                 .colorHex = first.appColorHex,
                                 .iconData = first.appIconData,
                                 .amount = islandItemTotal(item),
                                 .phrase = kindLabel(first.kind, first.productName),
                                 .flag = first.country ? countryFlag(*first.country) : std::nullopt,
                                 .date = first.occurredAt,
                                 .isNegative = isReversal(first.kind)};
    }
    // The first sale of the day counts as a milestone but does not open on the milestone template.
    const bool firstOfDay =
        item.milestone && std::holds_alternative<Milestone::FirstSaleOfDay>(item.milestone->value);
    // Filled in for the first sale of the day as well; only the template shown first differs. The
    // name, colour and icon come from the first sale, even if the item holds several.
    if (item.milestone) {
        request.milestone = MilestoneShare{.title = milestoneTitle(*item.milestone),
                                           .symbol = milestoneSymbol(*item.milestone),
                                           .appName = first.appName,
                                           .colorHex = first.appColorHex,
                                           .iconData = first.appIconData};
    }
    request.recap = recapShare();
    // A milestone other than the first sale of the day wins, whatever the number of sales. With a
    // first sale of the day, or no milestone, one sale opens on the sale template and three open
    // on the recap.
    request.initial = item.milestone && !firstOfDay ? ShareTemplate::milestone
                      : single                      ? ShareTemplate::sale
                                                    : ShareTemplate::recap;
    presentShare(std::move(request));
}

void AppModel::shareNotifiedSale(const QString& saleID) {
    std::optional<SaleEvent> sale;
    try {
        sale = m_store->mainContext().sale(saleID);
    } catch (const StoreError& error) {
        qCWarning(Log::app).noquote() << "Notified sale could not be read:" << error.text();
    }
    // A sale deleted since the notification was posted shares the day instead.
    if (sale)
        shareSale(*sale);
    else
        shareRecap();
}

RecapShare AppModel::recapShare() const {
    // The recap uses the fan-out's current snapshot and not a fresh read of the store, so it is as
    // recent as the last snapshot refresh. Without a fan-out it is made from an empty snapshot.
    const WidgetSnapshot& snapshot = m_fanOut ? m_fanOut->snapshot() : WidgetSnapshot::empty();
    return makeRecapShare(snapshot, QDateTime::currentDateTime());
}

// The common end of the share paths: it brings up the main window first and then hands over the
// finished request.
void AppModel::presentShare(ShareRequest request) {
    openMainWindow();
    setShareRequest(std::move(request));
}
