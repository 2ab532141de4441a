/*
 * Mirrors one stored flag of the model's defaults into a property, rereading it when the model or
 * that key changes.
 */
#include "onboarding/onboardingcompletion.h"

#include "core/appmodel.h"
#include "platform/userdefaults.h"

OnboardingCompletion::OnboardingCompletion(QObject* parent)
    : QObject(parent) {}

void OnboardingCompletion::setModel(AppModel* model) {
    if (m_model == model)
        return;
    if (m_model)
        disconnect(&m_model->defaults(), nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(&m_model->defaults(), &UserDefaults::changed, this, [this](const QString& changed) {
            if (changed == key)
                reload();
        });
    }
    // Reread before modelChanged, so its handlers already see the new model's answer.
    reload();
    emit modelChanged();
}

void OnboardingCompletion::reload() {
    // No model and no stored value both count as not completed.
    const bool completed = m_model && m_model->defaults().boolean(key).value_or(false);
    if (completed == m_completed)
        return;
    m_completed = completed;
    emit completedChanged();
}
