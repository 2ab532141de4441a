/*
 * Shows one celebration at a time and takes it down through a scheduled task. show() makes the
 * window on first use, stores the new state, signals the change and raises the window; dismiss()
 * hides the window but keeps it for the next show.
 */
#include "alerts/celebration/celebrationcontroller.h"

#include "alerts/celebration/celebrationwindow.h"

CelebrationController::CelebrationController(Scheduler& scheduler, ScreenSource screen,
                                             WindowFactory makeWindow, std::function<bool()> reducedMotion,
                                             QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_screen(std::move(screen))
    , m_makeWindow(std::move(makeWindow))
    , m_readReducedMotion(std::move(reducedMotion))
    , m_startedAt(scheduler.now()) {}

CelebrationController::~CelebrationController() {
    if (m_dismissTask)
        m_scheduler.cancel(*m_dismissTask);
}

CelebrationWindow& CelebrationController::ensurePanel() {
    if (!m_panel)
        m_panel = m_makeWindow(*this);
    return *m_panel;
}

void CelebrationController::show(const Celebration& celebration) {
    // Headless, or while displays change: dropped.
    const std::optional<QRect> frame = m_screen();
    if (!frame || frame->isEmpty())
        return;
    CelebrationWindow& panel = ensurePanel();
    m_screenSize = frame->size();
    panel.setFrame(*frame);
    // Start time, size and motion setting are stored before the signal, because bindings read them
    // as soon as it is emitted.
    m_startedAt = m_scheduler.now();
    m_reducedMotion = m_readReducedMotion();
    m_current = celebration;
    emit currentChanged();
    panel.orderFront();
    // The earlier timer would cut the new celebration short: shown at 0 s and again at 3 s, it
    // would close at 5.5 s instead of 8.5 s.
    if (m_dismissTask)
        m_scheduler.cancel(*m_dismissTask);
    m_dismissTask = m_scheduler.after(duration, this, [this] { dismiss(); });
}

void CelebrationController::dismiss() {
    m_dismissTask.reset();
    if (m_panel)
        m_panel->orderOut();
    m_current.reset();
    emit currentChanged();
}

double CelebrationController::elapsed() const {
    return double(m_startedAt.msecsTo(m_scheduler.now())) / 1000;
}
