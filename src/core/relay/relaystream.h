#pragma once

#include "core/relay/reconnectbackoff.h"
#include "core/relay/relayclient.h"
#include "core/relay/relayconnectionstate.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class KeychainStore;
class Scheduler;

// The relay's stream of forwarded webhooks: one WebSocket at a time, reopened after every failure with a
// growing random back-off until it is stopped or paused. A locked keyring is no failure that passes by
// itself: the stream then waits, showing it, until it is reconnected. Each message goes to the relay client,
// which decodes it, asks the frame handler and acknowledges; messages that arrived while the last ones were
// handled go to the client together. Lives on the main thread.
class RelayStream : public QObject {
    Q_OBJECT
public:
    using StateHandler = std::function<void(const RelayConnectionState&)>;

    static constexpr std::chrono::seconds pingInterval{25};
    // A pong later than this counts as a dead connection: a half-open socket would otherwise stay "Live".
    static constexpr std::chrono::seconds pongDeadline{10};
    static constexpr std::chrono::seconds openingTimeout{60};
    // Messages that wait are handled together up to this many at a time, which bounds the memory a backlog
    // takes and the time until its first frames are acknowledged.
    static constexpr qsizetype maxBatchMessages = 500;

    // The token is deleted from `keychain` when the relay refuses it.
    RelayStream(RelayClient& client, KeychainStore& keychain, Scheduler& scheduler,
                ReconnectBackoff::UnitRandom random = ReconnectBackoff::systemUnitRandom,
                QObject* parent = nullptr);
    ~RelayStream() override;

    // Stores the handlers (replacing earlier ones) and starts the stream unless it runs already.
    void connect(RelayClient::FrameHandler onFrame, StateHandler onState);
    // Ends the stream and closes the socket with 1001 (going away); the state stays as it was.
    void stop();
    // Before sleep: stops and shows paused until resumed.
    void pause();
    // After wake: starts anew at attempt 0 when paused and connected before; otherwise nothing.
    void resume();
    // Starts anew at attempt 0 whatever the stream was doing, once handlers are stored.
    void reconnect();

    const RelayConnectionState& state() const { return m_state; }
    bool isRunning() const { return m_run != nullptr; }

    // "v1/stream" under the base, with ws for an http base and wss otherwise.
    static QUrl streamURL(const QUrl& baseURL);

private:
    struct Run;

    void start();
    void setState(RelayConnectionState state);
    QCoro::Task<> runStream(std::shared_ptr<Run> run);
    QCoro::Task<> receiveLoop(std::shared_ptr<Run> run, int& attempt);
    void openSocket(Run& run, const QString& token);
    void schedulePing(const std::shared_ptr<Run>& run);
    QCoro::Task<> sleep(std::shared_ptr<Run> run, std::chrono::milliseconds delay);
    QCoro::Task<> forgetRefusedToken();

    RelayClient& m_client;
    KeychainStore& m_keychain;
    Scheduler& m_scheduler;
    ReconnectBackoff::UnitRandom m_random;
    RelayClient::FrameHandler m_onFrame;
    StateHandler m_onState;
    RelayConnectionState m_state;
    bool m_paused = false;
    std::shared_ptr<Run> m_run;
};
