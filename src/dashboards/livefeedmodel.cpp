/*
 * Keeps one set of sales in memory and shows the part of it that the filters let through. A store
 * change, new rates or a new base currency goes through reload, whose result apply swaps in; a
 * filter change goes straight to derive, which works on the sales already held. Both paths end in
 * derive, which rebuilds the rows and day totals and emits changed. The highlight runs beside this
 * as a timed sequence, and a scroll to a row that is not listed yet waits in m_pendingScroll for
 * the next apply.
 */
#include "dashboards/livefeedmodel.h"

#include "core/appmodel.h"
#include "core/systemscheduler.h"
#include "dashboards/latestload.h"
#include "dashboards/storerefresh.h"
#include "design/datetexts.h"
#include "design/salerowsmodel.h"
#include "model/calendar.h"
#include "model/preferredbasecurrency.h"
#include "model/salephrases.h"
#include "model/store.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"

#include <QClipboard>
#include <QGuiApplication>

#include <utility>

namespace {

const QString densityKey = QStringLiteral("feedDensity");

QVariantMap option(const QString& value, const QString& label) {
    return {{"value", value}, {"label", label}};
}

} // namespace

LiveFeedModel::LiveFeedModel(QObject* parent)
    : QObject(parent)
    , m_rows(new SaleRowsModel(this))
    , m_refresh(new StoreRefresh([this] { reload(); }, this)) {}

LiveFeedModel::~LiveFeedModel() = default;

void LiveFeedModel::setAppModel(AppModel* model) {
    if (model == m_appModel)
        return;
    if (m_appModel)
        disconnect(m_appModel, nullptr, this, nullptr);
    m_appModel = model;
    // Deleting the loader drops the reads on their way: when one arrives, its guard pointer is
    // null and nothing is applied, so sales of the former store cannot replace those of the new
    // one.
    delete m_load;
    m_load = model ? new LatestLoad(model->store(), this) : nullptr;
    m_refresh->watch(model ? &model->store() : nullptr);
    if (model) {
        connect(model, &AppModel::highlightedEventIDChanged, this, &LiveFeedModel::highlight);
        connect(model, &AppModel::fxRatesChanged, this, &LiveFeedModel::reload);
        connect(&model->defaults(), &UserDefaults::changed, this, [this](const QString& key) {
            if (key == densityKey)
                emit densityChanged();
            else if (key == QLatin1String("baseCurrency"))
                reload();
        });
    }
    emit appModelChanged();
    emit densityChanged();
    // Started before the highlight, so that loading() already holds when scrollTo looks for a row
    // that has not been read.
    reload();
    // A sale opened before the screen was shown is highlighted now.
    highlight();
}

Scheduler& LiveFeedModel::scheduler() {
    if (m_scheduler)
        return *m_scheduler;
    if (m_appModel && m_appModel->scheduler())
        return *m_appModel->scheduler();
    // Lives as long as the process: a sequence may outlast the screen that started it.
    static SystemScheduler fallback;
    return fallback;
}

void LiveFeedModel::setAppFilter(const QString& filter) {
    if (filter == m_appFilter)
        return;
    m_appFilter = filter;
    emit filtersChanged();
    derive();
}

void LiveFeedModel::setProviderFilter(const QString& filter) {
    if (filter == m_providerFilter)
        return;
    m_providerFilter = filter;
    emit filtersChanged();
    derive();
}

void LiveFeedModel::setKindFilter(const QString& filter) {
    if (filter == m_kindFilter)
        return;
    m_kindFilter = filter;
    emit filtersChanged();
    derive();
}

// The three filters are emptied together, so the rows are derived once instead of three times.
void LiveFeedModel::clearFilters() {
    if (m_appFilter.isEmpty() && m_providerFilter.isEmpty() && m_kindFilter.isEmpty())
        return;
    m_appFilter.clear();
    m_providerFilter.clear();
    m_kindFilter.clear();
    emit filtersChanged();
    derive();
}

QVariantList LiveFeedModel::appOptions() const {
    QVariantList options{option({}, QStringLiteral("All apps"))};
    for (const TrackedApp& app : m_sales.apps)
        options.append(option(uuidText(app.id), app.name));
    return options;
}

QVariantList LiveFeedModel::providerOptions() const {
    QVariantList options{option({}, QStringLiteral("All providers"))};
    for (ProviderKind kind : allCases<ProviderKind>())
        options.append(option(storedText(kind), displayName(kind)));
    return options;
}

QVariantList LiveFeedModel::kindOptions() const {
    QVariantList options{option({}, QStringLiteral("All kinds"))};
    for (SaleKind kind : allCases<SaleKind>())
        options.append(option(storedText(kind), kindTitle(kind)));
    return options;
}

