#pragma once

#include "model/source.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <chrono>
#include <qcorotask.h>

class AppModel;
class Scheduler;

// The second road sales take besides the relay stream: while the stream is not live, every source with an
// API mode is asked for its sales since its cursor, once a minute. Also the one-off backfill of a new
// source. Main thread; holds the model weakly.
class PollingService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds passInterval{60};

    explicit PollingService(Scheduler& scheduler, QObject* parent = nullptr);

    // Remembers the model and starts the loop unless it runs: the first pass comes one interval later.
    void startPolling(AppModel& model);
    // One pass over the API sources, one after another; nothing while the stream is live.
    QCoro::Task<> pollTick();
    // Asks the source's provider for what is new and stores the next cursor once those sales are stored.
    QCoro::Task<> pollSource(Source source, AppModel& model);
    // Stores the source's sales of the last `days` calendar days without alerting, then points its cursor
    // at the moment the backfill began.
    static QCoro::Task<> backfill(QUuid sourceID, AppModel& model, int days);

    // While paused no pass starts, and passes and backfills already under way store nothing more. Pauses
    // nest; erasing all data holds one.
    void pause();
    void resume();

signals:
    // A pass has run to its end (also one that found the stream live).
    void passFinished();

private:
    void scheduleNextPass();
    QCoro::Task<> runScheduledPass();
    // Whether work begun at `generation` may still store what it found.
    bool mayStore(quint64 generation) const { return m_pauses == 0 && m_generation == generation; }

    Scheduler& m_scheduler;
    QPointer<AppModel> m_model;
    bool m_looping = false;
    int m_pauses = 0;
    // Moves on at every pause, so that work begun before it never stores afterwards.
    quint64 m_generation = 0;
};
