/*
 * Reads the tab from the model's user defaults at each call and keeps no copy, so a new model or
 * window can change the answer by itself and emits tabChanged too.
 */
#include "app/settingstabselection.h"

#include "core/appmodel.h"
#include "platform/userdefaults.h"

SettingsTabSelection::SettingsTabSelection(QObject* parent)
    : QObject(parent) {}

void SettingsTabSelection::setModel(AppModel* model) {
    if (m_model == model)
        return;
    m_model = model;
    emit tabChanged();
}

void SettingsTabSelection::setWindow(const QString& window) {
    if (m_window == window)
        return;
    m_window = window;
    emit tabChanged();
}

QStringList SettingsTabSelection::tabs() {
    return {QStringLiteral("general"), QStringLiteral("notifications"), QStringLiteral("data"),
            QStringLiteral("diagnostics"), QStringLiteral("updates")};
}

QString SettingsTabSelection::key() const {
    return m_window + QStringLiteral(".settingsTab");
}

QString SettingsTabSelection::tab() const {
    // Until both model and window are set nothing is read, and the first tab shows.
    const std::optional<QString> stored =
        m_model && !m_window.isEmpty() ? m_model->defaults().string(key()) : std::nullopt;
    return stored && tabs().contains(*stored) ? *stored : tabs().constFirst();
}

void SettingsTabSelection::setTab(const QString& tab) {
    // The comparison is with the tab shown: choosing "general" while nothing is stored writes
    // nothing.
    if (!m_model || m_window.isEmpty() || !tabs().contains(tab) || tab == this->tab())
        return;
    m_model->defaults().set(key(), tab);
    emit tabChanged();
}
