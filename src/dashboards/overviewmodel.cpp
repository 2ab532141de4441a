/*
 * Holds the overview's figures and decides how much to compute again when something changes. A
 * store change or a new base currency goes through reload, which reads on the worker and hands the
 * result to apply. A new range or appearance goes to deriveRangeFigures, which works on the points
 * already held. The chosen range lives in the user defaults; m_storedRange is the copy that
 * range() shows, refreshed by storedChartRange on both paths before changed is emitted.
 */
#include "dashboards/overviewmodel.h"

#include "core/appmodel.h"
#include "dashboards/latestload.h"
#include "dashboards/storerefresh.h"
#include "design/theme.h"
#include "model/calendar.h"
#include "model/chartrange.h"
#include "model/preferredbasecurrency.h"
#include "model/productionevents.h"
#include "model/store.h"
#include "platform/userdefaults.h"

namespace {

const QString rangeKey = QStringLiteral("overview.range");

// A text that names no range counts as d30.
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
    // Set before the cutoff is taken, because now() reads the clock of the current app model.
    m_appModel = model;
    // Reads still running for the former store find their loader gone and are never applied.
    delete m_load;
    m_load = model ? new LatestLoad(model->store(), this) : nullptr;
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

// Only stores the text; the defaults' changed signal then leads to deriveRangeFigures. A text that
// names no range is not stored.
void OverviewModel::setRange(const QString& range) {
    if (m_appModel && fromStoredText<ChartRange>(range))
        m_appModel->defaults().set(rangeKey, range);
}

void OverviewModel::toggleSeries(const QString& seriesID) {
    // remove returns false if the series was not hidden, and only then is it inserted, so each
    // call flips the state.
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

bool OverviewModel::loading() const {
    return m_load && m_load->loading();
}

// More than a getter: it also updates m_storedRange, so range() is current only after this has
// run.
ChartRange OverviewModel::storedChartRange() {
    m_storedRange = m_appModel ? m_appModel->defaults().string(rangeKey).value_or(QStringLiteral("d30"))
                               : QStringLiteral("d30");
    return chartRange(m_storedRange);
}

Appearance OverviewModel::appearance() {
    return {Theme::instance()->dark(), Theme::instance()->highContrast()};
}

void OverviewModel::reload() {
    const ChartRange range = storedChartRange();
    // With no app model, empty figures are derived on the spot, so the screen still gets its cards
    // and counts as loaded.
    if (!m_appModel) {
        apply(std::make_shared<OverviewFigures>(
            OverviewFigures::derive({}, {}, range, now(), Calendar::current(), appearance())));
        return;
    }
    m_baseCurrency = preferredBaseCurrency(m_appModel->defaults()).toUpper();
    // Range, time, calendar and appearance are taken here and copied into the read, so the worker
    // touches neither the theme nor the app model.
    m_load->start(
        [cutoff = m_cutoff, range, now = now(), calendar = Calendar::current(),
         appearance = appearance()](const StoreContext& context) {
            return OverviewFigures::load(context, cutoff, range, now, calendar, appearance);
        },
        [this](std::shared_ptr<OverviewFigures> figures) { apply(std::move(figures)); });
}

void OverviewModel::apply(std::shared_ptr<OverviewFigures> figures) {
    // The swap leaves the former figures in the shared result, ready to be released.
    std::swap(m_figures, *figures);
    // The old figures are freed on the worker.
    if (m_load)
        m_load->release(std::move(figures));
    m_loaded = true;
    // A range or appearance chosen while the figures were on their way.
    if (storedChartRange() != m_figures.range.range || appearance() != m_figures.range.appearance)
        deriveRangeFigures();
    else
        emit changed();
}

// Runs on the calling thread and replaces only the range part; the KPI cards stay as the last read
// left them.
void OverviewModel::deriveRangeFigures() {
    m_figures.range = OverviewRangeFigures::derive(m_figures.apps, m_figures.points, storedChartRange(),
                                                   now(), Calendar::current(), appearance());
    emit changed();
}
