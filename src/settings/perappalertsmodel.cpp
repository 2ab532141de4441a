/*
 * Serves tracked apps and their alert switches to QML from a copy held in m_apps. Reads go through
 * data() on that copy, while a switch change goes the other way: change() edits the stored record
 * and leaves m_apps alone. The copy is replaced in reload(), which compares fresh records with the
 * held ones and picks the smallest signal that fits: none, dataChanged or a model reset.
 */
#include "settings/perappalertsmodel.h"

#include "core/appmodel.h"
#include "core/followstore.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/log.h"
#include "platform/uuidtext.h"

#include <algorithm>

PerAppAlertsModel::PerAppAlertsModel(QObject* parent)
    : QAbstractListModel(parent) {}

void PerAppAlertsModel::setModel(AppModel* model) {
    if (!followStore(this, m_model, model, &PerAppAlertsModel::reload))
        return;
    reload();
    emit modelChanged();
}

int PerAppAlertsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_apps.size());
}

QVariant PerAppAlertsModel::data(const QModelIndex& index, int role) const {
    // This check guards the m_apps access below: an index that is out of range or belongs to
    // another model gets an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TrackedApp& app = m_apps[size_t(index.row())];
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
    case NotifyRole:
        return app.notificationsEnabled;
    case SoundRole:
        return app.soundEnabled;
    default:
        return {};
    }
}

QHash<int, QByteArray> PerAppAlertsModel::roleNames() const {
    return {{IdRole, "appID"},          {NameRole, "name"},         {ColorHexRole, "colorHex"},
            {PlatformRole, "platform"}, {IconDataRole, "iconData"}, {NotifyRole, "notify"},
            {SoundRole, "sound"}};
}

void PerAppAlertsModel::setNotify(int row, bool on) {
    change(row, &TrackedApp::notificationsEnabled, on);
}

void PerAppAlertsModel::setSound(int row, bool on) {
    change(row, &TrackedApp::soundEnabled, on);
}

void PerAppAlertsModel::change(int row, bool TrackedApp::*field, bool on) {
    if (!m_model || row < 0 || size_t(row) >= m_apps.size())
        return;
    // The id is copied out before the edit, because a reload replaces m_apps and a reference into
    // it could then dangle.
    const QUuid id = m_apps[size_t(row)].id;
    StoreContext& context = m_model->store().mainContext();
    try {
        context.editApp(id, [&](TrackedApp& stored) { stored.*field = on; });
    } catch (const StoreError& error) {
        qCWarning(Log::app) << "Could not change an app's alerts:" << error.text();
        // The checkbox shows the stored value again.
        emit dataChanged(index(row), index(row),
                         {field == &TrackedApp::soundEnabled ? SoundRole : NotifyRole});
    }
}

void PerAppAlertsModel::reload() {
    std::vector<TrackedApp> apps;
    if (m_model) {
        try {
            apps = m_model->store().mainContext().apps();
        } catch (const StoreError&) {
            // An unreadable store lists no apps; the window's banner reports the store.
        }
    }
    if (apps == m_apps)
        return;
    // The same ids in the same order mean the rows themselves stand, so views can keep their
    // delegates. An added, removed or moved app takes the reset below.
    const bool sameRows = std::equal(apps.begin(), apps.end(), m_apps.begin(), m_apps.end(),
                                     [](const TrackedApp& a, const TrackedApp& b) { return a.id == b.id; });
    if (sameRows) {
        m_apps = std::move(apps);
        // Two empty lists compare equal and return earlier, so at least one row exists here and
        // index(0) is valid.
        emit dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    beginResetModel();
    m_apps = std::move(apps);
    endResetModel();
    emit countChanged();
}