// A selection that is no longer among the options, such as an app that has since been removed,
// reads as the first entry, "All apps".
QString LiveFeedModel::optionLabel(const QVariantList& options, const QString& selection,
                                   const QString& title) {
    for (const QVariant& entry : options) {
        const QVariantMap map = entry.toMap();
        if (map.value("value").toString() == selection)
            return map.value("label").toString();
    }
    return options.isEmpty() ? title : options.first().toMap().value("label").toString();
}

// Counts the rows left after filtering, so it is also true when there are no sales at all;
// hasSales tells the two cases apart.
bool LiveFeedModel::filteredEmpty() const {
    return m_rows->rowCount() == 0;
}

// Whatever is stored other than "compact", including nothing, reads as "relaxed".
QString LiveFeedModel::density() const {
    const QString stored =
        m_appModel ? m_appModel->defaults().string(densityKey).value_or(QString()) : QString();
    return stored == QLatin1String("compact") ? stored : QStringLiteral("relaxed");
}

// Emits nothing itself: densityChanged comes from the handler of UserDefaults::changed connected
// in setAppModel. Other texts are ignored.
void LiveFeedModel::setDensity(const QString& density) {
    if (m_appModel && (density == QLatin1String("relaxed") || density == QLatin1String("compact")))
        m_appModel->defaults().set(densityKey, density);
}

// The pointer leads into m_sales and holds only until the next apply swaps the sales, so it must
// not be kept.
const SaleEvent* LiveFeedModel::event(const QString& saleID) const {
    for (const SaleEvent& sale : m_sales.events) {
        if (sale.id == saleID)
            return &sale;
    }
    return nullptr;
}

// m_appIndex holds positions in m_sales.apps, so the two must change together, as they do in
// apply. An id without an app gives null.
const TrackedApp* LiveFeedModel::app(const std::optional<QUuid>& id) const {
    if (!id)
        return nullptr;
    const auto found = m_appIndex.constFind(*id);
    return found == m_appIndex.constEnd() ? nullptr : &m_sales.apps[size_t(*found)];
}

bool LiveFeedModel::loading() const {
    return m_load && m_load->loading();
}

void LiveFeedModel::reload() {
    // Without an app model there is nothing to read: empty sales are applied at once, which also
    // sets m_loaded.
    if (!m_load) {
        apply(std::make_shared<FeedSales>());
        return;
    }
    FeedSales::Terms terms{m_appModel->fxRates(), preferredBaseCurrency(m_appModel->defaults()),
                           Calendar::current()};
    // The terms are copied into the read, so the worker never reaches for the app model. The
    // second function may hold this because the loader is a child of this object and calls nothing
    // once it is gone.
    m_load->start([terms = std::move(terms)](
                      const StoreContext& context) { return FeedSales::load(context, limit, terms); },
                  [this](std::shared_ptr<FeedSales> sales) { apply(std::move(sales)); });
}

void LiveFeedModel::apply(std::shared_ptr<FeedSales> sales) {
    // After the swap, the shared result holds the former sales, which is what release then hands
    // to the worker.
    std::swap(m_sales, *sales);
    // The sales held before are freed on the worker.
    if (m_load)
        m_load->release(std::move(sales));
    m_loaded = true;
    m_appIndex.clear();
    for (size_t i = 0; i < m_sales.apps.size(); ++i)
        m_appIndex.insert(m_sales.apps[i].id, qsizetype(i));
    derive();
    // Comes after derive, which lists the new rows. The exchange gives scrollTo a text of its own,
    // since scrollTo clears m_pendingScroll before it uses its argument. The read already counts
    // as applied here, so a sale that it did not bring is given up, not waited for again.
    if (!m_pendingScroll.isEmpty())
        scrollTo(std::exchange(m_pendingScroll, {}));
}

void LiveFeedModel::derive() {
    // A text that is not a UUID becomes the null UUID, which still filters. A provider or kind
    // text that cannot be converted leaves its filter off.
    const std::optional<QUuid> appFilter =
        m_appFilter.isEmpty() ? std::nullopt : std::optional<QUuid>(QUuid::fromString(m_appFilter));
    const std::optional<ProviderKind> providerFilter =
        m_providerFilter.isEmpty() ? std::nullopt : fromStoredText<ProviderKind>(m_providerFilter);
    const std::optional<SaleKind> kindFilter =
        m_kindFilter.isEmpty() ? std::nullopt : fromStoredText<SaleKind>(m_kindFilter);

    // Unfiltered, the rows read are shown as they are.
    const bool filtering = appFilter || providerFilter || kindFilter;
    QList<SaleRow> rows;
    m_dayTotals.clear();
    // The last row kept, not the last one read, so that sections are judged by what is shown.
    const SaleRow* previous = nullptr;
    qint64* dayTotal = nullptr;
    for (size_t i = 0; i < m_sales.events.size(); ++i) {
        const SaleEvent& sale = m_sales.events[i];
        const FeedSales::Traits& traits = m_sales.traits[i];
        // The app test compares two optionals, so a sale without an app fails whenever an app
        // filter is set.
        if ((appFilter && sale.appID != appFilter) ||
            (providerFilter && traits.provider != *providerFilter) ||
            (kindFilter && traits.kind != *kindFilter))
            continue;
        const SaleRow& row = m_sales.rows.at(qsizetype(i));
        // The flag stored with a row fits only the unfiltered list. If a day's rows are 0 and 1
        // and the filter drops row 0, row 1 was read with false but now opens the section and gets
        // true.
        const bool sectionStart = !previous || previous->section != row.section;
        // Inserting into the hash can move its values, so the pointer is taken anew at each
        // insertion and used only until the next one. A day with only non-production sales still
        // gets an entry, with total 0.
        if (sectionStart)
            dayTotal = &m_dayTotals[row.section];
        if (traits.production)
            *dayTotal += sale.amountBaseMinor;
        previous = &row;
        if (filtering) {
            rows.append(row);
            rows.last().sectionStart = sectionStart;
        }
    }
    m_rows->setRows(filtering ? rows : m_sales.rows);
    // Raised even if the rows are the same, because the totals behind dayHeader were rebuilt and
    // the headers have to be asked for again.
    ++m_revision;
    emit changed();
}

