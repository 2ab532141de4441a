/*
 * Lists the tracked apps as rows, each with its revenue for the stored period. reloadApps reads
 * the apps directly from the store's main context, then reloadTotalsWhenStale gives LatestLoad
 * copies of what the sum needs, and the result comes back through applyTotals. A key built from
 * the inputs keeps a signal that altered none of them from starting another load. Until totals
 * arrive that match the chosen period and an app's currency, amount() has nothing for that row.
 */
#include "app/sidebarappsmodel.h"

#include "core/appmodel.h"
#include "dashboards/latestload.h"
#include "design/revenueperiodlabel.h"
#include "design/storedrevenue.h"
#include "model/calendar.h"
#include "model/preferredbasecurrency.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"

#include <QVariantMap>

#include <algorithm>

namespace {

const QString periodKey = QStringLiteral("sidebarRevenuePeriod");

} // namespace

SidebarAppsModel::SidebarAppsModel(QObject* parent)
    : QAbstractListModel(parent) {}

SidebarAppsModel::~SidebarAppsModel() = default;

void SidebarAppsModel::setModel(AppModel* model) {
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // The load is tied to the former model's store, so it is replaced, not reused.
    delete m_load;
    m_load = model ? new LatestLoad(model->store(), this) : nullptr;
    m_totals = {};
    // No key that reloadKey builds is empty, as each holds separators, so the next staleness check
    // starts a load.
    m_totalsKey.clear();
    if (m_model) {
        connect(&m_model->store(), &Store::changed, this, &SidebarAppsModel::reloadApps);
        connect(m_model, &AppModel::salesRevisionChanged, this, &SidebarAppsModel::reloadTotalsWhenStale);
        connect(m_model, &AppModel::fxRatesChanged, this, &SidebarAppsModel::reloadTotalsWhenStale);
        connect(&m_model->defaults(), &UserDefaults::changed, this, [this](const QString& key) {
            if (key == periodKey)
                emit periodChanged();
            if (key == periodKey || key == u"baseCurrency") {
                reloadTotalsWhenStale();
                // Totals of the former period or currency leave the rows until the new ones arrive.
                emitAmountsChanged();
            }
        });
    }
    // Runs for a null model too, which empties the rows.
    reloadApps();
    emit modelChanged();
}

RevenuePeriod SidebarAppsModel::period() const {
    if (!m_model)
        return RevenuePeriod::today;
    return storedPreference(m_model->defaults(), periodKey, RevenuePeriod::today);
}

QString SidebarAppsModel::periodName() const {
    return storedText(period());
}

void SidebarAppsModel::setPeriodName(const QString& name) {
    const auto chosen = fromStoredText<RevenuePeriod>(name);
    if (!m_model || !chosen || *chosen == period())
        return;
    // Only stores the choice. periodChanged and the new totals follow from the
    // UserDefaults::changed handler in setModel, so a change of the key by other code takes the
    // same path.
    m_model->defaults().set(periodKey, storedText(*chosen));
}

QString SidebarAppsModel::periodButtonLabel() const {
    return shortLabel(period());
}

QVariantList SidebarAppsModel::periods() const {
    QVariantList list;
    for (RevenuePeriod p : allCases<RevenuePeriod>())
        list.append(QVariantMap{{QStringLiteral("period"), storedText(p)},
                                {QStringLiteral("label"), revenuePeriodLabel(p)}});
    return list;
}

QString SidebarAppsModel::shortLabel(RevenuePeriod period) {
    switch (period) {
    case RevenuePeriod::today:
        return QStringLiteral("Today");
    case RevenuePeriod::last7:
        return QStringLiteral("7 days");
    case RevenuePeriod::last30:
        return QStringLiteral("30 days");
    case RevenuePeriod::allTime:
        return QStringLiteral("All time");
    }
    Q_UNREACHABLE();
}

int SidebarAppsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_apps.size());
}

