#include "dashboards/overviewmodel.h"

#include "core/appmodel.h"
#include "dashboards/storerefresh.h"
#include "design/colorhex.h"
#include "design/contrast.h"
#include "design/qmllists.h"
#include "design/theme.h"
#include "model/analytics.h"
#include "model/calendar.h"
#include "model/chartrange.h"
#include "model/kpis.h"
#include "model/preferredbasecurrency.h"
#include "model/productionevents.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"

#include <QHash>

namespace {

const QString rangeKey = QStringLiteral("overview.range");
const QString noAppID = QStringLiteral("none");

ChartRange chartRange(const QString& stored) {
    return fromStoredText<ChartRange>(stored).value_or(ChartRange::d30);
}

} // namespace

OverviewModel::OverviewModel(QObject* parent)
    : QObject(parent)
    , m_refresh(new StoreRefresh([this] { reload(); }, this)) {
    // Series colours follow the window's appearance.
    connect(Theme::instance(), &Theme::changed, this, [this] { deriveRangeFigures(); });
}

OverviewModel::~OverviewModel() = default;

void OverviewModel::setAppModel(AppModel* model) {
    if (model == m_appModel)
        return;
    if (m_appModel)
        disconnect(&m_appModel->defaults(), nullptr, this, nullptr);
    m_appModel = model;
    // The cutoff is fixed when the screen gets its data, as a query would be.
    m_cutoff = productionEventsCutoff(now(), Calendar::current());
    m_refresh->watch(model ? &model->store() : nullptr);
    if (model) {
        connect(&model->defaults(), &UserDefaults::changed, this, [this](const QString& key) {
            if (key == QLatin1String("baseCurrency"))
                reload();
            else if (key == rangeKey)
                deriveRangeFigures();
        });
    }
    emit appModelChanged();
    reload();
}

QDateTime OverviewModel::now() const {
    return m_appModel ? m_appModel->clock().now() : QDateTime::currentDateTimeUtc();
}

QString OverviewModel::emptyMessage() const {
    return hasApps() ? QStringLiteral("Pennyloft is listening. The first sale will light this up.")
                     : QStringLiteral(
                           "Add an app and connect a provider. Every sale shows up the moment it happens.");
}

QString OverviewModel::range() const {
    return storedText(chartRange(m_storedRange));
}

void OverviewModel::setRange(const QString& range) {
    if (m_appModel && fromStoredText<ChartRange>(range))
        m_appModel->defaults().set(rangeKey, range);
}

void OverviewModel::toggleSeries(const QString& seriesID) {
    if (!m_hidden.remove(seriesID))
        m_hidden.insert(seriesID);
    emit hiddenChanged();
}

void OverviewModel::addApp() {
    if (m_appModel)
        m_appModel->selectSidebarItem(SidebarItem::apps);
}

void OverviewModel::shareToday() {
    if (m_appModel)
        m_appModel->shareRecap();
}

void OverviewModel::reload() {
    m_apps.clear();
    m_points.clear();
    if (m_appModel) {
        try {
            StoreContext& context = m_appModel->store().mainContext();
            m_apps = context.apps();
            m_points = context.productionEventPoints(m_cutoff);
        } catch (const StoreError&) {
            // A failed read shows what an empty store shows; the next change reads again.
        }
        m_baseCurrency = preferredBaseCurrency(m_appModel->defaults()).toUpper();
    }
    const KPIs kpis = computeKPIs(m_points, now(), Calendar::current());
    m_kpis = {kpiCardEntry(QStringLiteral("Today"), kpis.today, false),
              kpiCardEntry(QStringLiteral("This month"), kpis.month, false),
              kpiCardEntry(QStringLiteral("Last 30 days"), kpis.last30, false),
              kpiCardEntry(QStringLiteral("Est. MRR"), kpis.mrr, true)};
    deriveRangeFigures();
}

void OverviewModel::deriveRangeFigures() {
    m_storedRange = m_appModel ? m_appModel->defaults().string(rangeKey).value_or(QStringLiteral("d30"))
                               : QStringLiteral("d30");
    const ChartRange range = chartRange(m_storedRange);
    const QDateTime moment = now();
    const Calendar calendar = Calendar::current();

    const QList<QDateTime> starts = bucketStarts(range, moment, calendar);
    const QDateTime start = starts.isEmpty() ? moment : starts.first();
    // Points are oldest first: the range is a tail of them.
    const auto first =
        std::lower_bound(m_points.begin(), m_points.end(), start,
                         [](const EventPoint& point, const QDateTime& date) { return point.date < date; });
    const QList<EventPoint> rangePoints(first, m_points.end());

    const Appearance appearance{Theme::instance()->dark(), Theme::instance()->highContrast()};
    QHash<QUuid, const TrackedApp*> appsByID;
    QStringList seriesIDs;
    m_chartSeries.clear();
    for (const TrackedApp& app : m_apps) {
        appsByID.insert(app.id, &app);
        seriesIDs << uuidText(app.id);
        m_chartSeries.append(QVariantMap{{"id", seriesIDs.last()},
                                         {"name", app.name},
                                         {"color", readableTextColor(app.colorHex, appearance)}});
    }
    const bool anyWithoutApp =
        std::any_of(m_points.begin(), m_points.end(), [](const EventPoint& point) { return !point.appID; });
    if (anyWithoutApp) {
        seriesIDs << noAppID;
        m_chartSeries.append(QVariantMap{
            {"id", noAppID}, {"name", QStringLiteral("Deleted apps")}, {"color", QColor("#8E8E93")}});
    }

    m_chartPoints = seriesPointEntries(Analytics::appSeries(m_points, range, seriesIDs, moment, calendar));

    m_byApp.clear();
    for (const auto& [appID, total] : Analytics::totalsByApp(rangePoints)) {
        const TrackedApp* app = appID ? appsByID.value(*appID) : nullptr;
        m_byApp.append(QVariantMap{{"name", app ? app->name : QStringLiteral("Deleted app")},
                                   {"color", colorFromHex(app ? app->colorHex : QStringLiteral("#888888"))},
                                   {"total", total}});
    }
    m_byProvider.clear();
    for (const auto& [provider, total] : Analytics::totalsByProvider(rangePoints))
        m_byProvider.append(QVariantMap{{"provider", storedText(provider)}, {"total", total}});
    m_topCountries.clear();
    for (const CountryTotal& country : Analytics::topCountries(rangePoints, 8))
        m_topCountries.append(
            QVariantMap{{"country", country.country}, {"total", country.total}, {"count", country.count}});
    emit changed();
}
