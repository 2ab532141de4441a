#pragma once

#include "core/appmodel.h"
#include "design/motion.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The first-run onboarding's pages and the user's way through them. Only the end is kept: the page, the
// direction and the wizard sheet live as long as the view, so a new onboarding starts on the hero page.
class OnboardingFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    // The step's case name: "hero", "notifications", "privacy" or "firstApp".
    Q_PROPERTY(QString stepName READ stepName NOTIFY stepChanged)
    // Direction of the last page change: true when it went on, false when it went back.
    Q_PROPERTY(bool forward READ forward NOTIFY forwardChanged)
    Q_PROPERTY(int dotIndex READ dotIndex NOTIFY stepChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(bool showingAddApp READ showingAddApp WRITE setShowingAddApp NOTIFY showingAddAppChanged)
    // How a page change moves: a spring of 0.55 s without overshoot, or the short ease under reduced motion.
    Q_PROPERTY(MotionCurve pageCurve READ pageCurve NOTIFY pageCurveChanged)
public:
    enum class Step { hero, notifications, privacy, firstApp };
    Q_ENUM(Step)

    explicit OnboardingFlow(QObject* parent = nullptr);

    static QList<Step> steps();

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);
    Step step() const { return m_step; }
    QString stepName() const;
    bool forward() const { return m_forward; }
    // The position of the page among the steps.
    int dotIndex() const;
    int stepCount() const { return int(steps().size()); }
    bool showingAddApp() const { return m_showingAddApp; }
    void setShowingAddApp(bool showing);
    MotionCurve pageCurve() const;

    // Nothing on the last page; nothing back from the first.
    Q_INVOKABLE void advanceStep();
    Q_INVOKABLE void previousStep();
    Q_INVOKABLE void showAddApp() { setShowingAddApp(true); }
    // Ends onboarding for good: "I'll do this later" and the wizard's Done.
    Q_INVOKABLE void markCompleted();

signals:
    void modelChanged();
    void stepChanged();
    void forwardChanged();
    void showingAddAppChanged();
    void pageCurveChanged();

private:
    // The direction first, so that the page change already slides that way.
    void moveTo(Step step, bool forward);

    QPointer<AppModel> m_model;
    Step m_step = Step::hero;
    bool m_forward = true;
    bool m_showingAddApp = false;
};
