#include "appdetail/appdetailmodel.h"

#include "appdetail/appheadermodel.h"
#include "appdetail/appstatsmodel.h"
#include "appdetail/sourcerowsmodel.h"
#include "core/appmodel.h"
#include "dashboards/storerefresh.h"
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

#include <QVariantMap>

#include <set>

#include <qcorotask.h>

namespace {

std::set<ProviderKind> providersOf(const std::vector<Source>& sources) {
    std::set<ProviderKind> providers;
    for (const Source& source : sources)
        providers.insert(source.provider());
    return providers;
}

QCoro::Task<> removeSourceTask(QPointer<AppModel> model, Source source) {
    if (model)
        co_await model->deleteSource(std::move(source));
}

QCoro::Task<> deleteAppTask(QPointer<AppModel> model, QPointer<AppDetailModel> detail, TrackedApp app,
                            std::function<void(AppDetailModel&)> done) {
    if (model)
        co_await model->deleteApp(std::move(app));
    // The screen may have gone while the keyring and the relay answered.
    if (detail)
        done(*detail);
}

} // namespace

AppDetailModel::AppDetailModel(QObject* parent)
    : QObject(parent)
    , m_refresh(new StoreRefresh([this] { reloadApp(); }, this))
    , m_header(new AppHeaderModel(this))
    , m_stats(new AppStatsModel(this))
    , m_sources(new SourceRowsModel(this)) {
    connect(Theme::instance(), &Theme::changed, this, [this] { rebuildChart(); });
}

AppDetailModel::~AppDetailModel() = default;

void AppDetailModel::setAppModel(AppModel* model) {
    if (model == m_appModel)
        return;
    if (m_appModel) {
        disconnect(m_appModel, nullptr, this, nullptr);
        disconnect(&m_appModel->defaults(), nullptr, this, nullptr);
    }
    m_appModel = model;
    m_stats->setDefaults(model ? &model->defaults() : nullptr);
    if (model) {
        connect(model, &AppModel::salesRevisionChanged, this, &AppDetailModel::reloadSales);
        connect(model, &AppModel::fxRatesChanged, this, &AppDetailModel::convertPoints);
        connect(&model->defaults(), &UserDefaults::changed, this, [this](const QString& key) {
            if (key == QLatin1String("baseCurrency"))
                reloadApp();
            else if (key == AppStatsModel::periodKey)
                m_stats->periodStored();
        });
    }
    emit appModelChanged();
    open();
}

QString AppDetailModel::appIDText() const {
    return m_appID ? uuidText(*m_appID) : QString();
}

void AppDetailModel::setAppIDText(const QString& text) {
    const QUuid id(text);
    const std::optional<QUuid> appID = id.isNull() ? std::nullopt : std::optional(id);
    if (appID == m_appID)
        return;
    m_appID = appID;
    emit appIDChanged();
    open();
}

QDateTime AppDetailModel::now() const {
    return m_appModel ? m_appModel->clock().now() : QDateTime::currentDateTimeUtc();
}

void AppDetailModel::open() {
    m_app.reset();
    m_appSources.clear();
    m_sales.clear();
    m_currency.clear();
    m_refresh->watch(m_appModel ? &m_appModel->store() : nullptr);
    // The window is fixed when the screen gets its app, as a query made then would be.
    m_cutoff = productionEventsCutoff(now(), Calendar::current());
    reloadApp();
    reloadSales();
}

void AppDetailModel::reloadApp() {
    std::optional<TrackedApp> app;
    std::vector<Source> sources;
    if (m_appModel && m_appID) {
        try {
            const StoreContext& context = m_appModel->store().mainContext();
            app = context.app(*m_appID);
            if (app)
                sources = context.sources(*m_appID);
        } catch (const StoreError&) {
            // What was read last stays; the next announcement reads again.
            return;
        }
    }
    const QString currency =
        !app ? QString()
             : (app->currencyCode ? *app->currencyCode : preferredBaseCurrency(m_appModel->defaults()))
                   .toUpper();
    const bool currencyChanged = currency != m_currency;
    const bool providersChanged = providersOf(sources) != providersOf(m_appSources);
    const bool looksChanged = app.has_value() != m_app.has_value() ||
                              (app && (app->name != m_app->name || app->colorHex != m_app->colorHex));
    const bool recordChanged = app != m_app;
    m_app = std::move(app);
    m_appSources = sources;
    m_currency = currency;
    if (m_app)
        m_header->setApp(m_appModel, *m_app);
    m_sources->setSources(std::move(sources), now());
    if (recordChanged)
        emit appChanged();
    if (currencyChanged)
        convertPoints();
    else if (providersChanged || looksChanged)
        rebuildChart();
}

