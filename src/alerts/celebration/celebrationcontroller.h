#pragma once

#include "alerts/celebration/celebrationcard.h"
#include "alerts/celebration/celebrationframe.h"
#include "core/fanout/celebration.h"
#include "core/fanout/celebrationpresenter.h"
#include "core/scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QRect>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class CelebrationWindow;

// Puts a milestone's celebration over the whole primary screen for 5.5 s in a click-through window of its
// own; a new show replaces the one on screen and starts its time afresh.
class CelebrationController : public QObject, public CelebrationPresenter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the celebration controller")
    Q_PROPERTY(bool active READ active NOTIFY currentChanged)
    Q_PROPERTY(CelebrationCard card READ card NOTIFY currentChanged)
    Q_PROPERTY(QSizeF screenSize READ screenSize NOTIFY currentChanged)
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY currentChanged)
public:
    static constexpr std::chrono::milliseconds duration{5500};

    // The primary screen's whole frame, top panel included; none without a screen.
    using ScreenSource = std::function<std::optional<QRect>()>;
    using WindowFactory = std::function<std::unique_ptr<CelebrationWindow>(CelebrationController&)>;

    CelebrationController(Scheduler& scheduler, ScreenSource screen, WindowFactory makeWindow,
                          std::function<bool()> reducedMotion, QObject* parent = nullptr);
    ~CelebrationController() override;

    void show(const Celebration& celebration) override;

    const std::optional<Celebration>& current() const { return m_current; }
    bool active() const { return m_current.has_value(); }
    CelebrationCard card() const { return CelebrationCard(m_current); }
    QDateTime startedAt() const { return m_startedAt; }
    QSizeF screenSize() const { return m_screenSize; }
    // As the desktop asked when the current celebration was shown.
    bool reducedMotion() const { return m_reducedMotion; }
    CelebrationWindow* panel() const { return m_panel.get(); }

    CelebrationWindow& ensurePanel();

    // Seconds since the current celebration was shown.
    Q_INVOKABLE double elapsed() const;
    Q_INVOKABLE CelebrationFrame frameAt(double t) const { return CelebrationFrame::at(t, m_reducedMotion); }

signals:
    void currentChanged();

private:
    void dismiss();

    Scheduler& m_scheduler;
    ScreenSource m_screen;
    WindowFactory m_makeWindow;
    std::function<bool()> m_readReducedMotion;
    std::optional<Celebration> m_current;
    QDateTime m_startedAt;
    QSizeF m_screenSize{1440, 900};
    bool m_reducedMotion = false;
    std::unique_ptr<CelebrationWindow> m_panel;
    std::optional<Scheduler::CallID> m_dismissTask;
};
