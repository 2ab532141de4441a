/*
 * Reads the newest sales from the store's main context, turns each into a display row and hands
 * the whole list to the rows model. A new app model, a new limit, changed exchange rates and store
 * changes all end in reload(), which builds the list from scratch. Store changes arrive through
 * StoreRefresh, gathered per event-loop turn; the other triggers reload at once.
 */
#include "dashboards/recentsalesmodel.h"

#include "core/appmodel.h"
#include "dashboards/storerefresh.h"
#include "design/salerow.h"
#include "design/salerowsmodel.h"
#include "model/preferredbasecurrency.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"

#include <QHash>

RecentSalesModel::RecentSalesModel(QObject* parent)
    : QObject(parent)
    , m_rows(new SaleRowsModel(this))
    , m_refresh(new StoreRefresh([this] { reload(); }, this)) {}

RecentSalesModel::~RecentSalesModel() = default;

void RecentSalesModel::setAppModel(AppModel* model) {
    if (model == m_appModel)
        return;
    // Without this, rate changes of the previous app model would go on reloading these rows.
    if (m_appModel)
        disconnect(m_appModel, nullptr, this, nullptr);
    m_appModel = model;
    m_refresh->watch(model ? &model->store() : nullptr);
    if (model)
        connect(model, &AppModel::fxRatesChanged, this, &RecentSalesModel::reload);
    emit appModelChanged();
    reload();
}

void RecentSalesModel::setLimit(int limit) {
    if (limit == m_limit)
        return;
    m_limit = limit;
    emit limitChanged();
    reload();
}

void RecentSalesModel::reload() {
    QList<SaleRow> rows;
    if (m_appModel) {
        try {
            StoreContext& context = m_appModel->store().mainContext();
            const std::vector<SaleEvent> sales = context.newestSales(m_limit);
            // Only the apps of these few sales are read.
            QHash<QUuid, std::optional<TrackedApp>> apps;
            for (const SaleEvent& sale : sales) {
                const std::optional<TrackedApp>* app = nullptr;
                if (sale.appID) {
                    auto found = apps.find(*sale.appID);
                    // Three sales of one app cost one lookup; an app that is not found is
                    // remembered as an empty optional.
                    if (found == apps.end())
                        found = apps.insert(*sale.appID, context.app(*sale.appID));
                    // Points into the hash, so it holds only until the next insert; it is used
                    // within this pass.
                    app = &*found;
                }
                rows.append(saleRow(sale, app && *app ? &**app : nullptr, m_appModel->fxRates(),
                                    preferredBaseCurrency(m_appModel->defaults())));
            }
        } catch (const StoreError&) {
            // Shown as no sales; the next change reads again.
        }
    }
    // Without an app model the list is empty, which clears the rows of the previous one.
    m_rows->setRows(std::move(rows));
}
