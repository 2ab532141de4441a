#include "alerts/islandcontroller.h"

#include "alerts/islandqueue.h"
#include "alerts/islandwindow.h"
#include "core/fanout/islanditemtotal.h"
#include "core/scheduler.h"

#include <QGuiApplication>
#include <QScreen>

using namespace std::chrono_literals;

namespace {

constexpr auto beforeExpanding = 60ms;
constexpr auto beforeRevealing = 180ms;
constexpr auto dwellTick = 100ms;
constexpr int dwellTicks = 40;
constexpr int milestoneDwellTicks = 60;
constexpr auto afterCollapsing = 450ms;

// Positive totals celebrate; a single refund never does.
bool firesConfetti(const IslandItem& item) {
    if (item.sales.size() == 1 && isReversal(item.sales.first().kind))
        return false;
    return islandItemTotal(item).minor > 0;
}

} // namespace

// One sleep of the runner on the scheduler. The controller keeps the suspended runner so that it can let
// it finish when the controller goes first.
class IslandController::Sleep {
public:
    Sleep(IslandController& controller, std::chrono::milliseconds delay)
        : m_controller(controller)
        , m_delay(delay) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> runner) {
        IslandController& controller = m_controller;
        controller.m_sleeper = runner;
        controller.m_sleepCall = controller.m_scheduler.after(
            m_delay, &controller, [&controller] { std::exchange(controller.m_sleeper, {}).resume(); });
    }
    void await_resume() const noexcept {}

private:
    IslandController& m_controller;
    std::chrono::milliseconds m_delay;
};

IslandController::IslandController(Scheduler& scheduler, GeometrySource geometry, WindowFactory makeWindow,
                                   QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_geometrySource(std::move(geometry))
    , m_makeWindow(std::move(makeWindow)) {
    connect(this, &IslandController::phaseChanged, this, &IslandController::layoutChanged);
    connect(this, &IslandController::currentChanged, this, &IslandController::layoutChanged);
    connect(this, &IslandController::geometryChanged, this, &IslandController::layoutChanged);
}

IslandController::~IslandController() {
    *m_alive = false;
    if (m_startCall)
        m_scheduler.cancel(*m_startCall);
    if (m_sleeper) {
        m_scheduler.cancel(m_sleepCall);
        // The runner sees that the controller is gone and ends without touching it.
        std::exchange(m_sleeper, {}).resume();
    }
}

IslandController::Sleep IslandController::sleep(std::chrono::milliseconds delay) {
    return Sleep(*this, delay);
}

void IslandController::enqueue(const IslandItem& item) {
    m_queue.append(item);
    if (m_running)
        return;
    m_running = true;
    // The runner starts after the caller's turn, so that the sales of one stored batch wait together and
    // four or more of them become one card.
    m_startCall = m_scheduler.after(0ms, this, [this] {
        m_startCall.reset();
        // The runner outlives its task handle: it frees itself when it ends.
        QCoro::Task<> runner = runQueue();
        Q_UNUSED(runner);
    });
}

QCoro::Task<> IslandController::runQueue() {
    const std::shared_ptr<bool> alive = m_alive;
    while (true) {
        // The empty check, the end of the runner and the phase change happen with no suspension between
        // them, so an item enqueued meanwhile always starts a new runner or is taken by this one.
        if (m_queue.isEmpty()) {
            m_running = false;
            if (m_panel)
                m_panel->orderOut();
            setPhase(Phase::hidden);
            co_return;
        }
        co_await show(takeNextIslandItem(m_queue));
        if (!*alive)
            co_return;
    }
}

QCoro::Task<> IslandController::show(IslandItem item) {
    const std::shared_ptr<bool> alive = m_alive;
    IslandWindow& panel = ensurePanel();
    setGeometry(m_geometrySource());
    placePanel();
    setCurrent(item);
    setRevealed(false);
    setHovering(false);
    setPhase(Phase::collapsed);
    panel.orderFront();

    co_await sleep(beforeExpanding);
    if (!*alive)
        co_return;
    setPhase(Phase::expanded);
    m_acceptsInput = true;
    if (m_geometry)
        panel.acceptInput(islandHitFrame(*m_geometry, m_card));

    co_await sleep(beforeRevealing);
    if (!*alive)
        co_return;
    setRevealed(true);
    if (firesConfetti(item)) {
        ++m_confettiTick;
        emit confettiTickChanged();
    }

    // Counted in whole ticks: tenths of a second subtracted from a double never reach exactly zero.
    int remaining = m_card.milestoneCard() ? milestoneDwellTicks : dwellTicks;
    do {
        co_await sleep(dwellTick);
        if (!*alive)
            co_return;
        if (!m_hovering)
            --remaining;
    } while (remaining > 0);

    m_acceptsInput = false;
    panel.ignoreInput();
    setPhase(Phase::collapsed);

    co_await sleep(afterCollapsing);
    if (!*alive)
        co_return;
    setCurrent(std::nullopt);
}

IslandWindow& IslandController::ensurePanel() {
    if (!m_panel)
        m_panel = m_makeWindow(*this);
    return *m_panel;
}

void IslandController::open() {
    if (!m_current)
        return;
    if (m_actions.onOpen)
        m_actions.onOpen(*m_current);
    setHovering(false);
}

void IslandController::share() {
    if (m_current && m_actions.onShare)
        m_actions.onShare(*m_current);
}

void IslandController::screenParametersChanged() {
    std::optional<IslandGeometry> geometry = m_geometrySource();
    if (!geometry)
        return;
    setGeometry(std::move(geometry));
    placePanel();
    if (m_panel && m_acceptsInput)
        m_panel->acceptInput(islandHitFrame(*m_geometry, m_card));
}

void IslandController::followScreens() {
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &IslandController::screenParametersChanged);
        connect(screen, &QScreen::availableGeometryChanged, this, &IslandController::screenParametersChanged);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        screenParametersChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &IslandController::screenParametersChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this,
            &IslandController::screenParametersChanged);
}

