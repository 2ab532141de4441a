/*
 * Hands QML the preset model, with ownership kept in C++ so that the engine never deletes it.
 */
#include "app/appmodelforeign.h"

#include <QJSEngine>

AppModel* AppModelForeign::create(QQmlEngine*, QJSEngine*) {
    Q_ASSERT(instance);
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}
