#include "apps/appslistmodel.h"

#include "core/appmodel.h"
#include "dashboards/latestload.h"
#include "design/deltatext.h"
#include "design/storedrevenue.h"
#include "model/calendar.h"
#include "model/preferences.h"
#include "model/preferredbasecurrency.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"

#include <QVariantMap>

#include <algorithm>
#include <map>

namespace {

const QString layoutKey = QStringLiteral("appsLayout");

QVariantList numbers(const std::vector<qint64>& values) {
    QVariantList list;
    list.reserve(qsizetype(values.size()));
    for (const qint64 value : values)
        list.append(double(value));
    return list;
}

// The list-move rule: the moved elements keep their order and land in front of the element that stood at
// `destination`, or at the end.
template <typename T> std::vector<T> moved(const std::vector<T>& items, QList<int> rows, int destination) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<T> taken;
    std::vector<T> kept;
    int insertAt = 0;
    for (int i = 0; i < int(items.size()); ++i) {
        if (std::binary_search(rows.begin(), rows.end(), i)) {
            taken.push_back(items[size_t(i)]);
        } else {
            if (i < destination)
                ++insertAt;
            kept.push_back(items[size_t(i)]);
        }
    }
    kept.insert(kept.begin() + insertAt, taken.begin(), taken.end());
    return kept;
}

} // namespace

AppsListModel::AppsListModel(QObject* parent)
    : QAbstractListModel(parent) {}

AppsListModel::~AppsListModel() = default;

void AppsListModel::setModel(AppModel* model) {
    if (m_model == model)
        return;
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
        disconnect(&m_model->store(), nullptr, this, nullptr);
        disconnect(&m_model->defaults(), nullptr, this, nullptr);
    }
    m_model = model;
    delete m_load;
    m_load = model ? new LatestLoad(model->store(), this) : nullptr;
    m_summaries.clear();
    m_summaryInputs.reset();
    if (m_model) {
        connect(&m_model->store(), &Store::changed, this, &AppsListModel::reload);
        connect(m_model, &AppModel::salesRevisionChanged, this, &AppsListModel::reloadSummariesWhenStale);
        connect(m_model, &AppModel::fxRatesChanged, this, &AppsListModel::reloadSummariesWhenStale);
        connect(&m_model->defaults(), &UserDefaults::changed, this, [this](const QString& key) {
            if (key == layoutKey)
                emit layoutChanged();
            if (key == u"baseCurrency")
                reloadSummariesWhenStale();
        });
    }
    reload();
    emit modelChanged();
    emit layoutChanged();
}

QString AppsListModel::layoutName() const {
    if (!m_model)
        return storedText(AppsLayout::grid);
    return storedText(storedPreference(m_model->defaults(), layoutKey, AppsLayout::grid));
}

void AppsListModel::setLayoutName(const QString& name) {
    const auto chosen = fromStoredText<AppsLayout>(name);
    if (!m_model || !chosen || storedText(*chosen) == layoutName())
        return;
    m_model->defaults().set(layoutKey, storedText(*chosen));
}

int AppsListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AppsListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows[size_t(index.row())];
    switch (role) {
    case IdRole:
        return uuidText(row.app.id);
    case NameRole:
        return row.app.name;
    case ColorHexRole:
        return row.app.colorHex;
    case PlatformRole:
        return row.app.platformRaw;
    case IconDataRole:
        return row.app.iconData.value_or(QByteArray());
    case ProvidersRole: {
        QStringList names;
        for (const ProviderKind provider : row.logos.providers)
            names.append(storedText(provider));
        return names;
    }
    case NeedsAttentionRole:
        return row.logos.needsAttention;
    case SummaryRole:
        return row.summary ? QVariant(summaryMap(*row.summary)) : QVariant::fromValue(nullptr);
    default:
        return {};
    }
}

QHash<int, QByteArray> AppsListModel::roleNames() const {
    return {{IdRole, "appID"},
            {NameRole, "name"},
            {ColorHexRole, "colorHex"},
            {PlatformRole, "platform"},
            {IconDataRole, "iconData"},
            {ProvidersRole, "providers"},
            {NeedsAttentionRole, "needsAttention"},
            {SummaryRole, "summary"}};
}

QVariantMap AppsListModel::summaryMap(const AppRevenueSummary& summary) {
    const std::optional<double> change = deltaFraction(summary.last30.current, summary.last30.previous);
    return {{QStringLiteral("currency"), summary.currency.toUpper()},
            {QStringLiteral("total"), double(summary.total)},
            {QStringLiteral("last30"), double(summary.last30.current)},
            {QStringLiteral("change"), change ? QVariant(*change) : QVariant::fromValue(nullptr)},
            {QStringLiteral("sparkline"), numbers(summary.last30.sparkline)},
            {QStringLiteral("comparison"), numbers(summary.last30.comparison)},
            {QStringLiteral("slots"), summary.last30.slotCount}};
}

