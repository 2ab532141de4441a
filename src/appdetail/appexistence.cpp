#include "appdetail/appexistence.h"

#include "core/appmodel.h"
#include "dashboards/storerefresh.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"

#include <QUuid>

AppExistence::AppExistence(QObject* parent)
    : QObject(parent)
    , m_refresh(new StoreRefresh([this] { check(); }, this)) {}

void AppExistence::setAppModel(AppModel* model) {
    if (model == m_model)
        return;
    m_model = model;
    m_refresh->watch(model ? &model->store() : nullptr);
    emit appModelChanged();
    check();
}

void AppExistence::setAppID(const QString& appID) {
    if (appID == m_appID)
        return;
    m_appID = appID;
    emit appIDChanged();
    check();
}

void AppExistence::check() {
    bool exists = false;
    const QUuid id(m_appID);
    if (m_model && !id.isNull()) {
        try {
            exists = m_model->store().mainContext().app(id).has_value();
        } catch (const StoreError&) {
            exists = m_exists; // unknown: keep what was shown
        }
    }
    if (exists == m_exists)
        return;
    m_exists = exists;
    emit existsChanged();
}
