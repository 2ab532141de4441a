/*
 * Drives one app's screen through three kinds of update: reloadSales reads the sales on the
 * worker, convertSales derives anew from the sales already held, and rebuildChart works on this
 * thread from the points held. reloadApp refreshes the app record and its sources, and its result
 * tells whether a conversion is due. Worker results reach apply together with the inputs they were
 * derived from, so a choice made in the meantime can be noticed and followed. When the app or the
 * model changes, open clears the old state, fixes the window, and reads the app before the sales.
 */
#include "appdetail/appdetailmodel.h"

#include "appdetail/appheadermodel.h"
#include "appdetail/appstatsmodel.h"
#include "appdetail/sourcerowsmodel.h"
#include "core/appmodel.h"
#include "dashboards/latestload.h"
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

// A set ignores order and repeats, so adding a second source of the same provider compares equal
// and causes no chart rebuild.
std::set<ProviderKind> providersOf(const std::vector<Source>& sources) {
    std::set<ProviderKind> providers;
    for (const Source& source : sources)
        providers.insert(source.provider());
    return providers;
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's objects could dangle once it suspends.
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
    , m_refresh(new StoreRefresh(
          [this] {
              // A store announcement converts the held sales only if it changed the currency; new
              // sales arrive through salesRevisionChanged instead.
              if (reloadApp())
                  convertSales();
          },
          this))
    , m_header(new AppHeaderModel(this))
    , m_stats(new AppStatsModel(this))
    , m_sources(new SourceRowsModel(this)) {
    // The series colours are adjusted to the theme's appearance, so they have to be worked out
    // again when it changes.
    connect(Theme::instance(), &Theme::changed, this, [this] { rebuildChart(); });
}

AppDetailModel::~AppDetailModel() = default;

void AppDetailModel::setAppModel(AppModel* model) {
    if (model == m_appModel)
        return;
    if (m_appModel) {
        // The defaults are a sender of their own: dropping just the model's connections would
        // leave the old defaults calling this object.
        disconnect(m_appModel, nullptr, this, nullptr);
        disconnect(&m_appModel->defaults(), nullptr, this, nullptr);
    }
    m_appModel = model;
    // The loader is bound to one model's store, so it is replaced before open() starts a read
    // through it.
    delete m_load;
    m_load = model ? new LatestLoad(model->store(), this) : nullptr;
    m_stats->setDefaults(model ? &model->defaults() : nullptr);
    if (model) {
        connect(model, &AppModel::salesRevisionChanged, this, &AppDetailModel::reloadSales);
        connect(model, &AppModel::fxRatesChanged, this, &AppDetailModel::convertSales);
        connect(&model->defaults(), &UserDefaults::changed, this, [this](const QString& key) {
            // A new base currency matters just for an app without a code of its own; for one with
            // a code reloadApp finds the same currency and returns false.
            if (key == QLatin1String("baseCurrency") && reloadApp())
                convertSales();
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
    // Text that is no UUID parses to a null id and is held as no app, so going from one invalid
    // text to another opens nothing anew.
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
    m_currency.clear();
    // Another app's figures are no last result of this one; they are freed on the worker.
    auto shown = std::make_shared<AppFigures>();
    std::swap(m_figures, *shown);
    if (m_load)
        m_load->release(std::move(shown));
    m_loaded = false;
    m_refresh->watch(m_appModel ? &m_appModel->store() : nullptr);
    // The window is fixed when the screen gets its app, as a query made then would be.
    m_cutoff = productionEventsCutoff(now(), Calendar::current());
    // The app has to be read first, since inputs() takes the app, its sources and the currency
    // from what reloadApp stored. Its result is not needed here, as the sales are read again in
    // any case.
    reloadApp();
    reloadSales();
}

bool AppDetailModel::reloadApp() {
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
            return false;
        }
    }
    // The app's own code comes before the base currency, and upper case makes "eur" and "EUR"
    // count as the same. Without an app the currency is empty.
    const QString currency =
        !app ? QString()
             : (app->currencyCode ? *app->currencyCode : preferredBaseCurrency(m_appModel->defaults()))
                   .toUpper();
    // All differences are taken before the members are overwritten below; afterwards old and new
    // would compare equal.
    const bool currencyChanged = currency != m_currency;
    const bool providersChanged = providersOf(sources) != providersOf(m_appSources);
    const bool looksChanged = app.has_value() != m_app.has_value() ||
                              (app && (app->name != m_app->name || app->colorHex != m_app->colorHex));
    const bool recordChanged = app != m_app;
    m_app = std::move(app);
    // Copied rather than moved, because the list itself goes to the rows model below.
    m_appSources = sources;
    m_currency = currency;
    if (m_app)
        m_header->setApp(m_appModel, *m_app);
    m_sources->setSources(std::move(sources), now());
    if (recordChanged)
        emit appChanged();
    // On a currency change the caller has new figures derived, chart included; a rebuild here
    // would only chart the amounts of the old currency again.
    if (!currencyChanged && (providersChanged || looksChanged))
        rebuildChart();
    return currencyChanged;
}

bool AppDetailModel::loading() const {
    return m_load && m_load->loading();
}

AppFigures::Inputs AppDetailModel::inputs() const {
    return {.appID = m_appID.value_or(QUuid()),
            .cutoff = m_cutoff,
            .app = m_app,
            .sources = m_appSources,
            .currency = m_currency,
            .rates = m_appModel ? m_appModel->fxRates() : FXRates::fallback(),
            .period = m_stats->shownPeriod(),
            .range = fromStoredText<ChartRange>(m_range).value_or(ChartRange::d30),
            .appearance = {Theme::instance()->dark(), Theme::instance()->highContrast()},
            .now = now(),
            .calendar = Calendar::current()};
}

void AppDetailModel::reloadSales() {
    AppFigures::Inputs used = inputs();
    // Without a loader or an app, empty figures are derived at once on this thread, so loaded
    // turns true and the screen does not wait for a read that will not come.
    if (!m_load || !m_appID) {
        apply(std::make_shared<AppFigures>(AppFigures::derive(AppFigures().sales, used)), used);
        return;
    }
    m_load->start([used](const StoreContext& context) { return AppFigures::load(context, used); },
                  [this, used](std::shared_ptr<AppFigures> figures) { apply(std::move(figures), used); });
}

void AppDetailModel::convertSales() {
    // A read on its way holds newer sales than those held; reading again gives them in the new terms.
    if (!m_load || m_load->loading()) {
        reloadSales();
        return;
    }
    AppFigures::Inputs used = inputs();
    // The capture shares the constant sales list instead of copying it, and keeps it alive for the
    // worker even if m_figures is replaced meanwhile.
    m_load->start(
        [used, sales = m_figures.sales](const StoreContext&) { return AppFigures::derive(sales, used); },
        [this, used](std::shared_ptr<AppFigures> figures) { apply(std::move(figures), used); });
}

void AppDetailModel::apply(std::shared_ptr<AppFigures> figures, const AppFigures::Inputs& used) {
    std::swap(m_figures, *figures);
    // This follows the figures, not m_currency: after a switch from USD to EUR it stays USD until
    // the EUR amounts are in place.
    m_shownCurrency = used.currency;
    m_loaded = true;
    // The stats are moved out of m_figures, so from here on the stats model holds them.
    m_stats->setPoints(m_figures.points, used.now, std::move(m_figures.stats));
    // The old figures are freed on the worker.
    if (m_load)
        m_load->release(std::move(figures));
    // The chart follows a range, looks or providers chosen while the figures were on their way.
    const AppFigures::Inputs current = inputs();
    // rebuildChart emits chartChanged itself, so either branch announces the chart once.
    if (used.range != current.range || !(used.appearance == current.appearance) || used.app != m_app ||
        providersOf(used.sources) != providersOf(m_appSources))
        rebuildChart();
    else
        emit chartChanged();
    emit figuresChanged();
}

void AppDetailModel::rebuildChart() {
    const Appearance appearance{Theme::instance()->dark(), Theme::instance()->highContrast()};
    const ChartRange range = fromStoredText<ChartRange>(m_range).value_or(ChartRange::d30);
    // The range is measured from the present moment, not from when the points were loaded, and the
    // store is not read.
    m_figures.chart = AppChartFigures::derive(m_figures.points, m_app, m_appSources, range, now(),
                                              Calendar::current(), appearance);
    emit chartChanged();
}

QString AppDetailModel::chartTitle() const {
    return showsLegend() ? QStringLiteral("Revenue by provider") : QStringLiteral("Revenue");
}

void AppDetailModel::setRange(const QString& range) {
    // Names that are no ChartRange are refused here, so m_range keeps a name that can be parsed.
    if (range == m_range || !fromStoredText<ChartRange>(range))
        return;
    m_range = range;
    emit rangeChanged();
    rebuildChart();
}

void AppDetailModel::toggleSeries(const QString& seriesID) {
    // remove tells whether the id was in the set: a hidden series is shown again, any other
    // becomes hidden.
    if (!m_hidden.remove(seriesID))
        m_hidden.insert(seriesID);
    emit hiddenChanged();
}

void AppDetailModel::removeSource(const QString& sourceID) {
    // An id without a row does nothing. The row is not taken out here; the list is set again when
    // reloadApp next reads the store.
    if (const auto source = m_sources->source(sourceID))
        removeSourceTask(m_appModel, *source);
}

void AppDetailModel::deleteApp() {
    if (m_deleting || !m_app || !m_appModel)
        return;
    // Set before the task starts, so a second call returns early until the task is done.
    m_deleting = true;
    emit deletingChanged();
    // The task gets its own copy of the app, as a store announcement during the deletion may reset
    // m_app. The flag is cleared before deleted is emitted, so its listeners already see the
    // deletion as finished.
    deleteAppTask(m_appModel, this, *m_app, [](AppDetailModel& detail) {
        detail.m_deleting = false;
        emit detail.deletingChanged();
        emit detail.deleted();
    });
}