bool AppsListModel::moveApps(const QList<int>& rows, int destination) {
    if (!m_model)
        return false;
    std::vector<TrackedApp> apps;
    for (const Row& row : m_rows)
        apps.push_back(row.app);
    destination = std::clamp(destination, 0, int(apps.size()));
    const std::vector<TrackedApp> order = moved(apps, rows, destination);
    StoreContext& context = m_model->store().mainContext();
    try {
        context.write([&] {
            for (size_t position = 0; position < order.size(); ++position)
                context.editApp(order[position].id,
                                [&](TrackedApp& app) { app.sortIndex = qint64(position); });
        });
    } catch (const StoreError&) {
        return false;
    }
    reload();
    return true;
}

int AppsListModel::rowOf(const QString& appID) const {
    const QUuid id(appID);
    if (id.isNull())
        return -1;
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.app.id == id; });
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

AppsListModel::SummaryInputs AppsListModel::summaryInputs() const {
    SummaryInputs inputs{
        m_model->salesRevision(), preferredBaseCurrency(m_model->defaults()), {}, m_model->fxRates()};
    for (const Row& row : m_rows)
        inputs.currencies.emplace_back(row.app.id, row.app.currencyCode);
    // A reorder changes no summary.
    std::sort(inputs.currencies.begin(), inputs.currencies.end());
    return inputs;
}

void AppsListModel::reload() {
    std::vector<TrackedApp> apps;
    std::vector<Source> sources;
    if (m_model) {
        try {
            StoreContext& context = m_model->store().mainContext();
            apps = context.apps();
            sources = context.sources();
        } catch (const StoreError&) {
            // An unreadable store shows no apps; the banner reports the store itself.
        }
    }
    std::map<QUuid, std::vector<Source>> sourcesByApp;
    for (Source& source : sources) {
        if (source.appID)
            sourcesByApp[*source.appID].push_back(std::move(source));
    }
    std::vector<Row> rows;
    rows.reserve(apps.size());
    for (TrackedApp& app : apps) {
        SourceLogos logos = SourceLogos::of(sourcesByApp[app.id]);
        std::optional<AppRevenueSummary> summary;
        if (const auto found = m_summaries.constFind(app.id); found != m_summaries.constEnd())
            summary = *found;
        rows.push_back({std::move(app), std::move(logos), std::move(summary)});
    }
    applyRows(std::move(rows));
    reloadSummariesWhenStale();
}

void AppsListModel::reloadSummariesWhenStale() {
    if (!m_model)
        return;
    SummaryInputs inputs = summaryInputs();
    if (inputs == m_summaryInputs)
        return;
    std::vector<TrackedApp> apps;
    for (const Row& row : m_rows)
        apps.push_back(row.app);
    m_load->start(
        [apps = std::move(apps), rates = inputs.rates, baseCurrency = inputs.baseCurrency,
         now = QDateTime::currentDateTime(), calendar = Calendar::current()](const StoreContext& context) {
            return appRevenueSummaries(apps, context, rates, baseCurrency, now, calendar);
        },
        [this](std::shared_ptr<QHash<QUuid, AppRevenueSummary>> summaries) {
            applySummaries(std::move(summaries));
        });
    m_summaryInputs = std::move(inputs);
}

void AppsListModel::applySummaries(std::shared_ptr<QHash<QUuid, AppRevenueSummary>> summaries) {
    std::swap(m_summaries, *summaries);
    // The former summaries are freed on the worker.
    m_load->release(std::move(summaries));
    std::vector<Row> rows = m_rows;
    for (Row& row : rows) {
        if (const auto found = m_summaries.constFind(row.app.id); found != m_summaries.constEnd())
            row.summary = *found;
    }
    applyRows(std::move(rows));
    emit summariesChanged();
}

bool AppsListModel::loading() const {
    return m_load && m_load->loading();
}

void AppsListModel::applyRows(std::vector<Row> rows) {
    const int before = rowCount();
    const auto has = [](const std::vector<Row>& list, const QUuid& id) {
        return std::any_of(list.begin(), list.end(), [&](const Row& row) { return row.app.id == id; });
    };
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (has(rows, m_rows[size_t(i)].app.id))
            continue;
        beginRemoveRows({}, i, i);
        m_rows.erase(m_rows.begin() + i);
        endRemoveRows();
    }
    for (int i = 0; i < int(rows.size()); ++i) {
        const QUuid& id = rows[size_t(i)].app.id;
        if (i < int(m_rows.size()) && m_rows[size_t(i)].app.id == id)
            continue;
        const auto found =
            std::find_if(m_rows.begin() + i, m_rows.end(), [&](const Row& row) { return row.app.id == id; });
        if (found != m_rows.end()) {
            const int from = int(found - m_rows.begin());
            beginMoveRows({}, from, from, {}, i);
            Row row = std::move(*found);
            m_rows.erase(found);
            m_rows.insert(m_rows.begin() + i, std::move(row));
            endMoveRows();
        } else {
            beginInsertRows({}, i, i);
            m_rows.insert(m_rows.begin() + i, rows[size_t(i)]);
            endInsertRows();
        }
    }
    for (int i = 0; i < int(rows.size()); ++i) {
        if (m_rows[size_t(i)] == rows[size_t(i)])
            continue;
        m_rows[size_t(i)] = std::move(rows[size_t(i)]);
        emit dataChanged(index(i), index(i));
    }
    if (rowCount() != before)
        emit countChanged();
}
