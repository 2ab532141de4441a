#pragma once

#include "core/appmodel.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// Gives QML the process's one AppModel as the singleton `AppModel`; the core itself knows nothing of QML.
struct AppModelForeign {
    Q_GADGET
    QML_FOREIGN(AppModel)
    QML_NAMED_ELEMENT(AppModel)
    QML_SINGLETON
public:
    // Set by main() (or a test) before any QML is loaded.
    static inline AppModel* instance = nullptr;
    static AppModel* create(QQmlEngine*, QJSEngine*);
};
