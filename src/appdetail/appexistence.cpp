/*
 * Looks an app id up in the store and keeps the answer and the app's name. A new model, a new id
 * and a store announcement all lead to check(), which reads the app anew and signals only what
 * differs from the values held.
 */
#include "appdetail/appexistence.h"

#include "core/appmodel.h"
#include "dashboards/storerefresh.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "model/trackedapp.h"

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
    QString name;
    // Text that is no UUID gives a null id, which skips the store and counts as not existing.
    const QUuid id(m_appID);
    if (m_model && !id.isNull()) {
        try {
            const std::optional<TrackedApp> app = m_model->store().mainContext().app(id);
            exists = app.has_value();
            name = app ? app->name : QString();
        } catch (const StoreError&) {
            // Unknown: keep what was shown.
            exists = m_exists;
            name = m_name;
        }
    }
    // The name is updated first, so a listener to existsChanged already reads the matching name.
    if (name != m_name) {
        m_name = name;
        emit nameChanged();
    }
    if (exists != m_exists) {
        m_exists = exists;
        emit existsChanged();
    }
}
