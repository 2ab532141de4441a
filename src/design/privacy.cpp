/*
 * Keeps a boolean copy of one stored preference in step with UserDefaults: reload() runs at
 * construction and again when that key changes, and it signals only when the value differs.
 */
#include "design/privacy.h"

#include "platform/userdefaults.h"

Privacy::Privacy(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults) {
    reload();
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String("privacyMode"))
            reload();
    });
}

Privacy* Privacy::create(QQmlEngine*, QJSEngine*) {
    return new Privacy(UserDefaults::standard());
}

void Privacy::reload() {
    const bool enabled = m_defaults.boolean("privacyMode").value_or(false);
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}
