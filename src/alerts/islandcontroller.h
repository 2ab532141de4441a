#pragma once

#include "alerts/islandcard.h"
#include "alerts/islandgeometry.h"
#include "core/fanout/alertactions.h"
#include "core/fanout/islanditem.h"
#include "core/fanout/islandpresenter.h"
#include "design/motion.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <algorithm>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

class IslandWindow;
class Scheduler;

// Runs the island: sales wait in a queue, the runner shows one item after another (a backlog of four or
// more as one merged card), each show expands, reveals the amount, fires confetti, dwells (longer while the
// pointer rests on it) and collapses. All on the main thread, timed on the scheduler.
class IslandController : public QObject, public IslandPresenter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the island controller")
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY phaseChanged)
    Q_PROPERTY(bool hidden READ hidden NOTIFY phaseChanged)
    Q_PROPERTY(IslandCard card READ card NOTIFY currentChanged)
    Q_PROPERTY(bool hasGeometry READ hasGeometry NOTIFY geometryChanged)
    Q_PROPERTY(IslandGeometry geometry READ geometryValue NOTIFY geometryChanged)
    Q_PROPERTY(QRectF islandFrame READ islandFrame NOTIFY layoutChanged)
    Q_PROPERTY(double islandRadius READ islandRadius NOTIFY layoutChanged)
    Q_PROPERTY(double largestIslandRadius READ largestIslandRadius CONSTANT)
    Q_PROPERTY(QPointF confettiOrigin READ confettiOrigin NOTIFY confettiOriginChanged)
    Q_PROPERTY(bool revealed READ revealed NOTIFY revealedChanged)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
    Q_PROPERTY(int confettiTick READ confettiTick NOTIFY confettiTickChanged)
public:
    enum class Phase { hidden, collapsed, expanded };
    Q_ENUM(Phase)

    using WindowFactory = std::function<std::unique_ptr<IslandWindow>(IslandController&)>;
    using GeometrySource = std::function<std::optional<IslandGeometry>()>;

    IslandController(Scheduler& scheduler, GeometrySource geometry, WindowFactory makeWindow,
                     QObject* parent = nullptr);
    ~IslandController() override;

    void enqueue(const IslandItem& item) override;

    Phase phase() const { return m_phase; }
    bool expanded() const { return m_phase == Phase::expanded; }
    bool hidden() const { return m_phase == Phase::hidden; }
    const std::optional<IslandItem>& current() const { return m_current; }
    IslandCard card() const { return m_card; }
    const std::optional<IslandGeometry>& geometry() const { return m_geometry; }
    bool hasGeometry() const { return m_geometry.has_value(); }
    IslandGeometry geometryValue() const { return m_geometry.value_or(IslandGeometry{}); }
    // The island's outline in the panel for the present phase: the notch island with its shoulders, or the
    // floating card. Empty without geometry.
    QRectF islandFrame() const;
    double islandRadius() const;
    // What the island's corners grow to at most, in either shape.
    double largestIslandRadius() const { return std::max(expandedNotchIslandRadius, floatingCardRadius); }
    QPointF confettiOrigin() const { return islandConfettiOrigin(m_geometry, m_card); }
    bool revealed() const { return m_revealed; }
    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    int confettiTick() const { return m_confettiTick; }
    const QList<IslandItem>& queue() const { return m_queue; }
    bool running() const { return m_running; }
    IslandWindow* panel() const { return m_panel.get(); }

    // Where clicks and shares go; the application wires them.
    IslandActions& actions() { return m_actions; }

    // A click on the island.
    Q_INVOKABLE void open();
    // The Share button of a milestone card.
    Q_INVOKABLE void share();

    // The screens changed: follow the primary screen at once; a show in progress goes on.
    void screenParametersChanged();
    // Follows the application's screens from now on.
    void followScreens();

signals:
    void phaseChanged();
    void currentChanged();
    void geometryChanged();
    void confettiOriginChanged();
    void layoutChanged();
    void revealedChanged();
    void hoveringChanged();
    void confettiTickChanged();

private:
    class Sleep;

    IslandWindow& ensurePanel();
    QCoro::Task<> runQueue();
    QCoro::Task<> show(IslandItem item);
    Sleep sleep(std::chrono::milliseconds delay);

    void setPhase(Phase phase);
    void setCurrent(std::optional<IslandItem> item);
    void setRevealed(bool revealed);
    void setGeometry(std::optional<IslandGeometry> geometry);
    void placePanel();

    Scheduler& m_scheduler;
    GeometrySource m_geometrySource;
    WindowFactory m_makeWindow;
    IslandActions m_actions;

    Phase m_phase = Phase::hidden;
    std::optional<IslandItem> m_current;
    IslandCard m_card;
    std::optional<IslandGeometry> m_geometry;
    bool m_revealed = false;
    bool m_hovering = false;
    bool m_acceptsInput = false;
    // The desktop's motion setting as of the last phase change.
    bool m_reducedMotion = false;
    int m_confettiTick = 0;
    QList<IslandItem> m_queue;
    bool m_running = false;
    std::unique_ptr<IslandWindow> m_panel;

    // The runner's start, due after the turn that enqueued the first item.
    std::optional<quint64> m_startCall;
    // The runner's one pending sleep, resumed early (with `m_alive` false) when the controller goes.
    std::coroutine_handle<> m_sleeper;
    quint64 m_sleepCall = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