void AppDetailModel::reloadSales() {
    m_sales.clear();
    if (m_appModel && m_appID) {
        try {
            m_sales = m_appModel->store().mainContext().productionAppSales(*m_appID, m_cutoff);
        } catch (const StoreError&) {
            // Shown as no sales; the next revision reads again.
        }
    }
    convertPoints();
}

void AppDetailModel::convertPoints() {
    m_points.clear();
    if (m_app && m_appModel) {
        m_points.reserve(qsizetype(m_sales.size()));
        const FXRates& rates = m_appModel->fxRates();
        for (const SaleEvent& sale : m_sales) {
            EventPoint point = eventPoint(sale);
            point.amount = sale.appAmount(rates, &*m_app, m_appModel->defaults()).minor;
            m_points.append(std::move(point));
        }
    }
    const QDateTime moment = now();
    const KPIs kpis = computeKPIs(m_points, moment, Calendar::current());
    m_kpis = {kpiCardEntry(QStringLiteral("Today"), kpis.today, false),
              kpiCardEntry(QStringLiteral("Last 30 days"), kpis.last30, false),
              kpiCardEntry(QStringLiteral("Est. MRR"), kpis.mrr, true)};
    m_stats->setPoints(m_points, moment);
    rebuildChart();
    emit figuresChanged();
}

void AppDetailModel::rebuildChart() {
    const Appearance appearance{Theme::instance()->dark(), Theme::instance()->highContrast()};
    const ChartRange range = fromStoredText<ChartRange>(m_range).value_or(ChartRange::d30);
    const QDateTime moment = now();
    const Calendar calendar = Calendar::current();
    m_providerSeries = revenueSeriesByProvider(m_points, m_appSources);
    m_chartSeries.clear();
    if (m_providerSeries.size() <= 1) {
        if (m_app) {
            const QString id = uuidText(m_app->id);
            m_chartSeries.append(QVariantMap{{"id", id},
                                             {"name", m_app->name},
                                             {"color", readableTextColor(m_app->colorHex, appearance)}});
            m_chartPoints = seriesPointEntries(Analytics::groupedSeries(
                m_points, range, {id}, moment, [&](const EventPoint&) { return id; }, calendar));
        } else {
            m_chartPoints.clear();
        }
    } else {
        QStringList ids;
        for (const ProviderSeries& series : m_providerSeries) {
            ids << series.id;
            m_chartSeries.append(QVariantMap{{"id", series.id},
                                             {"name", series.name},
                                             {"color", readableTextColor(series.colorHex, appearance)}});
        }
        m_chartPoints = seriesPointEntries(Analytics::providerSeries(m_points, range, ids, moment, calendar));
    }
    emit chartChanged();
}

QString AppDetailModel::chartTitle() const {
    return showsLegend() ? QStringLiteral("Revenue by provider") : QStringLiteral("Revenue");
}

void AppDetailModel::setRange(const QString& range) {
    if (range == m_range || !fromStoredText<ChartRange>(range))
        return;
    m_range = range;
    emit rangeChanged();
    rebuildChart();
}

void AppDetailModel::toggleSeries(const QString& seriesID) {
    if (!m_hidden.remove(seriesID))
        m_hidden.insert(seriesID);
    emit hiddenChanged();
}

void AppDetailModel::removeSource(const QString& sourceID) {
    if (const auto source = m_sources->source(sourceID))
        removeSourceTask(m_appModel, *source);
}

void AppDetailModel::deleteApp() {
    if (m_deleting || !m_app || !m_appModel)
        return;
    m_deleting = true;
    emit deletingChanged();
    deleteAppTask(m_appModel, this, *m_app, [](AppDetailModel& detail) {
        detail.m_deleting = false;
        emit detail.deletingChanged();
        emit detail.deleted();
    });
}
