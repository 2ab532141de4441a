// The application model's maintenance: the sales export and erasing all data.
#include "core/appmodel.h"

#include "core/ingest/keychainstore.h"
#include "core/ingest/pollingservice.h"
#include "core/relay/relayclient.h"
#include "core/relay/relaystream.h"
#include "model/calendar.h"
#include "model/providerkind.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/log.h"

#include <qcorofuture.h>

#include <exception>

namespace {

ExportRow exportRow(const SaleEvent& sale, const QString& appName) {
    return ExportRow{sale.id,
                     sale.occurredAt,
                     sale.receivedAt,
                     appName,
                     displayName(sale.provider()),
                     storedText(sale.kind()),
                     storedText(sale.environment()),
                     sale.amount(),
                     sale.baseAmount(),
                     sale.country,
                     sale.productName};
}

} // namespace

QList<ExportRow> AppModel::exportRows(ExportRange range, bool includeTest) const {
    return exportRows(m_store->mainContext(), range, includeTest, m_clock->now(), Calendar::current());
}

QList<ExportRow> AppModel::exportRows(const StoreContext& context, ExportRange range, bool includeTest,
                                      const QDateTime& now, const Calendar& calendar) {
    const std::optional<QDateTime> start = exportRangeStart(range, now, calendar);
    const std::vector<SaleEvent> sales = context.salesOldestFirst(start);
    std::map<QUuid, QString> appNames;
    for (const TrackedApp& app : context.apps())
        appNames.emplace(app.id, app.name);

    QList<ExportRow> rows;
    rows.reserve(qsizetype(sales.size()));
    for (const SaleEvent& sale : sales) {
        if (!includeTest && sale.environment() != SaleEnvironment::production)
            continue;
        const auto app = sale.appID ? appNames.find(*sale.appID) : appNames.end();
        rows.append(exportRow(sale, app != appNames.end() ? app->second : QStringLiteral("Deleted app")));
    }
    return rows;
}

QCoro::Task<> AppModel::eraseAllData() {
    if (!m_stream)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    // A pass that read the sources before the erase would otherwise store sales and cursors for them after.
    m_poller->pause();
    std::vector<Source> sources;
    try {
        sources = m_store->mainContext().sources();
    } catch (const std::exception&) {
        // No endpoint is deleted on the relay; the rest of the erase runs.
    }
    for (const Source& source : sources) {
        // The client sends nothing for "dev-" endpoints, nor without a device token.
        if (source.relayEndpointID)
            co_await m_relay->deleteEndpoint(*source.relayEndpointID);
        if (!*alive)
            co_return;
    }
    m_stream->stop();
    co_await m_relay->forgetDevice();
    if (!*alive)
        co_return;
    try {
        co_await m_keychain->deleteAll({});
    } catch (const std::exception& error) {
        // The keychain stops at the first item it cannot delete; whatever came after it is still stored.
        qCCritical(Log::maintenance).noquote()
            << "Reset left items in the system keyring:" << QString::fromUtf8(error.what());
    }
    if (!*alive)
        co_return;
    StoreContext& context = m_store->mainContext();
    try {
        context.write([&] {
            for (const SaleEvent& sale : context.sales())
                context.removeSale(sale.id);
            for (const Source& source : context.sources())
                context.removeSource(source.id);
            for (const TrackedApp& app : context.apps())
                context.removeApp(app.id);
        });
    } catch (const std::exception& error) {
        qCCritical(Log::maintenance).noquote() << "Reset failed:" << QString::fromUtf8(error.what());
    }
    m_poller->resume();
    selectSidebarItem(SidebarItem::myTree);
    refreshWidgetSnapshot();
    co_await start();
}
