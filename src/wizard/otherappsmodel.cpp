/*
 * Offers the store's apps, minus the excluded one, both as model rows and as a plain list for the
 * chart. Both views are built from m_apps, which only reload changes: it reads the store afresh,
 * filters, compares and then announces the difference.
 */
#include "wizard/otherappsmodel.h"

#include "core/appmodel.h"
#include "core/followstore.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/uuidtext.h"

#include <QVariantMap>

#include <algorithm>

OtherAppsModel::OtherAppsModel(QObject* parent)
    : QAbstractListModel(parent) {}

void OtherAppsModel::setModel(AppModel* model) {
    if (!followStore(this, m_model, model, &OtherAppsModel::reload))
        return;
    reload();
    emit modelChanged();
}

void OtherAppsModel::setExcludedAppID(const QString& id) {
    if (m_excludedAppID == id)
        return;
    m_excludedAppID = id;
    // Rows are refreshed before the signal, so its handlers already see the new list.
    reload();
    emit excludedAppIDChanged();
}

QVariantList OtherAppsModel::series() const {
    QVariantList list;
    for (const TrackedApp& app : m_apps)
        list.append(
            QVariantMap{{QStringLiteral("name"), app.name}, {QStringLiteral("colorHex"), app.colorHex}});
    return list;
}

int OtherAppsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_apps.size());
}

QVariant OtherAppsModel::data(const QModelIndex& index, int role) const {
    // Rejects foreign and out-of-range indexes before m_apps is subscripted.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TrackedApp& app = m_apps[size_t(index.row())];
    switch (role) {
    case NameRole:
        return app.name;
    case ColorHexRole:
        return app.colorHex;
    default:
        return {};
    }
}

QHash<int, QByteArray> OtherAppsModel::roleNames() const {
    return {{NameRole, "name"}, {ColorHexRole, "colorHex"}};
}

void OtherAppsModel::reload() {
    std::vector<TrackedApp> apps;
    if (m_model) {
        try {
            apps = m_model->store().mainContext().apps();
        } catch (const StoreError&) {
            // An unreadable store previews the new app alone; the banner reports the store itself.
        }
    }
    std::erase_if(apps, [this](const TrackedApp& app) { return uuidText(app.id) == m_excludedAppID; });
    // A reload that finds nothing new stays silent, so the chart is not redrawn for it.
    if (apps == m_apps)
        return;
    const bool sameRows = std::equal(apps.begin(), apps.end(), m_apps.begin(), m_apps.end(),
                                     [](const TrackedApp& a, const TrackedApp& b) { return a.id == b.id; });
    // Same ids in the same order mean only contents changed, and views can keep their rows. The
    // list is not empty here, since two empty lists are equal and returned above, so the last row
    // index is valid.
    if (sameRows) {
        m_apps = std::move(apps);
        emit dataChanged(index(0), index(rowCount() - 1));
    } else {
        beginResetModel();
        m_apps = std::move(apps);
        endResetModel();
    }
    emit seriesChanged();
}