// The total is the one derive left for the current filters, in minor units; a day without an entry
// gives 0.
QVariantMap LiveFeedModel::dayHeader(const QString& section) const {
    const QDate day = QDate::fromString(section, Qt::ISODate);
    const Calendar calendar = Calendar::current();
    const QDate today =
        calendar.date(m_appModel ? m_appModel->clock().now() : QDateTime::currentDateTimeUtc());
    QString title;
    if (day == today)
        title = QStringLiteral("Today");
    else if (day == today.addDays(-1))
        title = QStringLiteral("Yesterday");
    else
        title = skeletonDateText(calendar.startOfDay(day), calendar.timeZone(), "EEEEMMMMd");
    const QString currency =
        m_appModel ? preferredBaseCurrency(m_appModel->defaults()).toUpper() : QStringLiteral("USD");
    return {{"title", title}, {"total", m_dayTotals.value(section)}, {"currency", currency}};
}

void LiveFeedModel::copyAmount(const QString& saleID) const {
    const SaleEvent* sale = event(saleID);
    if (!sale || !m_appModel)
        return;
    Money::FormatOptions options;
    options.showSign = true;
    const QString text =
        sale->appAmount(m_appModel->fxRates(), app(sale->appID), m_appModel->defaults()).formatted(options);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void LiveFeedModel::share(const QString& saleID) const {
    if (const SaleEvent* sale = event(saleID); sale && m_appModel)
        m_appModel->shareSale(*sale);
}

void LiveFeedModel::setFlashID(const QString& id) {
    if (id == m_flashID)
        return;
    m_flashID = id;
    emit flashIDChanged();
}

// A new request replaces one still waiting. If the row is missing and no read is running, the
// request is forgotten.
void LiveFeedModel::scrollTo(const QString& saleID) {
    m_pendingScroll.clear();
    if (const int row = m_rows->indexOf(saleID); row >= 0)
        emit scrollRequested(row);
    else if (loading())
        m_pendingScroll = saleID;
}

// Scrolls and tints after 150 ms, then clears the tint and the id 1600 ms later, 1750 ms from the
// start. Resetting the id may lead back here through highlightedEventIDChanged, and the first
// check ends that call.
void LiveFeedModel::highlight() {
    if (!m_appModel || !m_appModel->highlightedEventID())
        return;
    const QString id = *m_appModel->highlightedEventID();
    // A filter could hide the sale, and scrollTo finds only listed rows.
    clearFilters();
    // A later highlight takes over: the earlier one's remaining steps do nothing, so they can neither
    // clear the new tint nor reset the id early. Leaving the screen does not stop the sequence: the id is
    // still reset when it ends, so that it is not highlighted again next time.
    const quint64 generation = ++m_highlightGeneration;
    const QPointer<LiveFeedModel> self(this);
    const QPointer<AppModel> model(m_appModel);
    Scheduler* clock = &scheduler();
    // Also true once the screen is gone, which lets the sequence finish. If highlight 5 starts
    // while 4 is waiting, the steps of 4 compare 5 with 4 and return.
    const auto current = [self, generation] { return !self || self->m_highlightGeneration == generation; };
    // The context is the app model, not the screen, since the steps have to go on without the
    // screen.
    clock->after(std::chrono::milliseconds(highlightDelayMSecs), m_appModel, [=] {
        if (!current())
            return;
        if (self) {
            self->scrollTo(id);
            self->setFlashID(id);
        }
        clock->after(std::chrono::milliseconds(tintMSecs), model, [=] {
            if (!current())
                return;
            if (self)
                self->setFlashID({});
            // With the screen gone, only its own id: a newer highlight may be under way elsewhere.
            if (model && (self || model->highlightedEventID() == id))
                model->setHighlightedEventID(std::nullopt);
        });
    });
}
