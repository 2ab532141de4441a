/*
 * Walks through the onboarding pages in the order steps() gives, and holds the page, the direction
 * of travel and whether the add-app view is showing. advanceStep() and previousStep() look up the
 * current page and go through moveTo(). Ending is separate: moving past the last page does
 * nothing, and markCompleted() stores the flag that OnboardingCompletion follows.
 */
#include "onboarding/onboardingflow.h"

#include "core/appmodel.h"
#include "onboarding/onboardingcompletion.h"
#include "platform/userdefaults.h"

#include <QMetaEnum>

#include <algorithm>

OnboardingFlow::OnboardingFlow(QObject* parent)
    : QObject(parent) {
    // pageCurve() depends on the reduced-motion setting, so its change is passed on.
    connect(Motion::instance(), &Motion::reducedChanged, this, &OnboardingFlow::pageCurveChanged);
}

QList<OnboardingFlow::Step> OnboardingFlow::steps() {
    return {Step::hero, Step::notifications, Step::privacy, Step::firstApp};
}

void OnboardingFlow::setModel(AppModel* model) {
    if (m_model == model)
        return;
    m_model = model;
    emit modelChanged();
}

QString OnboardingFlow::stepName() const {
    return QString::fromLatin1(QMetaEnum::fromType<Step>().valueToKey(int(m_step)));
}

int OnboardingFlow::dotIndex() const {
    // indexOf gives -1 for a step outside the list; the first dot stands in then.
    return std::max(0, int(steps().indexOf(m_step)));
}

void OnboardingFlow::setShowingAddApp(bool showing) {
    if (m_showingAddApp == showing)
        return;
    m_showingAddApp = showing;
    emit showingAddAppChanged();
}

MotionCurve OnboardingFlow::pageCurve() const {
    return Motion::reduced() ? Motion::instance()->reducedCurve() : Motion::spring(0.55, 1.0);
}

void OnboardingFlow::advanceStep() {
    const QList<Step> pages = steps();
    const qsizetype i = pages.indexOf(m_step);
    // Stops at the last page: with four pages, index 3 has no successor.
    if (i < 0 || i + 1 >= pages.size())
        return;
    moveTo(pages[i + 1], true);
}

void OnboardingFlow::previousStep() {
    const QList<Step> pages = steps();
    const qsizetype i = pages.indexOf(m_step);
    if (i < 1)
        return;
    moveTo(pages[i - 1], false);
}

void OnboardingFlow::markCompleted() {
    if (m_model)
        m_model->defaults().set(OnboardingCompletion::key, true);
}

void OnboardingFlow::moveTo(Step step, bool forward) {
    // The direction is announced before the step, so that whatever reacts to stepChanged already
    // reads the new direction.
    if (m_forward != forward) {
        m_forward = forward;
        emit forwardChanged();
    }
    m_step = step;
    emit stepChanged();
}