void IslandController::setHovering(bool hovering) {
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    emit hoveringChanged();
}

void IslandController::setPhase(Phase phase) {
    // Read at each step, so that a change of the desktop's setting applies from the next one on.
    const bool reduced = Motion::reduced();
    if (phase == m_phase && reduced == m_reducedMotion)
        return;
    m_phase = phase;
    m_reducedMotion = reduced;
    emit phaseChanged();
}

QRectF IslandController::islandFrame() const {
    if (!m_geometry)
        return {};
    const bool expanded = m_phase == Phase::expanded;
    return m_geometry->hasNotch
               ? notchIslandFrame(expanded, m_geometry->notchSize, m_card).rect
               : floatingCardFrame(expanded, m_reducedMotion, m_geometry->menuBarHeight, m_card);
}

double IslandController::islandRadius() const {
    if (m_geometry && m_geometry->hasNotch)
        return notchIslandFrame(m_phase == Phase::expanded, m_geometry->notchSize, m_card).radius;
    return floatingCardRadius;
}

void IslandController::setCurrent(std::optional<IslandItem> item) {
    if (item == m_current)
        return;
    m_current = std::move(item);
    m_card = IslandCard(m_current);
    emit currentChanged();
    emit confettiOriginChanged();
}

void IslandController::setRevealed(bool revealed) {
    if (revealed == m_revealed)
        return;
    m_revealed = revealed;
    emit revealedChanged();
}

void IslandController::setGeometry(std::optional<IslandGeometry> geometry) {
    if (geometry == m_geometry)
        return;
    m_geometry = std::move(geometry);
    emit geometryChanged();
    emit confettiOriginChanged();
}

void IslandController::placePanel() {
    if (m_panel && m_geometry)
        m_panel->place(islandPanelFrame(*m_geometry));
}