QVariant SidebarAppsModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid indexes, those of another model and rows past the end, which keeps the
    // vector access below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TrackedApp& app = m_apps[static_cast<size_t>(index.row())];
    switch (role) {
    case IdRole:
        return uuidText(app.id);
    case NameRole:
        return app.name;
    case ColorHexRole:
        return app.colorHex;
    case PlatformRole:
        return app.platformRaw;
    case IconDataRole:
        return app.iconData.value_or(QByteArray());
    case HasAmountRole:
        return amount(app).has_value();
    case AmountMinorRole:
        // Script numbers are doubles, exact for whole minor units up to 2^53. A row without an
        // amount gives a default Money's value here, so HasAmountRole is what tells the two apart.
        return static_cast<double>(amount(app).value_or(Money{}).minor);
    case CurrencyRole:
        return effectiveCurrency(app).toUpper();
    case AccessibleLabelRole: {
        const std::optional<Money> shown = amount(app);
        if (!shown)
            return app.name;
        return app.name + QStringLiteral(", ") + revenuePeriodLabel(period()) + QStringLiteral(": ") +
               shown->formatted();
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> SidebarAppsModel::roleNames() const {
    return {{IdRole, "appID"},
            {NameRole, "name"},
            {ColorHexRole, "colorHex"},
            {PlatformRole, "platform"},
            {IconDataRole, "iconData"},
            {HasAmountRole, "hasAmount"},
            {AmountMinorRole, "amountMinor"},
            {CurrencyRole, "currency"},
            {AccessibleLabelRole, "accessibleLabel"}};
}

// Shows a total only if it still fits the row. If the base currency goes from EUR to USD, an app
// without a currency of its own now expects USD and its EUR total is withheld, while an app set to
// GBP keeps its amount.
std::optional<Money> SidebarAppsModel::amount(const TrackedApp& app) const {
    if (!m_model || m_totals.period != period())
        return std::nullopt;
    const auto it = m_totals.byApp.constFind(app.id);
    if (it == m_totals.byApp.constEnd() || it->currency != effectiveCurrency(app).toUpper())
        return std::nullopt;
    return *it;
}

bool SidebarAppsModel::loading() const {
    return m_load && m_load->loading();
}

QString SidebarAppsModel::effectiveCurrency(const TrackedApp& app) const {
    return app.currencyCode.value_or(preferredBaseCurrency(m_model->defaults()));
}

void SidebarAppsModel::reloadApps() {
    std::vector<TrackedApp> apps;
    if (m_model) {
        try {
            apps = m_model->store().mainContext().apps();
        } catch (const StoreError&) {
            // An unreadable store shows no apps; the banner reports the store itself.
        }
    }
    // An unchanged list stops here, totals included; new sales reach them through
    // salesRevisionChanged instead.
    if (apps == m_apps)
        return;
    // The same apps in the same order only need their data refreshed, which spares views the loss
    // of selection and scroll position that a reset brings. An added, removed or moved app takes
    // the reset.
    const bool sameRows = apps.size() == m_apps.size() &&
                          std::equal(apps.begin(), apps.end(), m_apps.begin(),
                                     [](const TrackedApp& a, const TrackedApp& b) { return a.id == b.id; });
    if (sameRows) {
        m_apps = std::move(apps);
        // The list can't be empty here: two empty lists already compared equal above.
        emit dataChanged(index(0), index(rowCount() - 1));
    } else {
        beginResetModel();
        m_apps = std::move(apps);
        endResetModel();
        emit countChanged();
    }
    reloadTotalsWhenStale();
}

// Names what the totals depend on. Changing an app's currency alters the key, renaming the app
// doesn't; rates count by their day and number, not by their values. A new input to the sum
// belongs here too, or its change alone starts no load.
QString SidebarAppsModel::reloadKey() const {
    QString apps;
    for (const TrackedApp& app : m_apps)
        apps += uuidText(app.id) + effectiveCurrency(app);
    const FXRates& rates = m_model->fxRates();
    return QStringList{QString::number(m_model->salesRevision()), periodName(), apps,
                       rates.day.value_or(QString()), QString::number(rates.rates.size())}
        .join(u'|');
}

void SidebarAppsModel::reloadTotalsWhenStale() {
    if (!m_model)
        return;
    const QString key = reloadKey();
    if (key == m_totalsKey)
        return;
    // Recorded before the load ends, so repeated signals during it don't start the same load
    // again.
    m_totalsKey = key;
    const RevenuePeriod chosen = period();
    // The work runs on a worker, so it captures copies and touches no member. The period travels
    // with the result, which lets amount() recognise totals of a former choice.
    m_load->start(
        [apps = m_apps, chosen, rates = m_model->fxRates(),
         baseCurrency = preferredBaseCurrency(m_model->defaults()), now = QDateTime::currentDateTime(),
         calendar = Calendar::current()](const StoreContext& context) {
            return Totals{chosen, revenueByApp(apps, chosen, rates, context, baseCurrency, now, calendar)};
        },
        [this](std::shared_ptr<Totals> totals) { applyTotals(std::move(totals)); });
}

void SidebarAppsModel::applyTotals(std::shared_ptr<Totals> totals) {
    // Swapping leaves the former totals in the shared pointer, ready to be handed back.
    std::swap(m_totals, *totals);
    // The former totals are freed on the worker.
    m_load->release(std::move(totals));
    emitAmountsChanged();
    emit totalsChanged();
}

void SidebarAppsModel::emitAmountsChanged() {
    // With no rows the last index would be row -1, which is invalid.
    if (!m_apps.empty())
        emit dataChanged(index(0), index(rowCount() - 1),
                         {HasAmountRole, AmountMinorRole, CurrencyRole, AccessibleLabelRole});
}

// Treats the screens and then the apps as one list of positions. With 6 screens and 3 apps, the
// second app is at 7; a step of 1 gives 8, the last app, and a further step is clamped to 8 and
// changes nothing.
void SidebarAppsModel::moveSelection(int step) {
    if (!m_model)
        return;
    const auto items = allCases<SidebarItem>();
    const int screenCount = int(items.size());
    int current = 0;
    const auto& appID = m_model->sidebarAppID();
    const auto selectedApp = std::find_if(m_apps.begin(), m_apps.end(),
                                          [&](const TrackedApp& app) { return appID && app.id == *appID; });
    // A selected app takes precedence over a selected screen; with neither, counting starts at the
    // first screen.
    if (selectedApp != m_apps.end())
        current = screenCount + int(selectedApp - m_apps.begin());
    else if (const auto item = m_model->sidebarSelection())
        current = int(std::find(items.begin(), items.end(), *item) - items.begin());
    const int target = std::clamp(current + step, 0, screenCount + int(m_apps.size()) - 1);
    if (target == current)
        return;
    if (target < screenCount)
        m_model->selectSidebarItem(items[size_t(target)]);
    else
        m_model->setSidebarAppID(m_apps[size_t(target - screenCount)].id);
}
